/*
 * Provides the reflection definitions of four contact-logging components, each with an empty body.
 */
#include "engine/core/type_builder.h"
#include "tests/engine/physics/physics_fixture.h"

namespace sk::testing {
SK_REFLECT(ContactLog) {}
SK_REFLECT(EnterLog) {}
SK_REFLECT(EnterAndStayLog) {}
SK_REFLECT(StayViaBaseLog) {}
}  // namespace sk::testing
