/*
 * Lets a fighter pick up a gun by touch and hold it until it is empty. A trigger contact starts a
 * routine that waits for the round to start and then fixes the gun to the attachment point. The
 * gun's depletion callback leads to WeaponDepleted, which makes the hand free for the next
 * contact.
 */
#include "game/combat/weapon_attach_handler.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/physics/collider.h"
#include "game/combat/initialize_weapon_to_shoot.h"
#include "game/combat/weapon_settings.h"
#include "game/core/contracts.h"
#include "game/core/game_event.h"
#include "game/core/value_assets.h"

namespace game {

SK_REFLECT(WeaponAttachHandler) {
    SK_FIELDS(weaponAttachmentPoint, OnWeaponAttached, gamestarted, playerAi, victoryWeaponId,
              PlayerPickedUpWeapon_Empty);
    SK_METHODS(SetWeaponToAttachmentPoint, WeaponDepleted);
}

void WeaponAttachHandler::Start() {
    // The catcher rides on a body part, so the fighter's player flag also counts here.
    if (auto* health = GetComponentInParent<IHealthHandler>(); health && health->PlayerAi()) playerAi = true;
}

void WeaponAttachHandler::OnTriggerEnter(sk::Collider* other) {
    if (!other) return;
    auto* gun = other->gameObject()->GetComponent<InitializeWeaponToShoot>();
    // Both the gun and the hand must be free: a gun that is already held or used up is ignored, as
    // is any gun while this hand is full or waiting.
    if (!gun || gun->weaponAttached() || gun->usedUp() || weaponAttached_ || pendingAttach_) return;
    StartRoutine(PendingAttach(gun->gameObject()));
}

sk::Routine WeaponAttachHandler::PendingAttach(sk::Ref<sk::GameObject> attachment) {
    // Reserves the hand during the wait, so a second gun touched before the round starts is not
    // caught too. After a successful attach the flag stays set until WeaponDepleted clears it.
    pendingAttach_ = true;
    while (!(gamestarted && gamestarted->Value)) co_await sk::NextFrame();
    if (sk::GameObject* gun = attachment.get()) SetWeaponToAttachmentPoint(gun);
    else pendingAttach_ = false;  // the gun went while we waited: the hand is free again
}

void WeaponAttachHandler::SetWeaponToAttachmentPoint(sk::GameObject* weapon) {
    sk::Transform* point = weaponAttachmentPoint.get();
    auto* gun = weapon ? weapon->GetComponent<InitializeWeaponToShoot>() : nullptr;
    if (!point || !gun) return;
    // The parent is set first, because a local position of zero then means the attachment point
    // itself.
    weapon->transform()->SetParent(point);
    weapon->transform()->setRotation(point->rotation());
    weapon->transform()->setLocalPosition(sk::Vector3(0));
    gun->InitializeWeapon();
    gun->OnWeaponDepleted.Add(this, [this] { WeaponDepleted(); });
    held_ = weapon;
    weaponAttached_ = true;
    // The held gun and the flag are set before this call, so listeners already see the hand as
    // full.
    OnWeaponAttached.Invoke();
    // Another fighter's pickup must not overwrite the stored victory gun or raise the player's
    // event.
    if (playerAi) {
        if (IntValue* id = victoryWeaponId.get())
            if (const WeaponSettings* s = gun->weaponConfigurationSettings.get()) id->MyValue(s->weapon_Id);
        gun->ActivateShootPointer();
        if (GameEvent* e = PlayerPickedUpWeapon_Empty.get()) e->Raise();
    }
}

// Clears this handler's bookkeeping only; the gun object is neither destroyed nor detached here.
void WeaponAttachHandler::WeaponDepleted() {
    pendingAttach_ = false;
    weaponAttached_ = false;
    held_.reset();
}

}  // namespace game
