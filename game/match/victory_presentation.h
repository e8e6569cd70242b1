#pragma once
// What the player sees between rounds: the skull tally of the round's kills, the round dots,
// the onboarding overlay and the win stand under the winner.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/ref.h"
#include "engine/physics/physics_types.h"

namespace sk {
class GameObject;
class Transform;
}  // namespace sk

namespace game {

class IntValue;

class InRoundKillsEndUIPopup : public sk::Component {
    SK_OBJECT(InRoundKillsEndUIPopup, sk::Component)
public:
    std::vector<sk::Ref<sk::GameObject>> sculls_img;
    sk::Ref<IntValue> inGameKills;
    sk::Ref<IntValue> inGameScore;
    float popupSculDelay = 0.5f;

    void Start() override;

private:
    sk::Routine Tally();
};

class WinStandHandler : public sk::Component {
    SK_OBJECT(WinStandHandler, sk::Component)
public:
    sk::Ref<sk::GameObject> myElements;
    // From the winner's pelvis down to the stand's foot. A winner nearer the ground than this
    // (the round ended on the floor) is lifted onto the stand; either way it is held there.
    float standDepth = 2.55f;
    sk::LayerMask ground = sk::LayerMask::Everything();

    void OnKnockoutVictory();

private:
    sk::Routine Follow();
    void standOn(sk::Transform* body);
    bool standing_ = false;
};

class LevelProgressionUIActivate : public sk::Component {
    SK_OBJECT(LevelProgressionUIActivate, sk::Component)
public:
    sk::Ref<IntValue> currentRound;
    sk::Ref<sk::Transform> dotsHolder;

    void Start() override;
};

class OnboardingCanvasHandler : public sk::Component {
    SK_OBJECT(OnboardingCanvasHandler, sk::Component)
public:
    sk::Ref<IntValue> onboarding;

    void Start() override;
};

}  // namespace game
