#pragma once
// The desktop's input source: drains SDL's event queue into the input system (the mouse and
// touches as fingers, keys, the first gamepad's left stick) and tells the frame loop what it
// must act on. A phone port puts its own touch source in place of this one.
#include <cstdint>
#include <functional>
#include <set>

#include "engine/core/math.h"
#include "engine/render/render_system.h"

union SDL_Event;

namespace sk {

class InputSystem;

struct PumpResult {
    bool quit = false;  // the window was closed (Escape goes to the UI first: InputSystem::quitRequested)
};

class SdlEventPump {
public:
    // window: the SDL_Window the events come from. The input system must outlive the pump.
    SdlEventPump(InputSystem& input, void* window);
    ~SdlEventPump();
    SdlEventPump(const SdlEventPump&) = delete;
    SdlEventPump& operator=(const SdlEventPump&) = delete;

    // Where the game's screen lies on the drawable surface; pointers are measured from its
    // corner, and a finger that goes down outside it (on a bar) is not the game's.
    void setScreen(const ScreenRect& screen) { screen_ = screen; }

    PumpResult Poll();
    bool focused() const { return focused_; }

    // Sees each event before the game does; an event it returns true for is its own and goes
    // no further (a desktop tool over the window: the inspector).
    void setFilter(std::function<bool(const SDL_Event&)> filter) { filter_ = std::move(filter); }
    // A point of the window (SDL's window coordinates, y down) on the game's screen: pixels
    // from the screen's bottom-left corner, as fingers are measured.
    Vector2 toScreen(float windowX, float windowY) const {
        return fromWindow(windowX, windowY) - Vector2(screen_.x, screen_.y);
    }

private:
    Vector2 fromWindow(float x, float y) const;  // window points, y down, to screen pixels, y up
    Vector2 fromTouch(float x, float y) const;   // normalised window position
    void pointerDown(int64_t id, Vector2 surface);
    void pointerMove(int64_t id, Vector2 surface);
    void pointerUp(int64_t id, Vector2 surface);

    InputSystem& input_;
    void* window_;
    void* pad_ = nullptr;
    Vector2 stick_{0, 0};
    ScreenRect screen_;
    std::set<int64_t> held_;  // pointers that went down on the screen
    bool focused_ = true;
    std::function<bool(const SDL_Event&)> filter_;
};

}  // namespace sk
