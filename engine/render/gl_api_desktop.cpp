/*
 * Requests an OpenGL 3.3 core context through SDL, then checks what the current context really
 * offers.
 */
#include "engine/render/gl_api.h"

#include <SDL2/SDL.h>

namespace sk::gl {

void AskForContext() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
}

const char* const kShaderHeader = "#version 330 core\n";

bool ContextSuffices(std::string& why) {
    // Needs a current context; the version comes as major * 10 + minor, so 3.2 gives 32, fails and
    // is split back into "3.2".
    const int version = epoxy_gl_version();
    if (version >= 33) return true;
    why = "OpenGL 3.3 is needed, the context offers " + std::to_string(version / 10) + "." +
          std::to_string(version % 10);
    return false;
}

}  // namespace sk::gl
