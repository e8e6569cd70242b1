/*
 * Keeps a shield object visible until a deadline, then hides it and sets the armour to 0.
 * ActivateShield stores the deadline and starts a routine that compares it with the clock once a
 * frame. The routine ends through DeactivateShield, which can also be called directly to end the
 * shield early.
 */
#include "game/combat/shield_handler.h"

#include "engine/core/game_object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "game/core/contracts.h"

namespace game {

SK_REFLECT(ShieldHandler) {
    SK_FIELDS(myElements);
    SK_METHODS(ActivateShield, DeactivateShield);
}

void ShieldHandler::Start() { healthHandler_ = GetComponentInParent<IHealthHandler>(); }

void ShieldHandler::ActivateShield(float timer) {
    if (sk::GameObject* e = myElements.get()) e->SetActive(true);
    // Waiting routines share this one deadline: a call at time 10 with timer 5 ends the shield at
    // 15, whatever time was left before.
    timercounter_ = sk::Time::time() + timer;
    StartRoutine(OnShieldActivated());
}

sk::Routine ShieldHandler::OnShieldActivated() {
    while (timercounter_ > sk::Time::time()) co_await sk::NextFrame();
    DeactivateShield();
}

void ShieldHandler::DeactivateShield() {
    StopAllRoutines();
    timercounter_ = 0;
    if (!healthHandler_) healthHandler_ = GetComponentInParent<IHealthHandler>();
    if (IHealthHandler* h = healthHandler_.get()) h->Armor(0);
    if (sk::GameObject* e = myElements.get()) e->SetActive(false);
}

}  // namespace game
