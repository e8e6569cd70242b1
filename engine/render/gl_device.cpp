#include "engine/render/gl_device.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace sk {

// GPU copies of textures and targets. They may outlive the device (assets live as long as the
// world); then there is no context left to delete them in and they are simply forgotten.
struct GpuHandle {
    std::weak_ptr<char> device;
    GLuint texture = 0, framebuffer = 0, depth = 0;
    int width = 0, height = 0, depthBits = 0;
    uint64_t version = 0;
    ~GpuHandle() {
        if (device.expired()) return;
        if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
        if (depth) glDeleteRenderbuffers(1, &depth);
        if (texture) glDeleteTextures(1, &texture);
    }
};

namespace {

constexpr float kPi = 3.14159265358979f;

const char* kLitVertex = R"(#version 330 core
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

const char* kLitFragment = R"(#version 330 core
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

const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
})";

const char* kSkyFragment = R"(#version 330 core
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

const char* kBillboardVertex = R"(#version 330 core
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

const char* kBillboardFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float r = length(vUv * 2.0 - 1.0);
    float a = 1.0 - smoothstep(0.45, 1.0, r);
    if (a <= 0.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * a);
})";

const char* kOverlayVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
uniform vec2 uScreen;
out vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
})";

const char* kOverlayFragment = R"(#version 330 core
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

GLuint compile(GLenum kind, const char* source, std::string& error) {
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

GLuint link(const char* vertex, const char* fragment, std::string& error) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, error);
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

struct Vertex {
    Vector3 position, normal;
};

void addTriangle(std::vector<Vertex>& out, Vector3 a, Vector3 b, Vector3 c, Vector3 na, Vector3 nb, Vector3 nc) {
    out.push_back({a, na});
    out.push_back({b, nb});
    out.push_back({c, nc});
}

// Triangles wind counter-clockwise seen from outside (normal = (b - a) x (c - a)).
std::vector<Vertex> boxMesh() {
    std::vector<Vertex> v;
    const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a)
        for (float sign : {1.0f, -1.0f}) {
            const Vector3 n = axes[a] * sign;
            const Vector3 u = axes[(a + 1) % 3] * sign, w = axes[(a + 2) % 3];
            const Vector3 c = n * 0.5f;
            const Vector3 p0 = c - u * 0.5f - w * 0.5f, p1 = c + u * 0.5f - w * 0.5f, p2 = c + u * 0.5f + w * 0.5f,
                          p3 = c - u * 0.5f + w * 0.5f;
            // u x w = sign * n_axis x ... keep the winding outward whatever the sign.
            if (glm::dot(glm::cross(p1 - p0, p2 - p0), n) > 0) {
                addTriangle(v, p0, p1, p2, n, n, n);
                addTriangle(v, p0, p2, p3, n, n, n);
            } else {
                addTriangle(v, p0, p2, p1, n, n, n);
                addTriangle(v, p0, p3, p2, n, n, n);
            }
        }
    return v;
}

// A surface of revolution about Y from a profile of (radius, y, normal radius, normal y) rings.
std::vector<Vertex> lathe(const std::vector<Vector4>& profile, int segments) {
    std::vector<Vertex> v;
    auto at = [&](const Vector4& ring, float angle, bool normal) {
        const float c = std::cos(angle), s = std::sin(angle);
        return normal ? Vector3(ring.z * c, ring.w, ring.z * s) : Vector3(ring.x * c, ring.y, ring.x * s);
    };
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
        const Vector4 &lo = profile[i], &hi = profile[i + 1];
        for (int k = 0; k < segments; ++k) {
            const float a0 = 2 * kPi * k / segments, a1 = 2 * kPi * (k + 1) / segments;
            const Vector3 p00 = at(lo, a0, false), p01 = at(lo, a1, false), p10 = at(hi, a0, false),
                          p11 = at(hi, a1, false);
            const Vector3 n00 = glm::normalize(at(lo, a0, true)), n01 = glm::normalize(at(lo, a1, true)),
                          n10 = glm::normalize(at(hi, a0, true)), n11 = glm::normalize(at(hi, a1, true));
            // With the angle running from +X towards +Z and y rising, (p01 - p00) x (p10 - p00)
            // points inward, so the order below winds outward.
            if (glm::length(p10 - p11) > 1e-6f) addTriangle(v, p00, p10, p11, n00, n10, n11);
            if (glm::length(p00 - p01) > 1e-6f) addTriangle(v, p00, p11, p01, n00, n11, n01);
        }
    }
    return v;
}

