/*
 * Holds the GLSL sources as vertex and fragment pairs, and turns a pair into a linked program.
 * LinkProgram sends each source through compileShader, which swaps its version line for
 * kShaderHeader, then joins the two stages. The stages of a pair meet by name, so an "out" in a
 * vertex shader and the "in" that reads it must change together, type and "flat" included. Vertex
 * attribute locations are written in the sources and nothing rebinds them before linking, so
 * vertex buffers have to be laid out to match. A failure in either stage or in the link comes back
 * as 0 with the log in error.
 */
#include "engine/render/gl_shaders.h"

#include <algorithm>
#include <string_view>

namespace sk::gl {

// One draw per mesh: each instance brings its own transform and look.
const char* const kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 iModel;
layout(location = 6) in mat3 iNormalMatrix;
layout(location = 9) in vec4 iColor;
layout(location = 10) in vec4 iEmissionSpecular;
layout(location = 11) in vec2 iRimUnlit;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
flat out vec4 vColor;
flat out vec4 vEmissionSpecular;
flat out vec2 vRimUnlit;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = iNormalMatrix * aNormal;
    vColor = iColor;
    vEmissionSpecular = iEmissionSpecular;
    vRimUnlit = iRimUnlit;
    gl_Position = uViewProjection * world;
})";

// Unlit instances return their plain colour at once, so emission, highlight and rim don't reach
// them. The normal is normalised again because interpolating between vertices shortens it. The
// highlight is h to the 24th power (h8 cubed): h = 0.9 leaves about 0.08. The step() removes it
// from faces turned away from the light, where the half vector could still give a large h. At a
// silhouette edge is 1, so a rim strength of 0.15 adds 0.075 of the ambient plus light colour.
const char* const kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
flat in vec4 vColor;
flat in vec4 vEmissionSpecular;
flat in vec2 vRimUnlit;
uniform vec3 uToLight;  // normalised
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
out vec4 fragColor;
void main() {
    if (vRimUnlit.y != 0.0) { fragColor = vColor; return; }
    vec3 n = normalize(vNormal);
    vec3 toLight = uToLight;
    vec3 toEye = normalize(uCameraPosition - vWorld);
    float diffuse = max(dot(n, toLight), 0.0);
    // Powers by multiplying: the software rasteriser pays dearly for pow.
    float h = max(dot(n, normalize(toLight + toEye)), 0.0);
    float h2 = h * h, h8 = h2 * h2 * h2 * h2;
    float highlight = h8 * h8 * h8 * step(0.0, dot(n, toLight));
    float edge = 1.0 - max(dot(n, toEye), 0.0);
    float rim = edge * edge * edge;
    vec3 lit = vColor.rgb * (uAmbient + uLightColor * diffuse) + uLightColor * highlight * vEmissionSpecular.w
             + (uAmbient + uLightColor) * rim * vRimUnlit.x * 0.5 + vEmissionSpecular.rgb;
    fragColor = vec4(lit, vColor.a);
})";

// The ray under a pixel runs from its near point to its far one. Unprojected, both keep the same
// w across the screen (it depends on the depth only), so the ray is linear across the screen
// and the corners give it.
const char* const kSkyVertex = R"(#version 330 core
uniform mat4 uInverseViewProjection;
out vec3 vRay;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vec4 far = uInverseViewProjection * vec4(p, 1.0, 1.0);
    vec4 near = uInverseViewProjection * vec4(p, -1.0, 1.0);
    vRay = far.xyz / far.w - near.xyz / near.w;
    gl_Position = vec4(p, 1.0, 1.0);
})";

// The ray's length varies across the screen, so it is normalised per pixel before its height picks
// the blend: straight up gives t = 1 (uTop), level gives 0.5 (an even mix), straight down gives 0
// (uBottom).
const char* const kSkyFragment = R"(#version 330 core
in vec3 vRay;
uniform vec3 uTop;
uniform vec3 uBottom;
out vec4 fragColor;
void main() {
    vec3 dir = normalize(vRay);
    float t = clamp(dir.y * 0.5 + 0.5, 0.0, 1.0);
    fragColor = vec4(mix(uBottom, uTop, t), 1.0);
})";

// Particles of every system in one draw: colours come premultiplied out of the shader, and
// each particle either covers what is behind it (vKeep 1) or adds light to it (vKeep 0).
const char* const kBillboardVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aKeep;
uniform mat4 uViewProjection;
out vec2 vUv;
flat out vec4 vColor;
flat out float vKeep;
void main() {
    vUv = aUv;
    vColor = aColor;
    vKeep = aKeep;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
})";

// r is 0 at the centre and 1 where the disc touches the quad's sides, so the corners (up to 1.41)
// are discarded. Opacity is full up to 0.45 and fades smoothly to nothing at 1; r = 0.725 gives
// half. The output suits a blend of source plus destination times (1 - alpha): at the centre a
// colour alpha of 0.5 halves the background with vKeep 1, while vKeep 0 writes alpha 0 and leaves
// the background whole under the added light.
const char* const kBillboardFragment = R"(#version 330 core
in vec2 vUv;
flat in vec4 vColor;
flat in float vKeep;
out vec4 fragColor;
void main() {
    float r = length(vUv * 2.0 - 1.0);
    float a = 1.0 - smoothstep(0.45, 1.0, r);
    if (a <= 0.0) discard;
    a *= vColor.a;
    fragColor = vec4(vColor.rgb * a, a * vKeep);
})";

