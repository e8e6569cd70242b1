#include "engine/render/gl_shaders.h"

namespace sk::gl {

const char* const kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    gl_Position = uViewProjection * world;
})";

const char* const kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uSpecular;
uniform float uRim;
uniform int uUnlit;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
out vec4 fragColor;
void main() {
    if (uUnlit != 0) { fragColor = uColor; return; }
    vec3 n = normalize(vNormal);
    vec3 toLight = -normalize(uLightDirection);
    vec3 toEye = normalize(uCameraPosition - vWorld);
    float diffuse = max(dot(n, toLight), 0.0);
    float highlight = pow(max(dot(n, normalize(toLight + toEye)), 0.0), 24.0) * step(0.0, dot(n, toLight));
    float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0);
    vec3 lit = uColor.rgb * (uAmbient + uLightColor * diffuse) + uLightColor * highlight * uSpecular
             + (uAmbient + uLightColor) * rim * uRim * 0.5 + uEmission;
    fragColor = vec4(lit, uColor.a);
})";

const char* const kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
})";

const char* const kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uTop;
uniform vec3 uBottom;
out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec4 near = uInverseViewProjection * vec4(vNdc, -1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - near.xyz / near.w);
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