std::vector<Vertex> sphereMesh() {
    std::vector<Vector4> profile;
    const int rings = 16;
    for (int i = 0; i <= rings; ++i) {
        const float phi = -kPi / 2 + kPi * i / rings;
        profile.push_back({0.5f * std::cos(phi), 0.5f * std::sin(phi), std::cos(phi), std::sin(phi)});
    }
    return lathe(profile, 24);
}

std::vector<Vertex> capsuleMesh(float height) {
    const float half = std::max(0.0f, height - 1) * 0.5f;
    std::vector<Vector4> profile;
    const int capRings = 8;
    for (int i = 0; i <= capRings; ++i) {
        const float phi = -kPi / 2 + (kPi / 2) * i / capRings;
        profile.push_back({0.5f * std::cos(phi), -half + 0.5f * std::sin(phi), std::cos(phi), std::sin(phi)});
    }
    for (int i = 0; i <= capRings; ++i) {
        const float phi = (kPi / 2) * i / capRings;
        profile.push_back({0.5f * std::cos(phi), half + 0.5f * std::sin(phi), std::cos(phi), std::sin(phi)});
    }
    return lathe(profile, 20);
}

std::vector<Vertex> cylinderMesh() {
    // Caps have their own rings so their normals stay flat.
    const std::vector<Vector4> profile = {{0, -0.5f, 0, -1},   {0.5f, -0.5f, 0, -1}, {0.5f, -0.5f, 1, 0},
                                          {0.5f, 0.5f, 1, 0},   {0.5f, 0.5f, 0, 1},   {0, 0.5f, 0, 1}};
    std::vector<Vertex> v;
    for (size_t i = 0; i + 1 < profile.size(); i += 1) {
        if (i == 1 || i == 3) continue;  // the seams between cap and side
        auto part = lathe({profile[i], profile[i + 1]}, 24);
        v.insert(v.end(), part.begin(), part.end());
    }
    return v;
}

std::vector<Vertex> quadMesh() {
    std::vector<Vertex> v;
    const Vector3 n{0, 0, -1};
    const Vector3 a{-0.5f, -0.5f, 0}, b{0.5f, -0.5f, 0}, c{0.5f, 0.5f, 0}, d{-0.5f, 0.5f, 0};
    // Facing -Z: (b - a) x (c - a) must point to -Z.
    addTriangle(v, a, c, b, n, n, n);
    addTriangle(v, a, d, c, n, n, n);
    return v;
}

struct Mesh {
    GLuint vao = 0, vbo = 0;
    GLsizei count = 0;
};

Mesh upload(const std::vector<Vertex>& vertices) {
    Mesh m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, vertices.size() * sizeof(Vertex), vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(sizeof(Vector3)));
    glBindVertexArray(0);
    m.count = static_cast<GLsizei>(vertices.size());
    return m;
}

}  // namespace

struct GlDevice::Impl {
    std::shared_ptr<char> alive = std::make_shared<char>(0);
    GLuint lit = 0, sky = 0, billboard = 0, overlay = 0;
    GLuint emptyVao = 0;
    Mesh box, sphere, cylinder, quad;
    std::map<int, Mesh> capsules;  // by height over diameter, in hundredths
    GLuint billboardVao = 0, billboardVbo = 0;
    GLuint overlayVao = 0, overlayVbo = 0;
    int targetWidth = 0, targetHeight = 0;
    GLuint boundFramebuffer = 0;
    int overlayWidth = 0, overlayHeight = 0;

    std::map<std::string, GLint> uniformCache;
    GLint u(GLuint program, const char* name) {
        const std::string key = std::to_string(program) + name;
        auto it = uniformCache.find(key);
        if (it != uniformCache.end()) return it->second;
        return uniformCache[key] = glGetUniformLocation(program, name);
    }

    const Mesh& mesh(PrimitiveType type, float capsuleHeight) {
        switch (type) {
            case PrimitiveType::Box: return box;
            case PrimitiveType::Sphere: return sphere;
            case PrimitiveType::Cylinder: return cylinder;
            case PrimitiveType::Quad: return quad;
            case PrimitiveType::Capsule: {
                const int key = std::clamp(static_cast<int>(std::lround(capsuleHeight * 100)), 100, 10000);
                auto it = capsules.find(key);
                if (it == capsules.end()) it = capsules.emplace(key, upload(capsuleMesh(key / 100.0f))).first;
                return it->second;
            }
        }
        return box;
    }

