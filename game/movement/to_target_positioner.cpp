/*
 * Each physics step Place puts this object magnitude units from the pelvis, towards the target
 * while a gun is attached and otherwise along the resting offset.
 */
#include "game/movement/to_target_positioner.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "game/combat/weapon_attach_handler.h"
#include "game/movement/fighter_root.h"

namespace game {

SK_REFLECT(ToTargetPositioner) {
    SK_FIELDS(pelvis, magnitude, totargetOffsetIfNoTarget);
}

void ToTargetPositioner::Start() {
    weaponAttach_ = FighterRoot(this)->GetComponentInChildren<WeaponAttachHandler>();
}

void ToTargetPositioner::SetTarget(sk::Transform* targetToAim) {
    // A target already marked for destruction counts as none.
    target_ = targetToAim && !targetToAim->destroyRequested() ? targetToAim : nullptr;
}

void ToTargetPositioner::Place() {
    if (!pelvis) return;
    const sk::Vector3 from = pelvis->position();
    const bool armed = weaponAttach_ && weaponAttach_->weaponAttached();
    sk::Vector3 d = target_ && armed ? target_->position() - from : totargetOffsetIfNoTarget;
    d.z = 0;
    const float l = glm::length(d);
    // An offset of (3, 4) becomes (0.6, 0.8); a zero one stays zero instead of dividing by zero,
    // which puts the marker on the pelvis.
    d = l > 0 ? d / l : sk::Vector3(0);
    // The stored result is a world position, not a unit direction.
    toTrargetDirection_ = d * magnitude + from;
    transform()->setPosition({toTrargetDirection_.x, toTrargetDirection_.y, 0});
}

}  // namespace game
