#pragma once
// Scene changes as responses: the win scene on top of the game scene after a knockout victory,
// the game scene again for the next round.
#include <functional>

#include "engine/core/component.h"

namespace game {

using OnDelayNeeded = std::function<void()>;

inline constexpr int kGameSceneIndex = 0;
inline constexpr int kWinSceneIndex = 1;

class SceneLoader : public sk::Component {
    SK_OBJECT(SceneLoader, sk::Component)
public:
    void OnVictoryLoadWinnScene();
    void OnRestart();

private:
    sk::Routine Delayed(float seconds, OnDelayNeeded action);
};

// Loads the game scene again at once, from a button or when the player flies into its volume.
class Restart : public sk::Component {
    SK_OBJECT(Restart, sk::Component)
public:
    void RestartLevel();
    void OnTriggerEnter(sk::Collider* other) override;
};

// Asks the platform for sixty frames a second.
class TargetFrameRATE : public sk::Component {
    SK_OBJECT(TargetFrameRATE, sk::Component)
public:
    void Start() override;
};

}  // namespace game
