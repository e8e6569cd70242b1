#pragma once
// Kicks the holder's hand on every shot; softly when there is nobody to shoot at.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace sk {
class Rigidbody;
}

namespace game {

class ITargetProvider;

class RecoilHandler : public sk::Component {
    SK_OBJECT(RecoilHandler, sk::Component)
public:
    float recoilForce = 5;  // speed of the kick; its sign is set with the templates
    // The hand's axis the kick runs along, in the hand's own frame; the hand's forward by
    // default. Our fighters' hands face the camera, so their guns kick along the arm instead.
    sk::Vector3 recoilAxis{0, 0, 1};

    void SetRigidBody(sk::Rigidbody* recoilRigid);
    void OnGunFiredAddRecoil();
    sk::Rigidbody* recoilRigidBody() const { return recoilRigidBody_.get(); }

private:
    sk::Ref<sk::Rigidbody> recoilRigidBody_;
    sk::Ref<ITargetProvider> targetProvider_;
};

}  // namespace game
