#include "engine/core/type_builder.h"
#include "tests/engine/physics/physics_fixture.h"

namespace sk::testing {
SK_REFLECT(ContactLog) {}
}  // namespace sk::testing
