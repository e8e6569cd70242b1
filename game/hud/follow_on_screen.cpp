/*
 * Projects a world point through the main camera after the frame's updates and puts this element
 * there, held inside the screen's sides and top when edgeMargin is set.
 */
#include "game/hud/follow_on_screen.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

namespace game {

SK_REFLECT(FollowOnScreen) { SK_FIELDS(target, worldOffset, edgeMargin); }

void FollowOnScreen::LateUpdate() {
    if (!camera_) camera_ = sk::Camera::main();
    if (!camera_ || !target) return;
    sk::Vector3 s = camera_->WorldToScreenPoint(target->position() + worldOffset);
    if (edgeMargin > 0) {
        const sk::Canvas* canvas = GetComponentInParent<sk::Canvas>();
        // Canvas units to pixels: a margin of 50 at scale 2 is 100.
        const float margin = edgeMargin * (canvas ? canvas->scaleFactor() : 1.0f);
        const float width = static_cast<float>(camera_->pixelWidth()), height = static_cast<float>(camera_->pixelHeight());
        // The guard keeps clamp's lower bound below its upper one, which clamp requires.
        if (width > 2 * margin) s.x = std::clamp(s.x, margin, width - margin);
        if (height > margin) s.y = std::min(s.y, height - margin);
    }
    transform()->setPosition({s.x, s.y, 0});
}

}  // namespace game
