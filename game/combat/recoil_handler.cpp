/*
 * Kicks the hand's rigidbody along recoilAxis when a shot is fired. SetRigidBody has to come
 * first, with the gun already under its holder, because it stores the body and searches from the
 * root for the target provider.
 */
#include "game/combat/recoil_handler.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/physics/rigidbody.h"
#include "game/core/contracts.h"

namespace game {

SK_REFLECT(RecoilHandler) {
    SK_FIELDS(recoilForce, recoilAxis);
    SK_METHODS(OnGunFiredAddRecoil);
}

void RecoilHandler::SetRigidBody(sk::Rigidbody* recoilRigid) {
    targetProvider_ = transform()->root()->gameObject()->GetComponentInChildren<ITargetProvider>();
    recoilRigidBody_ = recoilRigid;
}

void RecoilHandler::OnGunFiredAddRecoil() {
    sk::Rigidbody* hand = recoilRigidBody_.get();
    if (!hand) return;
    ITargetProvider* provider = targetProvider_.get();
    ITarget* target = provider ? provider->GetTarget() : nullptr;
    // At the default force of 5, a missing or dead target brings the kick down to 1.
    const float force = (!target || target->Dead()) ? recoilForce * 0.2f : recoilForce;
    hand->setVelocity(hand->transform()->TransformDirection(recoilAxis) * force);
}

}  // namespace game
