#pragma once
// Keeps a canvas element over a point of the world (a fighter's body and an offset above it), as
// the main camera shows it: the player's mark rides over the player's fighter this way.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace sk {
class Camera;
class Transform;
}  // namespace sk

namespace game {

class FollowOnScreen : public sk::Component {
    SK_OBJECT(FollowOnScreen, sk::Component)
public:
    sk::Ref<sk::Transform> target;
    sk::Vector3 worldOffset{0, 2, 0};
    // Canvas units kept from the screen's sides and top, so a fighter at the edge keeps its
    // mark whole (the mark slides along the edge rather than leaving it).
    float edgeMargin = 0;

    void LateUpdate() override;

private:
    sk::Ref<sk::Camera> camera_;
};

}  // namespace game
