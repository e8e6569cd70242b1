/*
 * Exposes the solver pass count as a field of the asset.
 */
#include "engine/physics/physics_settings.h"

#include "engine/core/type_builder.h"

namespace sk {

SK_REFLECT(PhysicsSettings) { SK_FIELDS(solverIterations); }

}  // namespace sk
