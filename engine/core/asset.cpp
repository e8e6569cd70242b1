/*
 * Registers Asset for reflection with no fields of its own.
 */
#include "engine/core/asset.h"

#include "engine/core/type_builder.h"

namespace sk {
SK_REFLECT(Asset) {}
}  // namespace sk
