// Built on its own (no precompiled header, not batched with other files): the headers a
// component includes must not bring in the JSON library, which only content and reflection
// code needs.
#include "engine/core/asset.h"
#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/response_list.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

#ifdef INCLUDE_NLOHMANN_JSON_HPP_
#error "a component header includes the JSON library"
#endif
