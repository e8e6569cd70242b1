#pragma once
// The on-screen joystick: a background circle and a handle on the UI canvas. Fixed stays where
// it was placed; Floating appears where the finger goes down; Dynamic also follows a finger
// that pulls past the handle range. The keyboard (WASD, arrows) and a gamepad's left stick feed
// the same output while no finger holds it.
#include "engine/core/callback_list.h"
#include "engine/core/enum_names.h"
#include "engine/core/ref.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"

namespace sk {

enum class JoystickType { Fixed, Floating, Dynamic };
enum class AxisOptions { Both, Horizontal, Vertical };

class Joystick : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
    SK_OBJECT(Joystick, Component)
public:
    JoystickType joystickType = JoystickType::Fixed;
    float handleRange = 1;   // how far the handle travels, in background radii
    float deadZone = 0;      // deflections up to this read as zero
    AxisOptions axisOptions = AxisOptions::Both;
    bool snapX = false;      // horizontal output only -1, 0 or 1
    bool snapY = false;
    float moveThreshold = 1;  // Dynamic: deflection past which the background follows
    float gamepadDeadZone = 0.15f;
    Ref<RectTransform> background;
    Ref<RectTransform> handle;

    CallbackList<> ONPointerDownEvent;
    CallbackList<> ONPointerUPEvent;

    float Horizontal() const;
    float Vertical() const;
    Vector2 Direction() const { return {Horizontal(), Vertical()}; }
    Vector2 rawInput() const { return input_; }
    bool isHeld() const { return pointer_ || keyed_; }

    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

    // Sets the output from a deflection in background radii (what a finger or a key gives),
    // through the axis options and dead zone.
    void SetDeflection(Vector2 deflection);

private:
    float snap(float value, bool horizontal) const;
    void placeHandle();
    RectTransform* area();
    Vector2 input_{0};
    bool pointer_ = false;
    bool keyed_ = false;
    Vector2 fixedPosition_{0};
};

}  // namespace sk

SK_ENUM_NAMES(sk::JoystickType, {sk::JoystickType::Fixed, "Fixed"}, {sk::JoystickType::Floating, "Floating"},
              {sk::JoystickType::Dynamic, "Dynamic"})
SK_ENUM_NAMES(sk::AxisOptions, {sk::AxisOptions::Both, "Both"}, {sk::AxisOptions::Horizontal, "Horizontal"},
              {sk::AxisOptions::Vertical, "Vertical"})
