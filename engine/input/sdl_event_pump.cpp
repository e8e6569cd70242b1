/*
 * Turns queued SDL events into calls on the input system. Mouse and touch positions are first
 * converted to drawable pixels with y up, then filtered through the set of held pointers and made
 * relative to the game screen's corner, so a press that begins on a bar beside the screen never
 * reaches the game. Poll is meant to run once per frame until the queue is empty; it also keeps
 * the open gamepad, the last stick position and the focus flag between calls.
 */
#include "engine/input/sdl_event_pump.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/input/input_system.h"

namespace sk {

namespace {

// SDL's axis range is lopsided: -32768 / 32767 is slightly below -1, so the clamp brings it back
// to exactly -1.
float stickAxis(Sint16 v) { return std::clamp(v / 32767.0f, -1.0f, 1.0f); }

SDL_Window* asWindow(void* w) { return static_cast<SDL_Window*>(w); }

}  // namespace

SdlEventPump::SdlEventPump(InputSystem& input, void* window) : input_(input), window_(window) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(asWindow(window_), &w, &h);
    // Until setScreen narrows it, the game's screen is the whole drawable surface.
    screen_ = {0, 0, w, h};
}

SdlEventPump::~SdlEventPump() {
    if (pad_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad_));
}

// Both sizes are read on each call, so a resize needs no bookkeeping. In an 800 x 600 window with
// a 1600 x 1200 drawable, the point (100, 50) becomes (200, 1100).
Vector2 SdlEventPump::fromWindow(float x, float y) const {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(asWindow(window_), &ww, &wh);
    SDL_GL_GetDrawableSize(asWindow(window_), &dw, &dh);
    // High-density displays have more drawable pixels than window points.
    const float sx = ww > 0 ? static_cast<float>(dw) / ww : 1, sy = wh > 0 ? static_cast<float>(dh) / wh : 1;
    return {x * sx, dh - y * sy};
}

Vector2 SdlEventPump::fromTouch(float x, float y) const {
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(asWindow(window_), &dw, &dh);
    // SDL gives touches as 0..1 from the top left, so no window size is needed: (0.25, 0.25) on a
    // 1600 x 1200 drawable is (400, 900).
    return {x * dw, (1 - y) * dh};
}

void SdlEventPump::pointerDown(int64_t id, Vector2 surface) {
    if (!screen_.Contains(surface.x, surface.y)) return;
    // Being in held_ is what lets later moves and the release through, even after the pointer has
    // slid off the screen.
    held_.insert(id);
    input_.FeedPointerDown(id, surface - Vector2(screen_.x, screen_.y));
}

void SdlEventPump::pointerMove(int64_t id, Vector2 surface) {
    if (held_.count(id)) input_.FeedPointerMove(id, surface - Vector2(screen_.x, screen_.y));
}

void SdlEventPump::pointerUp(int64_t id, Vector2 surface) {
    // erase returns 0 for a pointer that never went down on the screen or was dropped on focus
    // loss, so its release is not reported.
    if (held_.erase(id)) input_.FeedPointerUp(id, surface - Vector2(screen_.x, screen_.y));
}

PumpResult SdlEventPump::Poll() {
    PumpResult r;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // The quit event skips the filter, so a tool that swallows events cannot keep the window
        // from closing.
        if (filter_ && e.type != SDL_QUIT && filter_(e)) continue;
        switch (e.type) {
            case SDL_QUIT: r.quit = true; break;
            case SDL_KEYDOWN:
                // Auto-repeat is dropped, so holding a key gives one press.
                if (!e.key.repeat) input_.FeedKey(SDL_GetKeyName(e.key.keysym.sym), true);
                break;
            case SDL_KEYUP: input_.FeedKey(SDL_GetKeyName(e.key.keysym.sym), false); break;
            case SDL_MOUSEBUTTONDOWN:
                // SDL also synthesises mouse events from touches. They are ignored here because
                // the same touch arrives as a finger event and would otherwise count twice.
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    pointerDown(0, fromWindow(e.button.x, e.button.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    pointerUp(0, fromWindow(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION: {
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                const Vector2 p = fromWindow(e.motion.x, e.motion.y);
                // With the button down this is a drag of pointer 0, which pointerMove ignores if
                // the press began off the screen; it does not turn into a hover.
                if (e.motion.state & SDL_BUTTON_LMASK) pointerMove(0, p);
                else input_.FeedMouseHover(p - Vector2(screen_.x, screen_.y));
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Touch ids never collide with the mouse's finger 0.
                const int64_t id = (static_cast<int64_t>(e.tfinger.fingerId) & 0xFFFFFFFF) + 1;
                const Vector2 p = fromTouch(e.tfinger.x, e.tfinger.y);
                if (e.type == SDL_FINGERDOWN) pointerDown(id, p);
                else if (e.type == SDL_FINGERMOTION) pointerMove(id, p);
                else pointerUp(id, p);
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                // The first pad to connect is kept and later ones are ignored. Here which is a
                // device index, while in the removal event it is an instance id, hence the lookup
                // there.
                if (!pad_) pad_ = SDL_GameControllerOpen(e.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED: {
                auto* pad = static_cast<SDL_GameController*>(pad_);
                if (pad && e.cdevice.which == SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))) {
                    SDL_GameControllerClose(pad);
                    pad_ = nullptr;
                    // An unplugged pad sends no centring event, so the stick is zeroed by hand or
                    // the last push would stay on.
                    stick_ = {0, 0};
                    input_.FeedGamepadStick(stick_);
                }
                break;
            }
            case SDL_CONTROLLERAXISMOTION:
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stick_.x = stickAxis(e.caxis.value);
                // SDL's vertical axis is positive downwards; the input system wants up positive.
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stick_.y = -stickAxis(e.caxis.value);
                input_.FeedGamepadStick(stick_);
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        focused_ = false;
                        // The releases may go to another window, so all pointers are forgotten
                        // here and in the input system together. A late release then finds nothing
                        // in held_.
                        held_.clear();
                        input_.ReleaseAll();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
                    default: break;
                }
                break;
            default: break;
        }
    }
    return r;
}

}  // namespace sk
