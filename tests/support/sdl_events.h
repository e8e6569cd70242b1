#pragma once
// SDL events as a person's hand makes them, for tests that push them into SDL's queue.
#include <SDL2/SDL.h>

namespace sk::testing {

// A left mouse button going down or up (SDL_MOUSEBUTTONDOWN / UP) at window pixel x, y.
inline SDL_Event LeftButtonEvent(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

}  // namespace sk::testing
