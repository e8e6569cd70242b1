#pragma once
// The screen shapes the game is laid out for: portrait phones from 9:16 to the tallest (9:21).
// A wider window (landscape, a desktop's full screen) shows the game between bars at the
// sides, a taller one between bars at the top and bottom, so the whole arena and the joystick
// stay in view.
#include "engine/render/render_system.h"

namespace skyknock {

constexpr float kWidestAspect = 9.0f / 16.0f;
constexpr float kTallestAspect = 9.0f / 21.0f;

inline sk::ScreenRect FitGameScreen(int surfaceWidth, int surfaceHeight) {
    return sk::FitScreen(surfaceWidth, surfaceHeight, kTallestAspect, kWidestAspect);
}

}  // namespace skyknock
