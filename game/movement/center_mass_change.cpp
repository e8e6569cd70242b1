#include "game/movement/center_mass_change.h"

#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/physics/rigidbody.h"

namespace game {

SK_REFLECT(CenterMassChange) {
    SK_FIELDS(centerMass, newCenterMass);
}

void CenterMassChange::Start() {
    if (!centerMass || !newCenterMass) return;
    // The body takes its centre in its own frame; passing the marker's world position would
    // only be right for a body resting at the origin, so convert it.
    const sk::Vector3 offset = newCenterMass->position() - centerMass->position();
    centerMass->setCenterOfMass(glm::inverse(centerMass->rotation()) * offset);
}

}  // namespace game
