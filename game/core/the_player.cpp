/*
 * Registers ThePlayer with reflection, without any fields of its own.
 */
#include "game/core/the_player.h"

#include "engine/core/type_builder.h"

namespace game {

SK_REFLECT(ThePlayer) {}

}  // namespace game