    // Creates or resizes the texture's GPU copy (and its framebuffer when it is a target).
    GpuHandle& targetOf(const RenderTexture& t) {
        auto& h = t.gpu();
        const int w = std::max(1, t.width), hgt = std::max(1, t.height);
        if (h && !h->device.expired() && h->width == w && h->height == hgt && h->depthBits == t.depth) return *h;
        h = std::make_shared<GpuHandle>();
        h->device = alive;
        h->width = w;
        h->height = hgt;
        h->depthBits = t.depth;
        glGenTextures(1, &h->texture);
        glBindTexture(GL_TEXTURE_2D, h->texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, hgt, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenFramebuffers(1, &h->framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, h->framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, h->texture, 0);
        if (t.depth > 0) {
            glGenRenderbuffers(1, &h->depth);
            glBindRenderbuffer(GL_RENDERBUFFER, h->depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, hgt);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, h->depth);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, boundFramebuffer);
        return *h;
    }

    GLuint textureOf(const Texture2D& t) {
        auto& h = t.gpu();
        if (t.width() <= 0 || t.height() <= 0) return 0;
        if (!h || h->device.expired()) {
            h = std::make_shared<GpuHandle>();
            h->device = alive;
            glGenTextures(1, &h->texture);
            glBindTexture(GL_TEXTURE_2D, h->texture);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        if (h->version != t.version()) {
            glBindTexture(GL_TEXTURE_2D, h->texture);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         t.pixels().data());
            h->version = t.version();
            h->width = t.width();
            h->height = t.height();
        }
        return h->texture;
    }
};

GlDevice::GlDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

GlDevice::~GlDevice() {
    if (!impl_) return;
    Impl& d = *impl_;
    d.alive.reset();  // handles held by textures stop deleting from here on
    for (GLuint p : {d.lit, d.sky, d.billboard, d.overlay})
        if (p) glDeleteProgram(p);
    auto drop = [](Mesh& m) {
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
    };
    for (Mesh* m : {&d.box, &d.sphere, &d.cylinder, &d.quad}) drop(*m);
    for (auto& [k, m] : d.capsules) drop(m);
    glDeleteBuffers(1, &d.billboardVbo);
    glDeleteVertexArrays(1, &d.billboardVao);
    glDeleteBuffers(1, &d.overlayVbo);
    glDeleteVertexArrays(1, &d.overlayVao);
    glDeleteVertexArrays(1, &d.emptyVao);
}

std::unique_ptr<GlDevice> GlDevice::Create(std::string& error) {
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed, the context offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        return nullptr;
    }
    auto d = std::make_unique<Impl>();
    d->lit = link(kLitVertex, kLitFragment, error);
    if (d->lit) d->sky = link(kSkyVertex, kSkyFragment, error);
    if (d->sky) d->billboard = link(kBillboardVertex, kBillboardFragment, error);
    if (d->billboard) d->overlay = link(kOverlayVertex, kOverlayFragment, error);
    if (!d->overlay) return nullptr;
    d->box = upload(boxMesh());
    d->sphere = upload(sphereMesh());
    d->cylinder = upload(cylinderMesh());
    d->quad = upload(quadMesh());
    glGenVertexArrays(1, &d->emptyVao);

    glGenVertexArrays(1, &d->billboardVao);
    glGenBuffers(1, &d->billboardVbo);
    glBindVertexArray(d->billboardVao);
    glBindBuffer(GL_ARRAY_BUFFER, d->billboardVbo);
    const GLsizei stride = 9 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));

    glGenVertexArrays(1, &d->overlayVao);
    glGenBuffers(1, &d->overlayVbo);
    glBindVertexArray(d->overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, d->overlayVbo);
    glBufferData(GL_ARRAY_BUFFER, 16 * sizeof(float), nullptr, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
    glBindVertexArray(0);
    return std::unique_ptr<GlDevice>(new GlDevice(std::move(d)));
}

void GlDevice::BeginScreen(const ScreenRect& screen) {
    Impl& d = *impl_;
    d.boundFramebuffer = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(screen.x, screen.y, screen.width, screen.height);
    // Clears ignore the viewport; the scissor keeps them off the bars.
    glEnable(GL_SCISSOR_TEST);
    glScissor(screen.x, screen.y, screen.width, screen.height);
    d.targetWidth = screen.width;
    d.targetHeight = screen.height;
}

