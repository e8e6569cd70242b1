/*
 * Start hooks GameStarted to the joystick's press; that call announces the round through an event
 * and a flag, unhooks itself and switches the prompt off.
 */
#include "game/movement/tap_to_start.h"

#include "engine/core/game_object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/input/joystick.h"
#include "game/core/game_event.h"
#include "game/core/value_assets.h"

namespace game {

SK_REFLECT(TapToStart) {
    SK_FIELDS(gameStarted, gameStartedBool, onboarding, instructionHand);
    SK_METHODS(GameStarted);
}

void TapToStart::Start() {
    joystick_ = world().FindObjectOfType<sk::Joystick>();
    if (joystick_) subscription_ = joystick_->ONPointerDownEvent.Add(this, [this] { GameStarted(); });
    // A player who has been through onboarding needs no drawing hand.
    if (onboarding && onboarding->Value >= 1 && instructionHand) instructionHand->SetActive(false);
}

void TapToStart::GameStarted() {
    if (gameStarted) gameStarted->Raise();
    if (gameStartedBool) gameStartedBool->MyValue(true);
    // Unhooked so a second press does not start the round again; a direct call without a joystick
    // skips this.
    if (joystick_ && subscription_) joystick_->ONPointerDownEvent.Remove(subscription_);
    subscription_ = 0;
    gameObject()->SetActive(false);
}

}  // namespace game
