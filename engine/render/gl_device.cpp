#include "engine/render/gl_device.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <map>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/gl_shaders.h"
#include "engine/render/material.h"
#include "engine/render/primitive_meshes.h"
#include "engine/render/texture.h"

namespace sk {

// GPU copies of textures and targets. They may outlive the device (assets live as long as the
// world); then there is no context left to delete them in and they are simply forgotten.
struct GpuHandle {
    std::weak_ptr<char> device;
    GLuint texture = 0, framebuffer = 0, depth = 0;
    int width = 0, height = 0, depthBits = 0;
    uint64_t version = 0;
    // A picture's place in the overlay atlas, valid while the atlas is of this generation.
    uint64_t atlasGeneration = 0, atlasVersion = 0;
    int atlasX = 0, atlasY = 0, atlasWidth = 0, atlasHeight = 0;
    ~GpuHandle() {
        if (device.expired()) return;
        if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
        if (depth) glDeleteRenderbuffers(1, &depth);
        if (texture) glDeleteTextures(1, &texture);
    }
};

namespace {

struct Mesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    int id = 0;  // orders the batches the same way in every run
};

// What one drawn mesh brings to the lit program, read per instance.
struct MeshInstance {
    float model[16];
    float normal[9];
    float color[4];
    float emissionSpecular[4];
    float rimUnlit[2];
};
constexpr GLsizei kInstanceStride = sizeof(MeshInstance);
static_assert(kInstanceStride == 35 * sizeof(float));

// Points a mesh's instance attributes at the instances from `first` on in the bound buffer.
void pointInstances(size_t first) {
    const size_t base = first * kInstanceStride;
    auto at = [&](size_t offset) { return reinterpret_cast<void*>(base + offset); };
    for (int c = 0; c < 4; ++c)
        glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                              at(offsetof(MeshInstance, model) + c * 4 * sizeof(float)));
    for (int c = 0; c < 3; ++c)
        glVertexAttribPointer(6 + c, 3, GL_FLOAT, GL_FALSE, kInstanceStride,
                              at(offsetof(MeshInstance, normal) + c * 3 * sizeof(float)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, kInstanceStride, at(offsetof(MeshInstance, color)));
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, kInstanceStride, at(offsetof(MeshInstance, emissionSpecular)));
    glVertexAttribPointer(11, 2, GL_FLOAT, GL_FALSE, kInstanceStride, at(offsetof(MeshInstance, rimUnlit)));
}

// The triangle list as shared vertices and indices: the same triangles, but each corner is
// shaded once per instance instead of once per triangle touching it.
Mesh upload(const std::vector<MeshVertex>& triangles, GLuint instanceBuffer, int id) {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
    indices.reserve(triangles.size());
    {
        auto bits = [](const MeshVertex& v) {
            std::array<uint32_t, 6> key;
            std::memcpy(key.data(), &v, sizeof key);
            return key;
        };
        static_assert(sizeof(MeshVertex) == 6 * sizeof(float));
        std::map<std::array<uint32_t, 6>, uint16_t> seen;
        for (const MeshVertex& v : triangles) {
            auto [it, added] = seen.emplace(bits(v), static_cast<uint16_t>(vertices.size()));
            if (added) vertices.push_back(v);
            indices.push_back(it->second);
        }
    }
    Mesh m;
    m.id = id;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(uint16_t), indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, vertices.size() * sizeof(MeshVertex), vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(sizeof(Vector3)));
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    for (GLuint a = 2; a <= 11; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    pointInstances(0);
    glBindVertexArray(0);
    m.count = static_cast<GLsizei>(indices.size());
    return m;
}

// One corner of an overlay quad.
struct OverlayVertex {
    float x, y, u, v, s, t;
    float color[4];
    float sizeRadiusFill[4];
    uint8_t mode[4];
};
static_assert(sizeof(OverlayVertex) == 60);

// Shelves of small pictures in one texture, so text and icons need no texture change between
// quads. When full it starts over (at most once a frame); pictures come back as they are drawn.
constexpr int kAtlasSize = 1024;
constexpr int kAtlasMaxPicture = 512;  // larger pictures keep a texture of their own

