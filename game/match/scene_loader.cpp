#include "game/match/scene_loader.h"

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"

namespace game {

SK_REFLECT(SceneLoader) { SK_METHODS(OnVictoryLoadWinnScene, OnRestart); }
SK_REFLECT(Restart) { SK_METHODS(RestartLevel); }
SK_REFLECT(TargetFrameRATE) {}

namespace {

// One shared action for every scene loader: the additive, non-blocking load of the win scene.
const OnDelayNeeded& loadWinScene() {
    static const OnDelayNeeded action = [] {
        sk::World::Current().scenes().LoadSceneAsync(kWinSceneIndex, sk::LoadSceneMode::Additive);
    };
    return action;
}

}  // namespace

sk::Routine SceneLoader::Delayed(float seconds, OnDelayNeeded action) {
    co_await sk::Seconds(seconds);
    action();
}

void SceneLoader::OnVictoryLoadWinnScene() { StartRoutine(Delayed(0.01f, loadWinScene())); }

void SceneLoader::OnRestart() { world().scenes().LoadSceneAsync(kGameSceneIndex, sk::LoadSceneMode::Single); }

void Restart::RestartLevel() { world().scenes().LoadScene(kGameSceneIndex, sk::LoadSceneMode::Single); }

void Restart::OnTriggerEnter(sk::Collider* other) {
    // The fighter carries its tag on its root; a collider tagged itself counts as well.
    if (other && (other->gameObject()->CompareTag("Player") || other->transform()->root()->gameObject()->CompareTag("Player")))
        RestartLevel();
}

void TargetFrameRATE::Start() { world().clock().targetFrameRate = 60; }

}  // namespace game
