#include "game/match/victory_presentation.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/core/value_assets.h"
#include "game/match/activator_action.h"
#include "game/movement/joystick_player_example.h"

namespace game {

SK_REFLECT(InRoundKillsEndUIPopup) { SK_FIELDS(sculls_img, inGameKills, inGameScore, popupSculDelay); }
SK_REFLECT(WinStandHandler) {
    SK_FIELDS(myElements, standDepth, ground);
    SK_METHODS(OnKnockoutVictory);
}
SK_REFLECT(LevelProgressionUIActivate) { SK_FIELDS(currentRound, dotsHolder); }
SK_REFLECT(OnboardingCanvasHandler) { SK_FIELDS(onboarding); }

void InRoundKillsEndUIPopup::Start() { StartRoutine(Tally()); }

sk::Routine InRoundKillsEndUIPopup::Tally() {
    co_await sk::Seconds(2 * popupSculDelay);
    for (size_t i = 0; inGameKills && static_cast<int64_t>(i) < inGameKills->Value && i < sculls_img.size(); ++i) {
        if (sculls_img[i]) sculls_img[i]->SetActive(true);
        if (inGameScore) inGameScore->Add(10);
        co_await sk::Seconds(popupSculDelay);
    }
}

void WinStandHandler::OnKnockoutVictory() { StartRoutine(Follow()); }

sk::Routine WinStandHandler::Follow() {
    co_await sk::Seconds(0.3f);
    while (isActiveAndEnabled()) {
        // Looked up each frame: the player's mover lives in the game scene under this one.
        if (auto* mover = world().FindObjectOfType<JoystickPlayerExample>()) {
            // The mover sits on the fighter's root, which stays where the fighter was placed;
            // the body it pushes is where the winner really is.
            sk::Transform* body = mover->rb ? mover->rb->transform() : mover->transform();
            if (!standing_) standOn(body);
            transform()->setPosition(body->position());
            if (myElements && !myElements->activeSelf()) myElements->SetActive(true);
        }
        co_await sk::NextFrame();
    }
}

void WinStandHandler::standOn(sk::Transform* body) {
    standing_ = true;
    sk::Rigidbody* pelvis = body->gameObject()->GetComponent<sk::Rigidbody>();
    sk::RaycastHit hit;
    // Ignore the winner's own limbs: start the ray just under the pelvis's box.
    const sk::Vector3 from = body->position() + sk::Vector3(0, -0.2f, 0);
    if (sk::Physics::Raycast(from, {0, -1, 0}, hit, standDepth - 0.2f, ground, sk::QueryTriggerInteraction::Ignore)) {
        const sk::Vector3 lift(0, standDepth - 0.2f - hit.distance, 0);
        for (sk::Rigidbody* part : body->root()->gameObject()->GetComponentsInChildren<sk::Rigidbody>()) {
            part->setPosition(part->position() + lift);
            part->setVelocity({0, 0, 0});
        }
        body->setPosition(body->position() + lift);
    }
    // Held on the stand for the scene: the limbs hang from a pelvis that no longer falls or drifts.
    if (pelvis) {
        pelvis->setVelocity({0, 0, 0});
        pelvis->setIsKinematic(true);
    }
}

void LevelProgressionUIActivate::Start() {
    if (!dotsHolder || !currentRound) return;
    const auto& dots = dotsHolder->children();
    // The current round's dot is included: a value of 2 activates dots 0, 1 and 2.
    for (size_t i = 0; i < dots.size(); ++i)
        if (static_cast<int64_t>(i) <= currentRound->Value)
            if (auto* activator = dots[i]->gameObject()->GetComponent<ActivatorAction>()) activator->ActivateMe();
}

void OnboardingCanvasHandler::Start() {
    if (onboarding && onboarding->Value != 0) gameObject()->SetActive(false);
}

}  // namespace game
