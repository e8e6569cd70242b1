#include "engine/render/gl_api.h"

#include <SDL2/SDL.h>

namespace sk::gl {

void AskForContext() {
    // SDL would hand the thread to the browser inside every buffer swap; the frame loop does
    // that itself, between frames (frame_loop_web.cpp), where the build can suspend.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
}

const char* const kShaderHeader = "#version 300 es\nprecision highp float;\nprecision highp int;\n";

// The page asks for a WebGL2 context; without one there is no context at all.
bool ContextSuffices(std::string&) { return true; }

}  // namespace sk::gl
