#pragma once
// Private to engine/render: the renderer's GLSL 3.30 programs and how they are built. Needs a
// current GL context.
#include "engine/render/gl_api.h"

#include <string>

namespace sk::gl {

// Lit, shaded meshes: one directional light, ambient, a highlight and a rim.
extern const char* const kLitVertex;
extern const char* const kLitFragment;
// A full-screen triangle with the sky's gradient, drawn behind everything.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
// Soft round particles facing the camera, covering or adding light, all systems in one draw.
extern const char* const kBillboardVertex;
extern const char* const kBillboardFragment;
// The UI overlay: rectangles, rounded rectangles and ellipses, fills, textures; shapes and
// colours per vertex, so quads in a row share a draw.
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;

// The linked program, or 0 with the compiler's or linker's message in error.
GLuint LinkProgram(const char* vertex, const char* fragment, std::string& error);

}  // namespace sk::gl
