// Dead fighters settle, then freeze into static colliders: never in mid-air, and by the time
// limit even while a limb keeps twitching.
#include "game/combat/corpse_settler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/type_builder.h"
#include "engine/physics/physics.h"
#include "tests/game/combat/combat_fixture.h"

namespace game::testing {

// Spins one limb back and forth every step, as a corpse's twitching hand does.
class Twitch : public sk::Component {
    SK_OBJECT(Twitch, sk::Component)
public:
    float spin = 4;  // rad/s, its sign flipped every step
    void FixedUpdate() override {
        auto* rb = GetComponent<sk::Rigidbody>();
        if (!rb || !rb->enabled()) return;
        spin = -spin;
        rb->setAngularVelocity({0, 0, spin});
    }
};
SK_REFLECT(Twitch) {}

namespace {

class CorpseSettlerTest : public CombatFixture {
protected:
    struct Watch {
        double frozenAt = -1;
        float pelvisSpeedWhenFrozen = 0;
        float pelvisDropInTheLastHalfSecond = 0;  // before it froze
    };
    // Kills the fighter, then runs until it froze or the seconds are up.
    Watch KillAndWatch(sk::GameObject* bot, float seconds) {
        sk::GameObject* player = Spawn({-6, 0.05f, 0}, true);
        StartRound();
        Target(bot)->HitMe(10000, Target(player));
        Watch w;
        auto* settler = bot->GetComponent<CorpseSettler>();
        sk::Rigidbody* pelvis = Body(bot, "Pelvis");
        const double died = world.clock().frameTime;
        std::vector<float> heights;
        for (double t = 0; t < seconds && w.frozenAt < 0; t += 1.0 / 60) {
            heights.push_back(pelvis->transform()->position().y);
            const float speed = glm::length(pelvis->velocity());
            world.Step(1.0f / 60);
            if (settler->frozen()) {
                w.frozenAt = world.clock().frameTime - died;
                w.pelvisSpeedWhenFrozen = speed;
                const size_t back = std::min<size_t>(heights.size() - 1, 30);
                w.pelvisDropInTheLastHalfSecond = heights[heights.size() - 1 - back] - heights.back();
            }
        }
        return w;
    }
};

TEST_F(CorpseSettlerTest, AHeapOnTheFloorFreezesOnceStillAndStaysWhereItLies) {
    sk::GameObject* bot = Spawn({3, 0.05f, 0});
    ASSERT_NE(bot->GetComponent<CorpseSettler>(), nullptr) << "the shipped fighter settles its corpse";
    std::vector<sk::Rigidbody*> limbs = bot->GetComponentsInChildren<sk::Rigidbody>(true);
    std::erase_if(limbs, [](sk::Rigidbody* b) { return b->isKinematic(); });  // a gun it took
    ASSERT_EQ(limbs.size(), 13u);
    const Watch w = KillAndWatch(bot, 8);
    ASSERT_GE(w.frozenAt, 0) << "never froze";
    EXPECT_LT(w.pelvisSpeedWhenFrozen, 0.3f);
    for (sk::Rigidbody* b : limbs) EXPECT_FALSE(b->enabled()) << b->gameObject()->name();
    // Still there to hit, and nothing moves it any more.
    const sk::Vector3 at = Body(bot, "Pelvis")->transform()->position();
    sk::RaycastHit hit;
    ASSERT_TRUE(sk::Physics::Raycast(at + sk::Vector3(0, 0, -5), {0, 0, 1}, hit, 10, sk::LayerMask::Everything(),
                                     sk::QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.transform->root(), bot->transform());
    Body(bot, "Pelvis/Chest")->AddForce({0, 500, 0}, sk::ForceMode::Impulse);
    world.RunSeconds(1);
    EXPECT_EQ(Body(bot, "Pelvis")->transform()->position(), at);
}

TEST_F(CorpseSettlerTest, AFallingCorpseIsNeverStoppedInMidAirEvenPastTheTimeLimit) {
    // From 140 m it falls for about 5 s, past the time limit.
    sk::GameObject* bot = Spawn({3, 140, 0});
    auto* settler = bot->GetComponent<CorpseSettler>();
    const Watch w = KillAndWatch(bot, 14);
    ASSERT_GE(w.frozenAt, 0) << "never froze";
    EXPECT_GT(w.frozenAt, settler->limitSeconds);
    EXPECT_LT(w.pelvisDropInTheLastHalfSecond, 0.05f) << "frozen before it landed";
}

TEST_F(CorpseSettlerTest, ATwitchingLimbHoldsTheFreezeOffUntilTheTimeLimitThenNoLonger) {
    sk::GameObject* bot = Spawn({3, 0.05f, 0});
    Body(bot, "Pelvis/Chest/LeftUpperArm/LeftForearm/LeftHand")->gameObject()->AddComponent<Twitch>();
    auto* settler = bot->GetComponent<CorpseSettler>();
    const Watch w = KillAndWatch(bot, 10);
    ASSERT_GE(w.frozenAt, 0) << "never froze";
    EXPECT_GE(w.frozenAt, settler->limitSeconds);
    EXPECT_LT(w.frozenAt, settler->limitSeconds + settler->restSeconds + 0.5);
}

}  // namespace
}  // namespace game::testing
