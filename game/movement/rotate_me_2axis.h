#pragma once
// Turns an object about two axes as a finger drags, smoothed, for menus and showcases.
#include "engine/core/callback_list.h"
#include "engine/core/component.h"

namespace sk {
struct Finger;
}

namespace game {

class RotateMe2Axis : public sk::Component {
    SK_OBJECT(RotateMe2Axis, sk::Component)
public:
    bool onOff = true;
    bool invertAxis = false;
    bool DualJoystic = false;
    float rotationSmooth = 10;
    float rotationSensitivity = 0.2f;

    void TurnOn() { onOff = true; }
    void Rotate(sk::Finger& finger);
    float xRot() const { return xRot_; }
    float yRot() const { return yRot_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    float xRot_ = 0, yRot_ = 0;
    sk::CallbackId subscription_ = 0;
};

class rotateBackAndForth : public sk::Component {
    SK_OBJECT(rotateBackAndForth, sk::Component)
public:
    float speed = 4;         // radians of phase per second
    float maxRotation = 25;  // degrees

    void FixedUpdate() override;
};

class rotateCoin : public sk::Component {
    SK_OBJECT(rotateCoin, sk::Component)
public:
    void FixedUpdate() override;
};

}  // namespace game
