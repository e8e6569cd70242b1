#include "engine/render/gl_shaders.h"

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

// The far and near points under a pixel are linear across the screen: the corners give them.
const char* const kSkyVertex = R"(#version 330 core
uniform mat4 uInverseViewProjection;
out vec4 vFar;
out vec4 vNear;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vFar = uInverseViewProjection * vec4(p, 1.0, 1.0);
    vNear = uInverseViewProjection * vec4(p, -1.0, 1.0);
    gl_Position = vec4(p, 1.0, 1.0);
})";

const char* const kSkyFragment = R"(#version 330 core
in vec4 vFar;
in vec4 vNear;
uniform vec3 uTop;
uniform vec3 uBottom;
out vec4 fragColor;
void main() {
    vec3 dir = normalize(vFar.xyz / vFar.w - vNear.xyz / vNear.w);
    float t = clamp(dir.y * 0.5 + 0.5, 0.0, 1.0);
    fragColor = vec4(mix(uBottom, uTop, t), 1.0);
})";

const char* const kBillboardVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
})";

const char* const kBillboardFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float r = length(vUv * 2.0 - 1.0);
    float a = 1.0 - smoothstep(0.45, 1.0, r);
    if (a <= 0.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * a);
})";

const char* const kOverlayVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
uniform vec2 uScreen;
out vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
})";

const char* const kOverlayFragment = R"(#version 330 core
in vec2 vUv;
uniform vec4 uColor;
uniform vec2 uSize;
uniform int uShape;
uniform float uRadius;
uniform int uFill;
uniform float uFillAmount;
uniform int uFillOrigin;
uniform int uClockwise;
uniform int uTextured;
uniform int uFlipY;
uniform sampler2D uTexture;
out vec4 fragColor;
const float PI = 3.14159265;
void main() {
    float alpha = 1.0;
    vec2 p = vUv * uSize;
    if (uShape == 1) {
        float r = min(uRadius, 0.5 * min(uSize.x, uSize.y));
        vec2 q = abs(p - 0.5 * uSize) - (0.5 * uSize - vec2(r));
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
        alpha = clamp(0.5 - d, 0.0, 1.0);
    } else if (uShape == 2) {
        vec2 e = vUv * 2.0 - 1.0;
        float d = (length(e) - 1.0) * 0.5 * min(uSize.x, uSize.y);
        alpha = clamp(0.5 - d, 0.0, 1.0);
    }
    if (uFill == 1) {
        if ((uFillOrigin == 0 && vUv.x > uFillAmount) || (uFillOrigin != 0 && vUv.x < 1.0 - uFillAmount)) discard;
    } else if (uFill == 2) {
        if ((uFillOrigin == 0 && vUv.y > uFillAmount) || (uFillOrigin != 0 && vUv.y < 1.0 - uFillAmount)) discard;
    } else if (uFill == 3) {
        vec2 e = vUv * 2.0 - 1.0;
        float start = (uFillOrigin == 0) ? -0.5 * PI : (uFillOrigin == 1) ? 0.0 : (uFillOrigin == 2) ? 0.5 * PI : PI;
        float a = atan(e.y, e.x);
        float swept = (uClockwise != 0) ? start - a : a - start;
        swept = mod(swept, 2.0 * PI);
        if (swept > uFillAmount * 2.0 * PI) discard;
    }
    vec4 c = uColor;
    if (uTextured != 0) c *= texture(uTexture, vec2(vUv.x, uFlipY != 0 ? 1.0 - vUv.y : vUv.y));
    c.a *= alpha;
    if (c.a <= 0.0) discard;
    fragColor = c;
})";

namespace {

GLuint compileShader(GLenum kind, const char* source, std::string& error) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader does not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GLuint LinkProgram(const char* vertex, const char* fragment, std::string& error) {
    GLuint vs = compileShader(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    GLuint fs = compileShader(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shaders do not link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace sk::gl
