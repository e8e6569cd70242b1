/*
 * Glides towards a target that is set from two places: a delayed search for a weapon blip, and
 * IndicatorToMe, which hands over a head through the tagged indicator object.
 */
#include "game/movement/player_indicator.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "game/combat/weapon_blip.h"

namespace game {

SK_REFLECT(PlayerIndicator) {
    SK_FIELDS(offset);
    SK_METHODS(ChangeTartet);
}

SK_REFLECT(IndicatorToMe) {
    SK_FIELDS(head);
}

void PlayerIndicator::Start() { StartRoutine(findGun()); }

sk::Routine PlayerIndicator::findGun() {
    co_await sk::Seconds(0.2f);
    // A blip found here replaces any target given during the 0.2 s wait; finding none leaves the
    // target alone.
    if (auto* blip = world().FindObjectOfType<WeaponBlip>()) target_ = blip->transform();
}

void PlayerIndicator::FixedUpdate() {
    if (!target_) return;
    sk::Transform* t = transform();
    // A 0.02 s step covers 16 percent of the remaining distance, and the clamp prevents
    // overshooting on long steps.
    const float k = std::clamp(sk::Time::fixedDeltaTime() * 8, 0.0f, 1.0f);
    t->setPosition(t->position() + (target_->position() + offset - t->position()) * k);
}

void IndicatorToMe::Start() {
    sk::GameObject* o = world().FindWithTag("GunIndicator");
    if (auto* indicator = o ? o->GetComponent<PlayerIndicator>() : nullptr) indicator->ChangeTartet(head.get());
}

}  // namespace game
