/*
 * Registers the listed fields of both fakes with the reflection system.
 */
#include "engine/core/type_builder.h"
#include "tests/game/match/match_fixture.h"

namespace game::testing {

SK_REFLECT(FakeFighter) { SK_FIELDS(dead, player); }
SK_REFLECT(FakeTarget) { SK_FIELDS(player); }

}  // namespace game::testing