struct ScissorBox {
    bool on = false;
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const ScissorBox&, const ScissorBox&) = default;
};

// A new texture, left bound, that every picture, render target and the atlas use alike: smooth
// filtering and clamped edges.
GLuint NewSmoothTexture() {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

}  // namespace

struct GlDevice::Impl {
    std::shared_ptr<char> alive = std::make_shared<char>(0);
    GLuint lit = 0, sky = 0, billboard = 0, overlay = 0;
    GLuint emptyVao = 0;
    Mesh box, quad;
    Mesh spheres[kMeshDetailLevels], cylinders[kMeshDetailLevels];
    std::map<int, Mesh> capsules;  // by height over diameter in hundredths, and level of detail
    // The sky waits for the opaque meshes, so only the pixels they leave are shaded.
    struct PendingSky {
        bool on = false;
        Matrix4 inverseViewProjection{1};
        Color top, bottom;
    } pendingSky;
    GLuint instanceVbo = 0;
    std::vector<MeshInstance> instances;  // kept to reuse its room frame after frame
    GLuint billboardVao = 0, billboardVbo = 0;
    GLuint overlayVao = 0, overlayVbo = 0, overlayIbo = 0;
    size_t overlayIndexQuads = 0;  // quads the index buffer covers
    std::vector<OverlayVertex> overlayBatch;
    GLuint overlayBatchTexture = 0;  // 0 while no quad of the batch needs one
    ScissorBox overlayBatchClip;
    GLuint atlas = 0;
    uint64_t atlasGeneration = 1;
    int atlasShelfY = 0, atlasShelfHeight = 0, atlasCursorX = 0;
    bool atlasRestartedThisFrame = false;
    std::vector<uint8_t> atlasScratch;
    int targetWidth = 0, targetHeight = 0;
    GLuint boundFramebuffer = 0;
    int overlayWidth = 0, overlayHeight = 0;
    ScreenRect screen;  // where the overlay is drawn on the surface
    int drawCalls = 0;

    std::map<std::string, GLint> uniformCache;
    GLint u(GLuint program, const char* name) {
        const std::string key = std::to_string(program) + name;
        auto it = uniformCache.find(key);
        if (it != uniformCache.end()) return it->second;
        return uniformCache[key] = glGetUniformLocation(program, name);
    }

    const Mesh& mesh(PrimitiveType type, float capsuleHeight, int detail) {
        switch (type) {
            case PrimitiveType::Box: return box;
            case PrimitiveType::Sphere: return spheres[detail];
            case PrimitiveType::Cylinder: return cylinders[detail];
            case PrimitiveType::Quad: return quad;
            case PrimitiveType::Capsule: {
                const int height = std::clamp(static_cast<int>(std::lround(capsuleHeight * 100)), 100, 10000);
                const int key = height * kMeshDetailLevels + detail;
                auto it = capsules.find(key);
                if (it == capsules.end())
                    it = capsules.emplace(key, upload(CapsuleMesh(height / 100.0f, detail), instanceVbo, 100 + key)).first;
                return it->second;
            }
        }
        return box;
    }

