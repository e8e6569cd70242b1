/*
 * Picks a pose from the held state in Update and turns the limb towards it in FixedUpdate, through
 * the shared curl flag.
 */
#include "game/movement/ragdoll_movement.h"

#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/rigidbody.h"

namespace game {

SK_REFLECT(RagdollMovement) {
    SK_FIELDS(targetCurled, targetStraight, rb, curl, stop);
}

void RagdollMovement::Update() {
    if (sk::Input::GetMouseButton(0) || sk::Input::GetMouseButtonDown(0)) curl = true;
    if (sk::Input::GetMouseButtonUp(0)) curl = false;
}

void RagdollMovement::FixedUpdate() {
    if (stop) return;
    if (rb) rb->setIsKinematic(true);
    smoothTime = 1;
    const sk::Transform* pose = curl ? targetCurled.get() : targetStraight.get();
    if (!pose) return;
    sk::Transform* own = transform();
    // The fraction applies to the turn still left, so the limb slows as it nears the pose: a 0.02
    // s step closes 2 percent of it.
    own->setLocalRotation(
        glm::slerp(own->localRotation(), pose->localRotation(), sk::Time::fixedDeltaTime() * smoothTime));
}

}  // namespace game
