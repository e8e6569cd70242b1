// The round's end on the shipped game scene: headless, the end screens come at the knock-out
// as they always did; on a screen they wait for the replay, which a key skips, while what the
// knock-out does to progress is done and saved at once.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/input/input_system.h"
#include "engine/render/render_system.h"
#include "game/combat/health_handler.h"
#include "game/core/game_event.h"
#include "game/core/value_assets.h"
#include "game/replay/replay_presenter.h"
#include "game/replay/replay_recorder.h"
#include "game/replay/replay_settings.h"
#include "tests/engine/render/gpu_display.h"
#include "tests/game/services/services_fixture.h"

namespace game::testing {
namespace {

class ReplayRoundEnd : public ShippedServices {
public:
    void StartRound() { ShippedServices::StartRound(2.5f); }  // more than the replay shows
    HealthHandler* Fighter(bool player) {
        for (HealthHandler* h : world->FindObjectsOfType<HealthHandler>())
            if (h->PlayerAi() == player && !h->Dead()) return h;
        return nullptr;
    }
    // The player falls to an opponent's shot.
    void KnockOutThePlayer() {
        HealthHandler* player = Fighter(true);
        HealthHandler* opponent = Fighter(false);
        ASSERT_NE(player, nullptr);
        ASSERT_NE(opponent, nullptr);
        player->Damage(100000, opponent->GetComponent<ITarget>());
        ASSERT_TRUE(player->Dead());
    }
    ReplayPresenter* Presenter() { return At("Replay")->GetComponent<ReplayPresenter>(); }
};

TEST_F(ReplayRoundEnd, HeadlessTheEndScreensComeAtTheKnockOut) {
    StartRound();
    EXPECT_FALSE(At("Replay")->GetComponent<ReplayRecorder>()->recording());
    KnockOutThePlayer();
    world->RunFrames(1);
    EXPECT_TRUE(Shown("Canvas/RoundEnd"));
    EXPECT_EQ(Presenter()->phase(), ReplayPresenter::Phase::Idle);
    EXPECT_FALSE(Shown("Canvas/ReplayLabel"));
}

class ReplayRoundEndOnScreen : public ReplayRoundEnd {};

TEST_F(ReplayRoundEndOnScreen, TheLostRoundsPanelWaitsForTheReplayAndAKeySkipsIt) {
    sk::RenderSystem* renderer = nullptr;
    SK_REQUIRE_GPU_RENDERER(*world, 540, 960, renderer);
    if (!sk::InputSystem::Find(*world)) sk::InputSystem::Install(*world);
    StartRound();
    ReplayPresenter* presenter = Presenter();
    const ReplaySettings* settings = Asset<ReplaySettings>("Replay");
    ASSERT_TRUE(At("Replay")->GetComponent<ReplayRecorder>()->recording());
    Asset<IntValue>("Coins")->MyValue(4321);  // not saved yet
    KnockOutThePlayer();
    world->RunFrames(1);
    EXPECT_FALSE(Shown("Canvas/RoundEnd"));
    EXPECT_EQ(presenter->phase(), ReplayPresenter::Phase::Aftermath);
    world->RunSeconds(settings->aftermathSeconds + 0.1f);
    ASSERT_EQ(presenter->phase(), ReplayPresenter::Phase::Playing);
    EXPECT_TRUE(Shown("Canvas/ReplayLabel"));
    EXPECT_FALSE(Shown("Canvas/RoundEnd"));
    EXPECT_FALSE(Shown("Canvas/JoystickArea"));  // the label covers the round's controls
    EXPECT_GT(presenter->stage().copyCount(), 20u);
    // The round's outcome was saved at the knock-out, before the replay is over.
    EXPECT_NE(Stored().find("4321"), std::string::npos);
    // Slowed around the hit, at normal speed before.
    EXPECT_EQ(presenter->SpeedAt(static_cast<double>(presenter->hitStep())), settings->slowMotionFactor);
    EXPECT_EQ(presenter->SpeedAt(static_cast<double>(presenter->firstStep())), 1.0f);
    EXPECT_GE(presenter->hitStep() - presenter->firstStep(), 95u);  // two seconds before the hit
    sk::InputSystem::Find(*world)->FeedKey("Space", true);
    world->RunFrames(1);
    sk::InputSystem::Find(*world)->FeedKey("Space", false);
    EXPECT_EQ(presenter->phase(), ReplayPresenter::Phase::Idle);
    EXPECT_TRUE(Shown("Canvas/RoundEnd"));
    EXPECT_FALSE(Shown("Canvas/ReplayLabel"));
}

TEST_F(ReplayRoundEndOnScreen, UnskippedTheReplayRunsItsLengthSlowedAndThenTheWinSceneComes) {
    sk::RenderSystem* renderer = nullptr;
    SK_REQUIRE_GPU_RENDERER(*world, 540, 960, renderer);
    if (!sk::InputSystem::Find(*world)) sk::InputSystem::Install(*world);
    StartRound();
    const ReplaySettings* settings = Asset<ReplaySettings>("Replay");
    const int level = Asset<IntValue>("PlayerLevel")->Value;
    // The onboarding round: the player knocks out its one opponent, a knockout victory.
    HealthHandler* opponent = Fighter(false);
    ASSERT_NE(opponent, nullptr);
    opponent->Damage(100000, Fighter(true)->GetComponent<ITarget>());
    world->RunFrames(1);
    EXPECT_EQ(Asset<IntValue>("PlayerLevel")->Value, level + 1);  // at the knock-out
    float waited = 0;
    while (!world->Find("WinStand") && waited < 10) {
        world->RunFrames(6, 0.05f);
        waited += 0.3f;
    }
    EXPECT_NE(world->Find("WinStand"), nullptr);
    const float slowed = settings->slowMotionBefore + std::min(settings->slowMotionAfter, settings->aftermathSeconds);
    const float length = settings->aftermathSeconds + settings->replaySeconds + settings->aftermathSeconds +
                         slowed * (1 / settings->slowMotionFactor - 1);
    EXPECT_GT(waited, length - 0.5f);
    EXPECT_LT(waited, length + 1.0f);
}

}  // namespace
}  // namespace game::testing
