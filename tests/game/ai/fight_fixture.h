#pragma once
// The shipped game scene with real physics, navigation and content, trimmed to the fighters a
// test needs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>

#include "engine/core/content.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/canvas.h"
#include "game/ai/ai_input_handler.h"
#include "game/combat/initialize_weapon_to_shoot.h"
#include "game/combat/weapon_attach_handler.h"
#include "game/core/contracts.h"
#include "game/core/value_assets.h"
#include "game/match/enemy_spawner.h"
#include "tests/game/match/shipped_fixture.h"
#include "tests/support/scratch_store.h"

namespace game::testing {

class FightFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60;

    void SetUp() override {
        store.AttachTo(world);
        StartedBefore(store.prefs());
        host::BootSettings settings;
        settings.beforeFirstScene = [](sk::World& w, std::string*) {
            sk::InputSystem::Install(w);
            sk::UiSystem::Install(w);
            // Past onboarding, so the spawner sends a full round of three; they go by the names
            // the tests use, in the order they came.
            w.assets().Find<IntValue>("Onboarding")->Value = 1;
            return true;
        };
        content = BootShipped(world, settings);
        ASSERT_NE(content, nullptr);
        world.RunSeconds(0.1f, kFrame);
        auto* spawner = world.FindObjectOfType<EnemySpawner>();
        ASSERT_NE(spawner, nullptr);
        ASSERT_EQ(spawner->spawned().size(), 3u);
        for (size_t k = 0; k < 3; ++k) spawner->spawned()[k]->setName("Opponent" + std::to_string(k + 1));
        gameStarted = world.assets().Find<BoolValue>("GameStarted");
        ASSERT_NE(gameStarted, nullptr);
    }

    // Leaves only the named fighters (and every gun unless told otherwise) in the arena.
    void Keep(std::initializer_list<std::string> names, bool keepGuns = false) {
        for (auto* h : world.FindObjectsOfType<IHealthHandler>()) {
            sk::GameObject* o = dynamic_cast<sk::Component*>(h)->gameObject();
            bool keep = false;
            for (const auto& n : names) keep = keep || o->name() == n;
            if (!keep) world.Destroy(o);
        }
        if (!keepGuns) RemoveGuns();
        world.Step(kFrame);
    }

    void RemoveGuns() {
        for (auto* g : world.FindObjectsOfType<InitializeWeaponToShoot>())
            if (!g->weaponAttached()) world.Destroy(g->gameObject());
    }

    sk::GameObject* Fighter(const std::string& name) { return world.Find(name); }
    sk::Rigidbody* PelvisOf(const std::string& name) {
        return Fighter(name)->transform()->Find("Pelvis")->gameObject()->GetComponent<sk::Rigidbody>();
    }
    WeaponAttachHandler* HandOf(const std::string& name) {
        return Fighter(name)->GetComponentInChildren<WeaponAttachHandler>();
    }
    // A gun straight into the fighter's hand.
    void Arm(const std::string& name, const char* gun = "guns/Pistol") {
        sk::GameObject* g = world.Instantiate(world.assets().FindTemplate(gun), {0, -20, 0}, sk::Quaternion(1, 0, 0, 0));
        ASSERT_NE(g, nullptr);
        HandOf(name)->SetWeaponToAttachmentPoint(g);
    }
    // Moves the whole fighter, leash and agent included, so it stands at `at` (pelvis height).
    void Place(const std::string& name, sk::Vector3 at) {
        sk::GameObject* f = Fighter(name);
        const sk::Vector3 pelvis = PelvisOf(name)->position();
        f->transform()->setPosition(f->transform()->position() + (at - pelvis));
        if (auto* ai = f->GetComponent<AIInputHandler>(); ai && ai->agentObject()) {
            sk::Transform* agent = ai->agentObject()->transform();
            agent->setPosition(ai->neckPoint->position());
        }
    }
    void Start() { gameStarted->MyValue(true); }
    void Run(float seconds) { world.RunSeconds(seconds, kFrame); }

    sk::testing::ScratchStore store;  // outlives the world that saves into it
    sk::World world;
    std::unique_ptr<sk::Content> content;
    BoolValue* gameStarted = nullptr;
};

}  // namespace game::testing
