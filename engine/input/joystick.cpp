/*
 * Turns a finger, the keyboard or a gamepad stick into one deflection and shows it by moving a
 * handle over a background. Pointer events and Update both go through SetDeflection, which stores
 * input_; Horizontal and Vertical read it back, snapped if asked. pointer_ and keyed_ record what
 * holds the stick, and a finger takes precedence. Start has to run before a floating stick is
 * released, since it saves the position that the release restores.
 */
#include "engine/input/joystick.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/input/input_system.h"

namespace sk {

namespace {
float sign(float v) { return v > 0 ? 1.0f : -1.0f; }
}  // namespace

RectTransform* Joystick::area() { return GetComponent<RectTransform>(); }

// Turns a nonzero axis value into -1, 0 or 1. The angle is measured from straight up: (0.3, 0.9)
// lies about 18 degrees off, so horizontal reads 0 and vertical 1, while (0.5, 0.5) at 45 degrees
// gives 1 on both. The zero test also keeps the length divided by below from being zero.
float Joystick::snap(float value, bool horizontal) const {
    if (value == 0) return 0;
    if (axisOptions != AxisOptions::Both) return sign(value);
    // Within 22.5 degrees of an axis the other axis reads zero; elsewhere both read full.
    const float angle = glm::degrees(std::acos(std::clamp(input_.y / glm::length(input_), -1.0f, 1.0f)));
    if (horizontal) return (angle < 22.5f || angle > 157.5f) ? 0 : sign(value);
    return (angle > 67.5f && angle < 112.5f) ? 0 : sign(value);
}

float Joystick::Horizontal() const { return snapX ? snap(input_.x, true) : input_.x; }
float Joystick::Vertical() const { return snapY ? snap(input_.y, false) : input_.y; }

// The axis options come first, so the dead zone and the length limit see just the axis in use: (3,
// 4) becomes (0.6, 0.8) with both axes but (1, 0) when horizontal.
void Joystick::SetDeflection(Vector2 d) {
    if (axisOptions == AxisOptions::Horizontal) d.y = 0;
    if (axisOptions == AxisOptions::Vertical) d.x = 0;
    const float magnitude = glm::length(d);
    if (magnitude > deadZone) input_ = magnitude > 1 ? d / magnitude : d;
    else input_ = {0, 0};
    placeHandle();
}

void Joystick::placeHandle() {
    RectTransform* bg = background.get();
    RectTransform* h = handle.get();
    if (!bg || !h) return;
    const Vector2 radius = bg->rect().size() * 0.5f;
    h->setAnchoredPosition(input_ * radius * handleRange);
}

void Joystick::Start() {
    if (RectTransform* bg = background.get()) {
        fixedPosition_ = bg->anchoredPosition();
        if (joystickType != JoystickType::Fixed) bg->gameObject()->SetActive(false);
    }
}

void Joystick::OnPointerDown(const PointerEventData& e) {
    keyed_ = false;
    pointer_ = true;
    RectTransform* bg = background.get();
    if (bg && joystickType != JoystickType::Fixed) {
        // Centre the background under the finger.
        RectTransform* parent = bg->parentRect();
        Vector2 local;
        if (parent && parent->ScreenPointToLocalPoint(e.position, local)) {
            // Zeroing the anchored position first makes localPosition give the anchor's own offset
            // in the parent, which is then taken off the finger's point.
            bg->setAnchoredPosition({0, 0});
            const Vector3 at = bg->transform()->localPosition();
            bg->setAnchoredPosition(Vector2(local.x - at.x, local.y - at.y));
        }
        bg->gameObject()->SetActive(true);
    }
    // Runs before the event so that listeners already read the new deflection.
    OnDrag(e);
    ONPointerDownEvent.Invoke();
}

void Joystick::OnDrag(const PointerEventData& e) {
    RectTransform* bg = background.get();
    if (!bg) bg = area();
    if (!bg) return;
    const Transform* t = bg->transform();
    const Vector3 centre = t->position();
    const Vector2 radius = bg->rect().size() * 0.5f * Vector2(t->lossyScale());
    if (radius.x <= 0 || radius.y <= 0) return;
    const Vector2 d = (e.position - Vector2(centre)) / radius;
    // With a threshold of 1 and d = (1.5, 0), pull is (0.5, 0), so a background 200 units wide
    // moves 50.
    if (joystickType == JoystickType::Dynamic && glm::length(d) > moveThreshold) {
        // The background follows the finger, keeping the handle at the threshold.
        const Vector2 pull = glm::normalize(d) * (glm::length(d) - moveThreshold);
        const Vector2 local = pull * bg->rect().size() * 0.5f;
        bg->setAnchoredPosition(bg->anchoredPosition() + local);
    }
    SetDeflection(d);
}

void Joystick::OnPointerUp(const PointerEventData&) {
    pointer_ = false;
    input_ = {0, 0};
    placeHandle();
    if (RectTransform* bg = background.get(); bg && joystickType != JoystickType::Fixed) {
        bg->setAnchoredPosition(fixedPosition_);
        bg->gameObject()->SetActive(false);
    }
    ONPointerUPEvent.Invoke();
}

void Joystick::Update() {
    if (pointer_) return;
    InputSystem* in = InputSystem::Find(world());
    if (!in) return;
    Vector2 v = in->KeyboardStick();
    if (v == Vector2(0, 0)) {
        const Vector2 pad = in->gamepadStick();
        if (glm::length(pad) > gamepadDeadZone) v = pad;
    }
    const bool active = v != Vector2(0, 0);
    if (active) {
        // Keys and sticks press the joystick as a finger would, so the game starts from them too.
        const bool first = !keyed_;
        keyed_ = true;
        SetDeflection(v);
        if (first) ONPointerDownEvent.Invoke();
    } else if (keyed_) {
        keyed_ = false;
        input_ = {0, 0};
        placeHandle();
        ONPointerUPEvent.Invoke();
    }
}

// If pointer_ stayed true, Update would return at once after re-enabling and ignore keys until
// another finger was lifted.
void Joystick::OnDisable() {
    pointer_ = keyed_ = false;
    input_ = {0, 0};
}

SK_REFLECT(Joystick) {
    SK_FIELDS(joystickType, handleRange, deadZone, axisOptions, snapX, snapY, moveThreshold, gamepadDeadZone,
              background, handle);
}

}  // namespace sk
