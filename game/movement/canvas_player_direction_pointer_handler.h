#pragma once
// The HUD arrow at the player's head: points the way the joystick is pushed and grows with the
// push, shrinking to nothing when the joystick is let go.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace sk {
class Camera;
class Joystick;
class RectTransform;
}  // namespace sk

namespace game {

class CanvasPlayerDirectionPointerHandler : public sk::Component {
    SK_OBJECT(CanvasPlayerDirectionPointerHandler, sk::Component)
public:
    sk::Ref<sk::RectTransform> pointerRotationCenter;

    sk::Transform* player() const { return player_.get(); }
    sk::Transform* pointer() const { return pointerItself_.get(); }

    void Start() override;
    void LateUpdate() override;

private:
    bool findPlayerHead();

    sk::Ref<sk::Camera> camMain_;
    sk::Ref<sk::Transform> player_;
    sk::Ref<sk::Joystick> joystick_;
    sk::Ref<sk::Transform> pointerItself_;
};

}  // namespace game
