/*
 * Draws one of three kinds at start, shows that kind's look, and applies its bonus to the first
 * living fighter that makes contact. Solid and trigger contacts both lead to touchedBy, which
 * finds the fighter's health contract, gives the bonus, plays the sound and destroys the pickup.
 * The pickupType field ties the look, the effect and the sound together, and taken_ stops a second
 * award.
 */
#include "game/combat/pickup_handler.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_types.h"
#include "engine/services/audio/audio.h"
#include "engine/services/audio/sound_effect.h"
#include "game/combat/shield_handler.h"
#include "game/core/contracts.h"
#include "game/core/value_assets.h"

namespace game {

SK_REFLECT(PickupHandler) {
    // The kind loads as "pickupType": "type" names the component itself in content.
    SK_FIELDS(pickupType, health, armor, money, healthValue, armorValue, armorTimer, moneyValue, mainScore, healthSound,
              armorSound, moneySound);
}

void PickupHandler::Start() {
    const int a = sk::Random::Range(0, 30);
    // The upper bound is exclusive, so the draw is 0 to 29. Health takes 11 to 19 and armour 21 to
    // 29, nine values each; money gets the other twelve, 0 to 10 and also 20.
    if (a >= 11 && a <= 19) pickupType = PickupType::Health;
    else if (a >= 21) pickupType = PickupType::Armor;
    else pickupType = PickupType::Money;
    ShowKind(pickupType);
}

void PickupHandler::ShowKind(PickupType kind) {
    pickupType = kind;
    if (sk::GameObject* o = health.get()) o->SetActive(kind == PickupType::Health);
    if (sk::GameObject* o = armor.get()) o->SetActive(kind == PickupType::Armor);
    if (sk::GameObject* o = money.get()) o->SetActive(kind == PickupType::Money);
}

void PickupHandler::OnCollisionEnter(const sk::Collision& collision) { touchedBy(collision.gameObject); }
void PickupHandler::OnTriggerEnter(sk::Collider* other) { touchedBy(other ? other->gameObject() : nullptr); }

void PickupHandler::touchedBy(sk::GameObject* other) {
    if (!other || taken_) return;
    // The contact may be with a limb deep in the ragdoll, so the search climbs to the root, and
    // the health contract must sit on that root object. A dead fighter leaves the pickup for
    // others.
    auto* fighter = other->transform()->root()->gameObject()->GetComponent<IHealthHandler>();
    if (!fighter || fighter->Dead()) return;
    switch (pickupType) {
        case PickupType::Armor:
            // The sum may pass 100; the contract makes the implementer hold the range, so 80 + 50
            // ends as 100.
            fighter->Armor(fighter->Armor() + armorValue);
            if (auto* shield = fighter->GetMyTransform()->gameObject()->GetComponentInChildren<ShieldHandler>(true))
                shield->ActivateShield(armorTimer);
            break;
        case PickupType::Money:
            if (IntValue* score = mainScore.get()) score->Add(moneyValue);
            break;
        case PickupType::Health:
            fighter->Health(fighter->Health() + healthValue);
            break;
    }
    taken_ = true;  // one fighter per pickup, even when two touch it in the same step
    const sk::Ref<sk::SoundEffect>& sound = pickupType == PickupType::Health  ? healthSound
                                            : pickupType == PickupType::Armor ? armorSound
                                                                              : moneySound;
    // A missing audio service or sound only makes the pickup silent; the bonus is already given.
    if (sk::Audio* audio = sk::Audio::Find(world()); audio && sound)
        audio->PlayAt(*sound, transform()->position(), fighter->PlayerAi());
    world().Destroy(gameObject());
}

}  // namespace game
