/*
 * On each physics step Ready checks the target and weapon found by Start, the answer goes to
 * automatic fire, and only a ready aim accelerates the rigidbody towards the marker.
 */
#include "game/movement/relative_hand_force_aimer.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/physics/rigidbody.h"
#include "game/combat/weapon_attach_handler.h"
#include "game/core/value_assets.h"
#include "game/movement/fighter_root.h"

namespace game {

SK_REFLECT(RelativeHandForceAimer) {
    SK_FIELDS(target, relativeForce, autoShootReady, useAutoShoot);
}

void RelativeHandForceAimer::Start() {
    myRigid_ = GetComponent<sk::Rigidbody>();
    sk::GameObject* root = FighterRoot(this);
    targetProvider_ = root->GetComponentInChildren<ITargetProvider>();
    weaponAttach_ = root->GetComponentInChildren<WeaponAttachHandler>();
}

bool RelativeHandForceAimer::Ready() const {
    if (stopMe_ || !targetProvider_) return false;
    ITarget* t = targetProvider_->GetTarget();
    return t && !t->Dead() && weaponAttach_ && weaponAttach_->weaponAttached();
}

void RelativeHandForceAimer::FixedUpdate() {
    ready_ = Ready();
    // Written before the early return, so a lost target or weapon also clears the flag.
    if (useAutoShoot && autoShootReady) autoShootReady->MyValue(ready_);
    if (!ready_ || !myRigid_ || !target) return;
    sk::Vector3 pull = target->position() - myRigid_->position();
    // Depth is dropped so the force stays in the XY plane; a marker 0.5 away at the default 200
    // gives an acceleration of 100.
    pull.z = 0;
    myRigid_->AddForce(pull * relativeForce, sk::ForceMode::Acceleration);
}

}  // namespace game
