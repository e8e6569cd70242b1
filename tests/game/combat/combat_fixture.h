#pragma once
// Shipped fighters, guns and arena with real physics, plus a small stand-in for the fighters'
// targeting and fire timing: a provider that names one target and an input side that aims
// the held gun at it before each shot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/content.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "game/combat/bullet_initializer.h"
#include "game/combat/bullet_shoot_handler.h"
#include "game/combat/health_handler.h"
#include "game/combat/initialize_weapon_to_shoot.h"
#include "game/combat/target_hit_detector.h"
#include "game/combat/weapon_attach_handler.h"
#include "game/core/contracts.h"
#include "game/core/input_manager.h"
#include "game/core/value_assets.h"

namespace game::testing {

class TestTargetProvider : public sk::Component, public ITargetProvider {
    SK_OBJECT(TestTargetProvider, sk::Component)
public:
    sk::Ref<ITarget> target;
    ITarget* GetTarget() override { return target.get(); }
};

// Fires on demand; before each shot it turns the held gun toward the target's pelvis.
class TestShooterInput : public InputManager, public IFireRate {
    SK_OBJECT(TestShooterInput, InputManager)
public:
    float firerate = -1;
    bool autoFire = false;  // fire at the gun's rate, as the fighters' input sides do
    void SetFirerate(float f) override { firerate = f; }
    void Fire();
    void Update() override;

private:
    float nextShot_ = 0;
};

class CombatFixture : public ::testing::Test {
protected:
    void SetUp() override;

    sk::GameObject* Spawn(sk::Vector3 at, bool player = false);
    // Puts a gun of the template into the fighter's hand (as a touch would, once started).
    sk::GameObject* Arm(sk::GameObject* fighter, const std::string& gunTemplate);
    void Face(sk::GameObject* shooter, sk::GameObject* target);
    HealthHandler* Health(sk::GameObject* f) { return f->GetComponent<HealthHandler>(); }
    ITarget* Target(sk::GameObject* f) { return f->GetComponent<ITarget>(); }
    sk::Rigidbody* Body(sk::GameObject* f, const std::string& path) {
        sk::Transform* t = f->transform()->Find(path);
        return t ? t->gameObject()->GetComponent<sk::Rigidbody>() : nullptr;
    }
    void StartRound();
    // Bullets flying or bouncing in the arena (parked ones wait in their pool).
    std::vector<BulletInitializer*> InFlight() const {
        std::vector<BulletInitializer*> out;
        for (BulletInitializer* b : world.FindObjectsOfType<BulletInitializer>())
            if (b->inFlight()) out.push_back(b);
        return out;
    }

    sk::World world;
    std::unique_ptr<sk::Content> content;
    BoolValue* gameStarted = nullptr;
};

}  // namespace game::testing
