#pragma once
// Private to engine/render: the OpenGL functions, and what differs between the platforms
// that provide them: OpenGL 3.3 core on the desktop (loaded by libepoxy), WebGL2 (OpenGL ES
// 3.0) in the browser.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <string>

namespace sk::gl {

// The shaders are written in GLSL 3.30; each is compiled with this in place of its
// "#version" line: the platform's language version and, on ES, its default precisions.
extern const char* const kShaderHeader;

// Asks the window system for the platform's context (before the window is made).
void AskForContext();

// Whether the current context can run the renderer; if not, why not.
bool ContextSuffices(std::string& why);

}  // namespace sk::gl
