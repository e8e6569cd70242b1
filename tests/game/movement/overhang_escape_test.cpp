// Arena geometry never traps a fighter: in every shipped arena, the player's fighter is put under
// each overhang (any fixed block with room beneath it) and flown out as a player would, the
// joystick pushed toward the overhang's nearer open end and a little up; it must be out within 5 s.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/input/joystick.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/canvas.h"
#include "game/ai/ai_input_handler.h"
#include "game/core/value_assets.h"
#include "game/match/levle_loader.h"
#include "tests/game/match/shipped_fixture.h"
#include "tests/support/scratch_store.h"

namespace game::testing {
namespace {

// Boots the shipped game once for each arena and flies the player's ragdoll out from under its
// blocks by joystick alone. BlocksOf reduces the arena's fixed box colliders to rectangles in x
// and y, and OpenAt then decides which start points and which ends of a block have room. The
// fighter and world are reused for all tries in one arena, so each try resets position, speed and
// joystick.
constexpr float kEscapeSeconds = 5.0f;
constexpr float kFrame = 1.0f / 60;

struct Block {
    std::string name;
    sk::Vector2 min, max;
};

// A collider without a rigidbody, or on a kinematic one, counts as arena; triggers and simulated
// bodies such as loose limbs do not.
bool IsFixed(const sk::Collider* c) {
    const sk::Rigidbody* body = c->attachedRigidbody();
    return !c->isTrigger() && (!body || body->isKinematic());
}

// The fixed blocks of an arena, as boxes in the play plane.
std::vector<Block> BlocksOf(sk::GameObject* arena) {
    std::vector<Block> out;
    for (sk::BoxCollider* box : arena->GetComponentsInChildren<sk::BoxCollider>()) {
        if (!IsFixed(box)) continue;
        sk::Transform* t = box->transform();
        // Inverted bounds, so the first corner replaces both.
        sk::Vector2 lo(1e9f), hi(-1e9f);
        for (int i = 0; i < 8; ++i) {
            const sk::Vector3 h = box->size() * 0.5f;
            // The three bits of i pick the signs: i = 5 gives +x, -y, +z. Transforming all eight
            // corners keeps the rectangle right for a turned box, which it encloses.
            const sk::Vector3 corner(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
            const sk::Vector3 p = t->TransformPoint(box->center() + corner);
            lo = glm::min(lo, sk::Vector2(p.x, p.y));
            hi = glm::max(hi, sk::Vector2(p.x, p.y));
        }
        out.push_back({box->gameObject()->name(), lo, hi});
    }
    return out;
}

bool OpenAt(sk::Vector3 p, float radius) {
    for (sk::Collider* c : sk::Physics::OverlapSphere(p, radius))
        if (IsFixed(c)) return false;
    return true;
}

TEST(ArenaOverhangs, AFighterFliesOutFromUnderEveryOverhangOfEveryArenaWithinFiveSeconds) {
    int tried = 0;
    for (int level = 0; level < 8; ++level) {
        sk::testing::ScratchStore store;
        sk::World world;
        store.AttachTo(world);
        StartedBefore(store.prefs());
        host::BootSettings settings;
        // The level is set before the first scene loads, because the arena is already placed when
        // the test looks for it.
        settings.beforeFirstScene = [level](sk::World& w, std::string*) {
            sk::InputSystem::Install(w);
            sk::UiSystem::Install(w);
            w.assets().Find<IntValue>("PlayerLevel")->Value = level;
            w.assets().Find<IntValue>("Onboarding")->Value = level == 0 ? 0 : 1;
            return true;
        };
        const auto content = BootShipped(world, settings);
        ASSERT_NE(content, nullptr);
        world.Step(kFrame);
        // With the opponents gone and the spawner off, the joystick is what drives the fighter.
        for (AIInputHandler* opponent : world.FindObjectsOfType<AIInputHandler>()) world.Destroy(opponent->gameObject());
        if (sk::GameObject* spawner = world.Find("Spawner")) spawner->SetActive(false);
        world.Step(kFrame);
        sk::GameObject* arena = world.FindObjectOfType<LevleLoader>()->placedLevel();
        ASSERT_NE(arena, nullptr);
        SCOPED_TRACE(arena->name());
        sk::GameObject* player = world.FindWithTag("Player");
        sk::Rigidbody* pelvis = player->transform()->Find("Pelvis")->gameObject()->GetComponent<sk::Rigidbody>();
        std::vector<sk::Rigidbody*> bodies;
        for (sk::Rigidbody* b : player->GetComponentsInChildren<sk::Rigidbody>())
            if (!b->isKinematic()) bodies.push_back(b);
        auto* joystick = world.FindObjectOfType<sk::Joystick>();
        ASSERT_NE(joystick, nullptr);

        for (const Block& block : BlocksOf(arena)) {
            const sk::Vector2 size = block.max - block.min;
            // The arena's shell (floor, walls, ceiling) and blocks with no fighter's room beneath.
            if (size.x >= 20 || size.y >= 20 || block.min.y < 2.0f) continue;
            // Near each end and in the middle: a block from x 2 to 6 gives 2.45, 4 and 5.55.
            for (float x : {block.min.x + 0.45f, (block.min.x + block.max.x) / 2, block.max.x - 0.45f}) {
                const sk::Vector3 start(x, block.min.y - 0.75f, 0);
                // The probe's top is 0.33 below the block (0.75 - 0.42), so the block itself never
                // fails it.
                if (!OpenAt(start, 0.42f) || std::abs(x) > 13.5f) continue;
                ++tried;
                sk::Transform* r = pelvis->transform()->root();
                // Shifting the root by the pelvis's offset carries the whole ragdoll along in its
                // current pose.
                r->setPosition(r->position() + (start - pelvis->position()));
                // Speed left from the previous try would otherwise help or hinder this one.
                for (sk::Rigidbody* b : bodies) b->setVelocity(sk::Vector3(0));
                // Toward the nearer end that opens onto room (an end at a wall is no way out).
                const bool leftOpen = OpenAt({block.min.x - 0.6f, start.y, 0}, 0.42f) && block.min.x - 0.6f > -13.5f;
                const bool rightOpen = OpenAt({block.max.x + 0.6f, start.y, 0}, 0.42f) && block.max.x + 0.6f < 13.5f;
                EXPECT_TRUE(leftOpen || rightOpen) << block.name << " is closed at both ends";
                // With both ends open on a block from 2 to 6, x = 2.45 goes left (0.45 < 3.55),
                // while the middle ties and goes right.
                const bool left = leftOpen && (!rightOpen || x - block.min.x < block.max.x - x);
                const float way = left ? -1.0f : 1.0f;
                joystick->SetDeflection({way, 0.3f});
                bool out = false;
                // About 300 steps at most, ending at the first one that finds the pelvis out.
                for (float t = 0; t < kEscapeSeconds && !out; t += kFrame) {
                    world.Step(kFrame);
                    const sk::Vector3 p = pelvis->position();
                    // Out means 0.3 past either end, or above the block's top.
                    out = p.x < block.min.x - 0.3f || p.x > block.max.x + 0.3f || p.y > block.max.y;
                }
                joystick->SetDeflection({0, 0});
                EXPECT_TRUE(out) << "stuck under " << block.name << " from (" << start.x << ", " << start.y
                                 << "), now at (" << pelvis->position().x << ", " << pelvis->position().y << ")";
            }
        }
    }
    // Counted over all eight arenas, so the test cannot pass by skipping nearly every block.
    EXPECT_GT(tried, 10) << "too few overhangs found to say anything";
}

}  // namespace
}  // namespace game::testing
