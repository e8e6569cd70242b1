/*
 * Requests a navigation mesh for a rectangle around this object, on waking and after each reported
 * obstacle loss. A failed build is logged and returned, not retried.
 */
#include "game/movement/arena_navigation.h"

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/nav/nav_mesh.h"

namespace game {

SK_REFLECT(ArenaNavigation) {
    SK_FIELDS(min, max, agentRadius, cellSize);
    SK_METHODS(Build, OnObstacleDestrioyed);
}

void ArenaNavigation::Awake() { Build(); }

bool ArenaNavigation::Build() {
    const sk::Vector2 at(transform()->position());
    sk::NavMeshBuildSettings settings;
    settings.agentRadius = agentRadius;
    settings.cellSize = cellSize;
    // The bounds are offsets: at x = 100 the defaults cover 86 to 114.
    const bool ok = sk::NavMesh::Of(world()).BuildArena(at + min, at + max, settings);
    if (!ok) sk::log::Warning("ArenaNavigation: no navigation mesh for " + gameObject()->name());
    return ok;
}

// Each call starts its own delay and its own rebuild.
void ArenaNavigation::OnObstacleDestrioyed() { StartRoutine(rebuildLater()); }

sk::Routine ArenaNavigation::rebuildLater() {
    co_await sk::Seconds(0.3f);
    Build();
}

}  // namespace game
