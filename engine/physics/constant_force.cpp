/*
 * At each FixedUpdate, adds those of its four vectors that aren't zero to the Rigidbody on its
 * object, looked up anew each time; without one it does nothing.
 */
#include "engine/physics/constant_force.h"

#include "engine/core/game_object.h"
#include "engine/core/type_builder.h"
#include "engine/physics/rigidbody.h"

namespace sk {

SK_REFLECT(ConstantForce) {
    SK_FIELDS(force, relativeForce, torque, relativeTorque);
}

void ConstantForce::FixedUpdate() {
    Rigidbody* rb = GetComponent<Rigidbody>();
    if (!rb) return;
    if (force != Vector3(0)) rb->AddForce(force);
    if (relativeForce != Vector3(0)) rb->AddRelativeForce(relativeForce);
    if (torque != Vector3(0)) rb->AddTorque(torque);
    if (relativeTorque != Vector3(0)) rb->AddRelativeTorque(relativeTorque);
}

}  // namespace sk
