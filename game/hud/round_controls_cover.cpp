#include "game/hud/round_controls_cover.h"

#include "engine/core/game_object.h"
#include "engine/core/type_builder.h"
#include "engine/ui/canvas_group.h"
#include "game/economy/screen_panel.h"

namespace game {

SK_REFLECT(RoundControlsCover) { SK_FIELDS(controls, covers, screens); }

bool RoundControlsCover::covered() const {
    for (const auto& cover : covers)
        if (cover && cover->activeInHierarchy()) return true;
    for (const auto& screen : screens)
        if (screen && screen->isOpen()) return true;
    return false;
}

void RoundControlsCover::Start() { apply(); }

// Late, so a panel opened by this frame's events never shares a drawn frame with the controls.
void RoundControlsCover::LateUpdate() { apply(); }

void RoundControlsCover::apply() {
    const bool show = !covered();
    for (auto& group : controls)
        if (group) group->visible = show;
}

}  // namespace game