void GlDevice::BeginTexture(const RenderTexture& target) {
    Impl& d = *impl_;
    GpuHandle& h = d.targetOf(target);
    d.boundFramebuffer = h.framebuffer;
    glBindFramebuffer(GL_FRAMEBUFFER, d.boundFramebuffer);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, h.width, h.height);
    d.targetWidth = h.width;
    d.targetHeight = h.height;
}

void GlDevice::ClearSurface(int width, int height) {
    impl_->boundFramebuffer = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlDevice::Clear(CameraClearFlags flags, const Color& background, const Material* sky, const ViewState& view) {
    Impl& d = *impl_;
    glDepthMask(GL_TRUE);
    if (flags == CameraClearFlags::Nothing) return;
    if (flags == CameraClearFlags::Depth) {
        glClear(GL_DEPTH_BUFFER_BIT);
        return;
    }
    glClearColor(background.r, background.g, background.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (flags != CameraClearFlags::Skybox || !sky) return;
    const Color top = sky->GetColor(Material::kSkyTop, sky->color);
    const Color bottom = sky->GetColor(Material::kSkyBottom, sky->color);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(d.sky);
    const Matrix4 inverse = glm::inverse(view.projection * view.view);
    glUniformMatrix4fv(d.u(d.sky, "uInverseViewProjection"), 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3f(d.u(d.sky, "uTop"), top.r, top.g, top.b);
    glUniform3f(d.u(d.sky, "uBottom"), bottom.r, bottom.g, bottom.b);
    glBindVertexArray(d.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void GlDevice::DrawMeshes(const std::vector<MeshDraw>& draws, const ViewState& view) {
    Impl& d = *impl_;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // the left-handed world is mirrored into GL's view space
    glUseProgram(d.lit);
    const Matrix4 vp = view.projection * view.view;
    glUniformMatrix4fv(d.u(d.lit, "uViewProjection"), 1, GL_FALSE, glm::value_ptr(vp));
    glUniform3fv(d.u(d.lit, "uLightDirection"), 1, glm::value_ptr(view.lightDirection));
    glUniform3f(d.u(d.lit, "uLightColor"), view.lightColor.r, view.lightColor.g, view.lightColor.b);
    glUniform3f(d.u(d.lit, "uAmbient"), view.ambient.r, view.ambient.g, view.ambient.b);
    glUniform3fv(d.u(d.lit, "uCameraPosition"), 1, glm::value_ptr(view.cameraPosition));
    const GLint uModel = d.u(d.lit, "uModel"), uNormal = d.u(d.lit, "uNormalMatrix"), uColor = d.u(d.lit, "uColor"),
                uEmission = d.u(d.lit, "uEmission"), uSpecular = d.u(d.lit, "uSpecular"), uRim = d.u(d.lit, "uRim"),
                uUnlit = d.u(d.lit, "uUnlit");
    // Opaque first; see-through ones after, without writing depth.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        } else {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
        for (const MeshDraw& m : draws) {
            if ((m.color.a < 0.999f) != (pass == 1)) continue;
            const Mesh& mesh = d.mesh(m.type, m.capsuleHeight);
            const glm::mat3 normal = glm::inverseTranspose(glm::mat3(m.model));
            glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(m.model));
            glUniformMatrix3fv(uNormal, 1, GL_FALSE, glm::value_ptr(normal));
            glUniform4f(uColor, m.color.r, m.color.g, m.color.b, m.color.a);
            glUniform3f(uEmission, m.emission.r, m.emission.g, m.emission.b);
            glUniform1f(uSpecular, m.specular);
            glUniform1f(uRim, m.rim);
            glUniform1i(uUnlit, m.unlit ? 1 : 0);
            // A mirroring scale flips the winding too.
            glFrontFace(glm::determinant(glm::mat3(m.model)) < 0 ? GL_CCW : GL_CW);
            glBindVertexArray(mesh.vao);
            glDrawArrays(GL_TRIANGLES, 0, mesh.count);
        }
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glFrontFace(GL_CW);
}

void GlDevice::DrawBillboards(const std::vector<BillboardDraw>& billboards, bool additive, const ViewState& view) {
    if (billboards.empty()) return;
    Impl& d = *impl_;
    std::vector<float> data;
    data.reserve(billboards.size() * 6 * 9);
    auto push = [&](const Vector3& p, float u, float v, const Color& c) {
        data.insert(data.end(), {p.x, p.y, p.z, u, v, c.r, c.g, c.b, c.a});
    };
    for (const BillboardDraw& b : billboards) {
        const Vector3 r = view.cameraRight * (b.size * 0.5f), up = view.cameraUp * (b.size * 0.5f);
        const Vector3 p0 = b.position - r - up, p1 = b.position + r - up, p2 = b.position + r + up,
                      p3 = b.position - r + up;
        push(p0, 0, 0, b.color);
        push(p1, 1, 0, b.color);
        push(p2, 1, 1, b.color);
        push(p0, 0, 0, b.color);
        push(p2, 1, 1, b.color);
        push(p3, 0, 1, b.color);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    if (additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(d.billboard);
    const Matrix4 vp = view.projection * view.view;
    glUniformMatrix4fv(d.u(d.billboard, "uViewProjection"), 1, GL_FALSE, glm::value_ptr(vp));
    glBindVertexArray(d.billboardVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.billboardVbo);
    glBufferData(GL_ARRAY_BUFFER, data.size() * sizeof(float), data.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(billboards.size() * 6));
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlDevice::BeginOverlay(int width, int height) {
    Impl& d = *impl_;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(d.overlay);
    glUniform2f(d.u(d.overlay, "uScreen"), static_cast<float>(width), static_cast<float>(height));
    glUniform1i(d.u(d.overlay, "uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(d.overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.overlayVbo);
    d.overlayWidth = width;
    d.overlayHeight = height;
}

void GlDevice::DrawQuad(const OverlayQuad& q) {
    Impl& d = *impl_;
    const Vector2* c = q.corners;
    const float data[16] = {c[0].x, c[0].y, 0, 0, c[1].x, c[1].y, 1, 0, c[3].x, c[3].y, 0, 1, c[2].x, c[2].y, 1, 1};
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof data, data);
    const GLuint p = d.overlay;
    glUniform4f(d.u(p, "uColor"), q.color.r, q.color.g, q.color.b, q.color.a);
    glUniform2f(d.u(p, "uSize"), glm::length(c[1] - c[0]), glm::length(c[3] - c[0]));
    glUniform1i(d.u(p, "uShape"), static_cast<int>(q.shape));
    glUniform1f(d.u(p, "uRadius"), q.cornerRadius);
    glUniform1i(d.u(p, "uFill"), q.fill == OverlayFill::None ? 0 : static_cast<int>(q.fill));
    glUniform1f(d.u(p, "uFillAmount"), std::clamp(q.fillAmount, 0.0f, 1.0f));
    glUniform1i(d.u(p, "uFillOrigin"), q.fillOrigin);
    glUniform1i(d.u(p, "uClockwise"), q.fillClockwise ? 1 : 0);
    GLuint texture = 0;
    bool flip = false;
    if (q.texture) {
        texture = d.textureOf(*q.texture);
        flip = true;
    } else if (q.renderTexture && q.renderTexture->gpu() && !q.renderTexture->gpu()->device.expired()) {
        texture = q.renderTexture->gpu()->texture;
    }
    glUniform1i(d.u(p, "uTextured"), texture ? 1 : 0);
    glUniform1i(d.u(p, "uFlipY"), flip ? 1 : 0);
    if (texture) glBindTexture(GL_TEXTURE_2D, texture);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void GlDevice::EndOverlay() { glDisable(GL_BLEND); }

void GlDevice::ReadBound(int x, int y, int width, int height, std::vector<uint8_t>& rgba) {
    rgba.resize(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> tmp(row);
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = &rgba[y * row];
        uint8_t* b = &rgba[(height - 1 - y) * row];
        std::copy(a, a + row, tmp.begin());
        std::copy(b, b + row, a);
        std::copy(tmp.begin(), tmp.end(), b);
    }
}

bool GlDevice::ReadTexture(const RenderTexture& texture, std::vector<uint8_t>& rgba) {
    Impl& d = *impl_;
    auto& h = texture.gpu();
    if (!h || h->device.expired() || !h->framebuffer) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, h->framebuffer);
    ReadBound(0, 0, h->width, h->height, rgba);
    glBindFramebuffer(GL_FRAMEBUFFER, d.boundFramebuffer);
    return true;
}

void GlDevice::Finish() { glFinish(); }

}  // namespace sk