// The whole canvas in few draws: every quad brings its own shape, fill and colour, and its
// place in the texture bound for the batch.
const char* const kOverlayVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aTexCoord;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aSizeRadiusFill;
layout(location = 5) in uvec4 aMode;
uniform vec2 uScreen;
out vec2 vUv;
out vec2 vTexCoord;
flat out vec4 vColor;
flat out vec4 vSizeRadiusFill;
flat out uvec4 vMode;
void main() {
    vUv = aUv;
    vTexCoord = aTexCoord;
    vColor = aColor;
    vSizeRadiusFill = aSizeRadiusFill;
    vMode = aMode;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
})";

// vMode: shape (0 rectangle, 1 rounded, 2 ellipse), fill (0 none, 1 horizontal, 2 vertical,
// 3 radial), fill origin, and flags (1 clockwise, 2 textured).
const char* const kOverlayFragment = R"(#version 330 core
in vec2 vUv;
in vec2 vTexCoord;
flat in vec4 vColor;
flat in vec4 vSizeRadiusFill;
flat in uvec4 vMode;
uniform sampler2D uTexture;
out vec4 fragColor;
const float PI = 3.14159265;
void main() {
    vec2 size = vSizeRadiusFill.xy;
    float fillAmount = vSizeRadiusFill.w;
    uint shape = vMode.x, fill = vMode.y, origin = vMode.z;
    float alpha = 1.0;
    vec2 p = vUv * size;
    if (shape == 1u) {
        float r = min(vSizeRadiusFill.z, 0.5 * min(size.x, size.y));
        vec2 q = abs(p - 0.5 * size) - (0.5 * size - vec2(r));
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
        alpha = clamp(0.5 - d, 0.0, 1.0);
    } else if (shape == 2u) {
        vec2 e = vUv * 2.0 - 1.0;
        float d = (length(e) - 1.0) * 0.5 * min(size.x, size.y);
        alpha = clamp(0.5 - d, 0.0, 1.0);
    }
    if (fill == 1u) {
        if ((origin == 0u && vUv.x > fillAmount) || (origin != 0u && vUv.x < 1.0 - fillAmount)) discard;
    } else if (fill == 2u) {
        if ((origin == 0u && vUv.y > fillAmount) || (origin != 0u && vUv.y < 1.0 - fillAmount)) discard;
    } else if (fill == 3u) {
        vec2 e = vUv * 2.0 - 1.0;
        float start = (origin == 0u) ? -0.5 * PI : (origin == 1u) ? 0.0 : (origin == 2u) ? 0.5 * PI : PI;
        float a = atan(e.y, e.x);
        float swept = ((vMode.w & 1u) != 0u) ? start - a : a - start;
        swept = mod(swept, 2.0 * PI);
        if (swept > fillAmount * 2.0 * PI) discard;
    }
    vec4 c = vColor;
    if ((vMode.w & 2u) != 0u) c *= texture(uTexture, vTexCoord);
    c.a *= alpha;
    if (c.a <= 0.0) discard;
    fragColor = c;
})";

namespace {

// Gives back a shader object that the caller must delete, or 0 after writing the log to error; on
// success error is left untouched.
GLuint compileShader(GLenum kind, const char* source, std::string& error) {
    // The platform's header replaces the source's own "#version" line.
    std::string_view body = source;
    // GLSL wants "#version" ahead of everything else, so the source's own can't stay behind the
    // header. For "#version 330 core" the newline is at index 17 and 18 characters go. Without a
    // newline, find gives npos, adding 1 wraps to 0, and nothing is removed.
    if (body.starts_with("#version")) body.remove_prefix(std::min(body.size(), body.find('\n') + 1));
    const char* parts[] = {kShaderHeader, body.data()};
    // A length of -1 tells GL the string is null-terminated; the body passes its length
    // explicitly.
    const GLint lengths[] = {-1, static_cast<GLint>(body.size())};
    GLuint s = glCreateShader(kind);
    // GL copies the text here, so the local arrays needn't outlive the call.
    glShaderSource(s, 2, parts, lengths);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // A longer log is cut to fit, terminator included.
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader does not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

// The vertex stage is compiled first, so when both are broken only its message is reported. The
// caller owns the returned program.
GLuint LinkProgram(const char* vertex, const char* fragment, std::string& error) {
    GLuint vs = compileShader(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    GLuint fs = compileShader(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        // The vertex shader has already compiled by now and would leak if only the failed stage
        // were cleaned up.
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Deleting an attached shader only marks it; GL frees it once the program goes. Doing this
    // before the status check covers both the success and the failure path.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shaders do not link: ") + log;
        // This also lets go of the two shaders marked for deletion above.
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace sk::gl