    void drawPendingSky() {
        if (!pendingSky.on) return;
        pendingSky.on = false;
        const Color& top = pendingSky.top;
        const Color& bottom = pendingSky.bottom;
        // At the far plane: the depth test keeps it behind everything drawn before it.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glUseProgram(sky);
        glUniformMatrix4fv(u(sky, "uInverseViewProjection"), 1, GL_FALSE,
                           glm::value_ptr(pendingSky.inverseViewProjection));
        glUniform3f(u(sky, "uTop"), top.r, top.g, top.b);
        glUniform3f(u(sky, "uBottom"), bottom.r, bottom.g, bottom.b);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++drawCalls;
        glDepthMask(GL_TRUE);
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
        h->texture = NewSmoothTexture();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, hgt, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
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

    // Draws the quads gathered so far.
    void flushOverlay() {
        if (overlayBatch.empty()) return;
        const ScissorBox& c = overlayBatchClip;
        if (c.on) glScissor(c.x, c.y, c.width, c.height);
        else glScissor(screen.x, screen.y, screen.width, screen.height);
        if (overlayBatchTexture) glBindTexture(GL_TEXTURE_2D, overlayBatchTexture);
        const size_t quads = overlayBatch.size() / 4;
        if (quads > overlayIndexQuads) {
            overlayIndexQuads = std::max<size_t>(quads, overlayIndexQuads * 2);
            std::vector<uint32_t> indices;
            indices.reserve(overlayIndexQuads * 6);
            // Corners go bottom-left, bottom-right, top-left, top-right: the two triangles of a strip.
            for (uint32_t q = 0; q < overlayIndexQuads; ++q)
                for (uint32_t i : {0u, 1u, 2u, 2u, 1u, 3u}) indices.push_back(q * 4 + i);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(uint32_t), indices.data(), GL_STATIC_DRAW);
        }
        glBufferData(GL_ARRAY_BUFFER, overlayBatch.size() * sizeof(OverlayVertex), overlayBatch.data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
        ++drawCalls;
        overlayBatch.clear();
        overlayBatchTexture = 0;
    }

    void restartAtlas() {
        ++atlasGeneration;
        atlasShelfY = atlasShelfHeight = atlasCursorX = 0;
    }

    // The picture's rectangle in the atlas (pixels, its first row at the top), placing or
    // refreshing it; false when it does not fit, and it is drawn from a texture of its own.
    bool placeInAtlas(const Texture2D& t, int& x, int& y) {
        const int w = t.width(), h = t.height();
        if (w > kAtlasMaxPicture || h > kAtlasMaxPicture) return false;
        auto& handle = t.gpu();
        if (!handle || handle->device.expired()) {
            handle = std::make_shared<GpuHandle>();
            handle->device = alive;
        }
        GpuHandle& g = *handle;
        const bool placed = g.atlasGeneration == atlasGeneration && g.atlasWidth == w && g.atlasHeight == h;
        if (!placed) {
            // With a border of one pixel around each picture: filtering never reaches a neighbour.
            const int pw = w + 2, ph = h + 2;
            if (atlasCursorX + pw > kAtlasSize) {
                atlasShelfY += atlasShelfHeight;
                atlasShelfHeight = atlasCursorX = 0;
            }
            if (atlasShelfY + ph > kAtlasSize) {
                if (atlasRestartedThisFrame) return false;
                // Quads waiting to be drawn may show pictures about to be overwritten.
                flushOverlay();
                restartAtlas();
                atlasRestartedThisFrame = true;
            }
            g.atlasGeneration = atlasGeneration;
            g.atlasX = atlasCursorX + 1;
            g.atlasY = atlasShelfY + 1;
            g.atlasWidth = w;
            g.atlasHeight = h;
            g.atlasVersion = 0;
            atlasCursorX += pw;
            atlasShelfHeight = std::max(atlasShelfHeight, ph);
        }
        if (g.atlasVersion != t.version()) {
            if (placed) flushOverlay();  // drawn earlier in the batch with the old pixels
            // The border repeats the picture's edge, as clamping a texture of its own would.
            const int pw = w + 2, ph = h + 2;
            atlasScratch.resize(static_cast<size_t>(pw) * ph * 4);
            const uint8_t* src = t.pixels().data();
            for (int py = 0; py < ph; ++py) {
                const int sy = std::clamp(py - 1, 0, h - 1);
                for (int px = 0; px < pw; ++px) {
                    const int sx = std::clamp(px - 1, 0, w - 1);
                    std::copy_n(src + (static_cast<size_t>(sy) * w + sx) * 4, 4,
                                &atlasScratch[(static_cast<size_t>(py) * pw + px) * 4]);
                }
            }
            glBindTexture(GL_TEXTURE_2D, atlas);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexSubImage2D(GL_TEXTURE_2D, 0, g.atlasX - 1, g.atlasY - 1, pw, ph, GL_RGBA, GL_UNSIGNED_BYTE,
                            atlasScratch.data());
            if (overlayBatchTexture) glBindTexture(GL_TEXTURE_2D, overlayBatchTexture);
            g.atlasVersion = t.version();
        }
        x = g.atlasX;
        y = g.atlasY;
        return true;
    }

    GLuint textureOf(const Texture2D& t) {
        auto& h = t.gpu();
        if (t.width() <= 0 || t.height() <= 0) return 0;
        if (!h || h->device.expired()) {
            h = std::make_shared<GpuHandle>();
            h->device = alive;
        }
        if (!h->texture) {  // also a picture that so far lived in the atlas only
            h->version = 0;
            h->texture = NewSmoothTexture();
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
        if (m.ibo) glDeleteBuffers(1, &m.ibo);
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
    };
    for (Mesh* m : {&d.box, &d.quad}) drop(*m);
    for (int i = 0; i < kMeshDetailLevels; ++i) {
        drop(d.spheres[i]);
        drop(d.cylinders[i]);
    }
    for (auto& [k, m] : d.capsules) drop(m);
    glDeleteBuffers(1, &d.instanceVbo);
    glDeleteBuffers(1, &d.billboardVbo);
    glDeleteVertexArrays(1, &d.billboardVao);
    glDeleteBuffers(1, &d.overlayVbo);
    glDeleteBuffers(1, &d.overlayIbo);
    glDeleteVertexArrays(1, &d.overlayVao);
    if (d.atlas) glDeleteTextures(1, &d.atlas);
    glDeleteVertexArrays(1, &d.emptyVao);
}

std::unique_ptr<GlDevice> GlDevice::Create(std::string& error) {
    if (!gl::ContextSuffices(error)) return nullptr;
    auto d = std::make_unique<Impl>();
    d->lit = gl::LinkProgram(gl::kLitVertex, gl::kLitFragment, error);
    if (d->lit) d->sky = gl::LinkProgram(gl::kSkyVertex, gl::kSkyFragment, error);
    if (d->sky) d->billboard = gl::LinkProgram(gl::kBillboardVertex, gl::kBillboardFragment, error);
    if (d->billboard) d->overlay = gl::LinkProgram(gl::kOverlayVertex, gl::kOverlayFragment, error);
    if (!d->overlay) return nullptr;
    glGenBuffers(1, &d->instanceVbo);
    d->box = upload(BoxMesh(), d->instanceVbo, 0);
    d->quad = upload(QuadMesh(), d->instanceVbo, 1);
    for (int i = 0; i < kMeshDetailLevels; ++i) {
        d->spheres[i] = upload(SphereMesh(i), d->instanceVbo, 10 + i);
        d->cylinders[i] = upload(CylinderMesh(i), d->instanceVbo, 20 + i);
    }
    glGenVertexArrays(1, &d->emptyVao);

    glGenVertexArrays(1, &d->billboardVao);
    glGenBuffers(1, &d->billboardVbo);
    glBindVertexArray(d->billboardVao);
    glBindBuffer(GL_ARRAY_BUFFER, d->billboardVbo);
    const GLsizei stride = 10 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(9 * sizeof(float)));

    glGenVertexArrays(1, &d->overlayVao);
    glGenBuffers(1, &d->overlayVbo);
    glGenBuffers(1, &d->overlayIbo);
    glBindVertexArray(d->overlayVao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d->overlayIbo);
    glBindBuffer(GL_ARRAY_BUFFER, d->overlayVbo);
    const GLsizei ov = sizeof(OverlayVertex);
    auto field = [](size_t offset) { return reinterpret_cast<void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, ov, field(offsetof(OverlayVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, ov, field(offsetof(OverlayVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, ov, field(offsetof(OverlayVertex, s)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, ov, field(offsetof(OverlayVertex, color)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, ov, field(offsetof(OverlayVertex, sizeRadiusFill)));
    glEnableVertexAttribArray(5);
    glVertexAttribIPointer(5, 4, GL_UNSIGNED_BYTE, ov, field(offsetof(OverlayVertex, mode)));
    glBindVertexArray(0);

    d->atlas = NewSmoothTexture();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kAtlasSize, kAtlasSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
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
    d.screen = screen;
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
    d.pendingSky.on = false;
    if (flags == CameraClearFlags::Nothing) return;
    if (flags == CameraClearFlags::Depth) {
        glClear(GL_DEPTH_BUFFER_BIT);
        return;
    }
    glClearColor(background.r, background.g, background.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (flags != CameraClearFlags::Skybox || !sky) return;
    d.pendingSky.on = true;
    d.pendingSky.top = sky->GetColor(Material::kSkyTop, sky->color);
    d.pendingSky.bottom = sky->GetColor(Material::kSkyBottom, sky->color);
    d.pendingSky.inverseViewProjection = glm::inverse(view.projection * view.view);
}

namespace {

// The level of detail a curved mesh needs: coarser ones where its round outline spans only a few
// pixels, so no edge strays half a pixel from the full mesh's.
int detailFor(const MeshDraw& m, const ViewState& view, float depth, int targetHeight) {
    if (m.type == PrimitiveType::Box || m.type == PrimitiveType::Quad || depth <= 1e-4f) return 0;
    const float sx = glm::length(glm::vec3(m.model[0])), sy = glm::length(glm::vec3(m.model[1])),
                sz = glm::length(glm::vec3(m.model[2]));
    // The round outline: about Y for capsules and cylinders, the widest for a sphere.
    const float radius = 0.5f * (m.type == PrimitiveType::Sphere ? std::max({sx, sy, sz}) : std::max(sx, sz));
    const float pixels = radius * std::abs(view.projection[1][1]) * 0.5f * static_cast<float>(targetHeight) / depth;
    if (pixels < 3) return 3;
    if (pixels < 5) return 2;
    if (pixels < 12) return 1;
    return 0;
}

}  // namespace

void GlDevice::DrawMeshes(const std::vector<MeshDraw>& draws, const ViewState& view) {
    Impl& d = *impl_;
    const Matrix4 vp = view.projection * view.view;
    // Every draw of one mesh (and winding) goes in one instanced call. Opaque ones nearest first
    // (the depth test then skips what they hide); see-through ones keep their order and join
    // only their neighbours, so what covers what stays the same.
    struct Item {
        const Mesh* mesh;
        bool mirrored, clear;
        float depth;
        int index;
    };
    std::vector<Item> items;
    items.reserve(draws.size());
    for (size_t i = 0; i < draws.size(); ++i) {
        const MeshDraw& m = draws[i];
        const float depth = (vp * m.model[3]).w;
        const int detail = detailFor(m, view, depth, d.targetHeight);
        // A mirroring scale flips the winding too.
        items.push_back({&d.mesh(m.type, m.capsuleHeight, detail), glm::determinant(glm::mat3(m.model)) < 0,
                         m.color.a < 0.999f, depth, static_cast<int>(i)});
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.clear != b.clear) return b.clear;
        if (a.clear) return false;
        if (a.mesh->id != b.mesh->id) return a.mesh->id < b.mesh->id;
        if (a.mirrored != b.mirrored) return b.mirrored;
        return a.depth < b.depth;
    });
    d.instances.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const MeshDraw& m = draws[items[i].index];
        MeshInstance& in = d.instances[i];
        const glm::mat3 normal = glm::inverseTranspose(glm::mat3(m.model));
        std::copy_n(glm::value_ptr(m.model), 16, in.model);
        std::copy_n(glm::value_ptr(normal), 9, in.normal);
        const float look[10] = {m.color.r,    m.color.g,  m.color.b, m.color.a, m.emission.r, m.emission.g,
                                m.emission.b, m.specular, m.rim,     m.unlit ? 1.0f : 0.0f};
        std::copy_n(look, 4, in.color);
        std::copy_n(look + 4, 4, in.emissionSpecular);
        std::copy_n(look + 8, 2, in.rimUnlit);
    }
    if (!items.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, d.instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, d.instances.size() * sizeof(MeshInstance), d.instances.data(), GL_STREAM_DRAW);
    }

    auto useLit = [&] {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glUseProgram(d.lit);
        glUniformMatrix4fv(d.u(d.lit, "uViewProjection"), 1, GL_FALSE, glm::value_ptr(vp));
        const Vector3 toLight = -glm::normalize(view.lightDirection);
        glUniform3fv(d.u(d.lit, "uToLight"), 1, glm::value_ptr(toLight));
        glUniform3f(d.u(d.lit, "uLightColor"), view.lightColor.r, view.lightColor.g, view.lightColor.b);
        glUniform3f(d.u(d.lit, "uAmbient"), view.ambient.r, view.ambient.g, view.ambient.b);
        glUniform3fv(d.u(d.lit, "uCameraPosition"), 1, glm::value_ptr(view.cameraPosition));
        glBindBuffer(GL_ARRAY_BUFFER, d.instanceVbo);
    };
    useLit();
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (size_t first = 0; first <= items.size();) {
        if (first == items.size() || items[first].clear) {
            if (d.pendingSky.on) {
                d.drawPendingSky();
                useLit();
            }
            if (first == items.size()) break;
        }
        const Item& head = items[first];
        size_t end = first + 1;
        while (end < items.size() && items[end].mesh == head.mesh && items[end].mirrored == head.mirrored &&
               items[end].clear == head.clear)
            ++end;
        if (head.clear && (first == 0 || !items[first - 1].clear)) {
            // See-through ones after the opaque and the sky, without writing depth. Alpha is
            // covered, not blended by itself again: what lies behind an opaque picture stays
            // opaque, and a picture's see-through background gains the mesh's coverage.
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        glFrontFace(head.mirrored ? GL_CCW : GL_CW);  // the left-handed world is mirrored into GL's view space
        glBindVertexArray(head.mesh->vao);
        pointInstances(first);
        glDrawElementsInstanced(GL_TRIANGLES, head.mesh->count, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(end - first));
        ++d.drawCalls;
        first = end;
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glFrontFace(GL_CW);
}

void GlDevice::DrawBillboards(const std::vector<BillboardDraw>& billboards, const ViewState& view) {
    if (billboards.empty()) return;
    Impl& d = *impl_;
    std::vector<float> data;
    data.reserve(billboards.size() * 6 * 10);
    for (const BillboardDraw& b : billboards) {
        const float keep = b.additive ? 0.0f : 1.0f;
        auto push = [&](const Vector3& p, float u, float v) {
            data.insert(data.end(), {p.x, p.y, p.z, u, v, b.color.r, b.color.g, b.color.b, b.color.a, keep});
        };
        const Vector3 r = view.cameraRight * (b.size * 0.5f), up = view.cameraUp * (b.size * 0.5f);
        const Vector3 p0 = b.position - r - up, p1 = b.position + r - up, p2 = b.position + r + up,
                      p3 = b.position - r + up;
        push(p0, 0, 0);
        push(p1, 1, 0);
        push(p2, 1, 1);
        push(p0, 0, 0);
        push(p2, 1, 1);
        push(p3, 0, 1);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Premultiplied colour: a covering particle has its alpha, an adding one none, so
    // SRC_ALPHA / ONE_MINUS_SRC_ALPHA and SRC_ALPHA / ONE blending share one state. The alpha
    // channel is covered the same way: an adding particle leaves it, a covering one adds its
    // coverage, and an opaque picture stays opaque.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(d.billboard);
    const Matrix4 vp = view.projection * view.view;
    glUniformMatrix4fv(d.u(d.billboard, "uViewProjection"), 1, GL_FALSE, glm::value_ptr(vp));
    glBindVertexArray(d.billboardVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.billboardVbo);
    glBufferData(GL_ARRAY_BUFFER, data.size() * sizeof(float), data.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(billboards.size() * 6));
    ++d.drawCalls;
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
    d.overlayBatch.clear();
    d.overlayBatchTexture = 0;
    d.overlayBatchClip = {};
    d.atlasRestartedThisFrame = false;
}

void GlDevice::DrawQuad(const OverlayQuad& q) {
    Impl& d = *impl_;
    ScissorBox clip;
    if (q.clipped) {
        // The clip is in screen pixels; the scissor in the surface's, and never past the screen.
        const int x0 = std::max(0, static_cast<int>(std::floor(q.clipMin.x)));
        const int y0 = std::max(0, static_cast<int>(std::floor(q.clipMin.y)));
        const int x1 = std::min(d.screen.width, static_cast<int>(std::ceil(q.clipMax.x)));
        const int y1 = std::min(d.screen.height, static_cast<int>(std::ceil(q.clipMax.y)));
        if (x1 <= x0 || y1 <= y0) return;
        clip = {true, d.screen.x + x0, d.screen.y + y0, x1 - x0, y1 - y0};
    }
    // Where the quad's texture coordinates run: s0 + u * ds, t0 + v * dt.
    GLuint texture = 0;
    float s0 = 0, t0 = 0, ds = 1, dt = 1;
    if (q.texture && q.texture->width() > 0 && q.texture->height() > 0) {
        const Texture2D& t = *q.texture;
        int x = 0, y = 0;
        // Placing may draw the batch so far, so it comes before the batch is judged.
        if (d.placeInAtlas(t, x, y)) {
            texture = d.atlas;
            s0 = static_cast<float>(x) / kAtlasSize;
            ds = static_cast<float>(t.width()) / kAtlasSize;
            // The picture's first row is at the top: v = 1 reads row 0.
            t0 = static_cast<float>(y + t.height()) / kAtlasSize;
            dt = -static_cast<float>(t.height()) / kAtlasSize;
        } else {
            texture = d.textureOf(t);
            t0 = 1;
            dt = -1;
        }
    } else if (q.renderTexture && q.renderTexture->gpu() && !q.renderTexture->gpu()->device.expired()) {
        texture = q.renderTexture->gpu()->texture;
    }
    if (!d.overlayBatch.empty() &&
        (clip != d.overlayBatchClip || (texture && d.overlayBatchTexture && texture != d.overlayBatchTexture)))
        d.flushOverlay();
    if (d.overlayBatch.empty()) d.overlayBatchClip = clip;
    if (texture) d.overlayBatchTexture = texture;

    const Vector2* c = q.corners;
    OverlayVertex v{};
    v.color[0] = q.color.r;
    v.color[1] = q.color.g;
    v.color[2] = q.color.b;
    v.color[3] = q.color.a;
    v.sizeRadiusFill[0] = glm::length(c[1] - c[0]);
    v.sizeRadiusFill[1] = glm::length(c[3] - c[0]);
    v.sizeRadiusFill[2] = q.cornerRadius;
    v.sizeRadiusFill[3] = std::clamp(q.fillAmount, 0.0f, 1.0f);
    v.mode[0] = static_cast<uint8_t>(q.shape);
    v.mode[1] = static_cast<uint8_t>(q.fill);
    v.mode[2] = static_cast<uint8_t>(std::clamp(q.fillOrigin, 0, 255));
    v.mode[3] = static_cast<uint8_t>((q.fillClockwise ? 1 : 0) | (texture ? 2 : 0));
    // Bottom-left, bottom-right, top-left, top-right.
    const Vector2 corner[4] = {c[0], c[1], c[3], c[2]};
    const float us[4] = {0, 1, 0, 1}, vs[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        v.x = corner[i].x;
        v.y = corner[i].y;
        v.u = us[i];
        v.v = vs[i];
        v.s = s0 + us[i] * ds;
        v.t = t0 + vs[i] * dt;
        d.overlayBatch.push_back(v);
    }
}

void GlDevice::EndOverlay() {
    Impl& d = *impl_;
    d.flushOverlay();
    glScissor(d.screen.x, d.screen.y, d.screen.width, d.screen.height);
    glDisable(GL_BLEND);
}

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

int GlDevice::drawCalls() const { return impl_->drawCalls; }
void GlDevice::ResetDrawCalls() { impl_->drawCalls = 0; }

}  // namespace sk
