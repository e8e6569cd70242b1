#pragma once
// The shipped fighter in the shipped arena, with real physics.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/content.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "game/combat/abilities_reader.h"
#include "game/core/curve_reader.h"
#include "tests/game/match/shipped_fixture.h"
#include "tests/support/scratch_store.h"

namespace game::testing {

// The first arena's inner walls, floor and ceiling.
inline constexpr float kArenaHalfWidth = 14.0f;
inline constexpr float kArenaHeight = 30.0f;

class FighterFixture : public ::testing::Test {
protected:
    void SetUp() override {
        LoadContent();
        ASSERT_NE(world.Instantiate(world.assets().FindTemplate("arenas/Arena01")), nullptr);
    }

    void LoadContent() {
        store.AttachTo(world);
        host::BootSettings settings;
        settings.firstScene = false;  // the fighter alone in an arena of its own
        content = BootShipped(world, settings);
        ASSERT_NE(content, nullptr);
    }

    sk::GameObject* Spawn(sk::Vector3 at) {
        sk::GameObject* f =
            world.Instantiate(world.assets().FindTemplate("fighters/Fighter"), at, sk::Quaternion(1, 0, 0, 0));
        EXPECT_NE(f, nullptr);
        if (!f) return nullptr;
        // The player's upgrade readers, as the game scene gives its fighter.
        auto* reader = f->AddComponent<AbilitiesReader>();
        reader->Damage = world.assets().Find<CurveReader>("DamageReader");
        reader->Health = world.assets().Find<CurveReader>("HealthReader");
        reader->Money = world.assets().Find<CurveReader>("MoneyReader");
        Track(f);
        return f;
    }

    // Watches the bodies and joints of a fighter already in the world.
    void Track(sk::GameObject* f) {
        // The ragdoll's own bodies; its sensing volumes ride on kinematic ones.
        bodies.clear();
        for (sk::Rigidbody* b : f->GetComponentsInChildren<sk::Rigidbody>())
            if (!b->isKinematic()) bodies.push_back(b);
        pelvis = f->transform()->Find("Pelvis")->gameObject()->GetComponent<sk::Rigidbody>();
        joints.clear();
        for (sk::CharacterJoint* j : f->GetComponentsInChildren<sk::CharacterJoint>()) {
            sk::Transform* own = j->transform();
            sk::Transform* other = j->connectedBody->transform();
            joints.push_back({j, other->InverseTransformPoint(own->TransformPoint(j->anchor))});
        }
    }

    // How far the worst joint has come apart: its anchor on the limb against the same point on the parent.
    float WorstJointGap() const {
        float worst = 0;
        for (const auto& jp : joints) {
            const sk::Vector3 onLimb = jp.joint->transform()->TransformPoint(jp.joint->anchor);
            const sk::Vector3 onParent = jp.joint->connectedBody->transform()->TransformPoint(jp.anchorOnParent);
            worst = std::max(worst, glm::length(onLimb - onParent));
        }
        return worst;
    }

    float WorstOffPlane() const {
        float worst = 0;
        for (sk::Rigidbody* b : bodies) worst = std::max(worst, std::abs(b->position().z));
        return worst;
    }

    bool AllInsideArena() const {
        for (sk::Rigidbody* b : bodies) {
            const sk::Vector3 p = b->position();
            if (std::abs(p.x) > kArenaHalfWidth || p.y < 0 || p.y > kArenaHeight) return false;
        }
        return true;
    }

    // The lowest point of any of the fighter's colliders.
    float LowestPoint() const {
        float lowest = 1e9f;
        for (sk::Rigidbody* b : bodies)
            for (sk::Collider* c : b->GetComponentsInChildren<sk::Collider>()) {
                const sk::Vector3 p = b->position();
                lowest = std::min(lowest, c->ClosestPoint({p.x, p.y - 100, p.z}).y);
            }
        return lowest;
    }

    struct JointProbe {
        sk::CharacterJoint* joint;
        sk::Vector3 anchorOnParent;
    };

    sk::testing::ScratchStore store;  // outlives the world that saves into it
    sk::World world;
    std::unique_ptr<sk::Content> content;
    std::vector<sk::Rigidbody*> bodies;
    sk::Rigidbody* pelvis = nullptr;
    std::vector<JointProbe> joints;
};

}  // namespace game::testing
