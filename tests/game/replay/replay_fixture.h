#pragma once
// A duel in the shipped arena with the replay recorder of the game scene beside it: the
// fixture reports the fighters to the recorder as the referee's event does.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/render_system.h"
#include "game/core/game_event.h"
#include "game/core/game_event_listeners.h"
#include "game/replay/replay_recorder.h"
#include "game/replay/replay_settings.h"
#include "tests/game/combat/combat_fixture.h"

namespace game::testing {

class ReplayDuel : public CombatFixture {
protected:
    // The recorder; without a GPU renderer it records only when forced, as headless runs do.
    ReplayRecorder* AddRecorder(bool forced) {
        if (!sk::RenderSystem::Find(world)) sk::RenderSystem::Install(world);
        settings = world.assets().Find<ReplaySettings>("Replay");
        EXPECT_NE(settings, nullptr);
        if (!settings) return nullptr;
        settings->recordWithoutScreen = forced;
        sk::GameObject* host = world.CreateGameObject("Replay");
        recorder = host->AddComponent<ReplayRecorder>();
        recorder->settings = settings;
        // As the game scene wires it: the fighters' alive and death reports.
        auto* listener = host->AddComponent<GameEventListeners>();
        listener->setEnabled(false);
        listener->Event = world.assets().Find<GameEvent>("OnHealthHandlerChanged");
        EXPECT_TRUE(listener->ResponseOnHealthHandlerChanged.AddCall(recorder, "FighterReported"));
        listener->setEnabled(true);
        return recorder;
    }
    // Both fighters armed and facing each other, the round started and reported.
    void Stage(const char* playerGun = "guns/AssaultRifle", const char* opponentGun = "guns/Pistol", float apart = 3.2f) {
        player = Spawn({-12, 0.05f, 0}, true);
        opponent = Spawn({-12 + apart, 0.05f, 0});
        StartRound();
        Face(player, opponent);
        Face(opponent, player);
        Arm(player, playerGun);
        Arm(opponent, opponentGun);
        world.RunSeconds(0.6f);
    }
    // Fires at the opponent until it is knocked out (or the shots run out).
    void KnockOutOpponent(int shots = 60) {
        auto* input = player->GetComponent<TestShooterInput>();
        for (int i = 0; i < shots && !Health(opponent)->Dead(); ++i) {
            input->Fire();
            world.RunFrames(6);
        }
    }

    ReplaySettings* settings = nullptr;
    ReplayRecorder* recorder = nullptr;
    sk::GameObject* player = nullptr;
    sk::GameObject* opponent = nullptr;
};

}  // namespace game::testing
