/*
 * Draws a world's frame through a GlDevice that may be absent: EndFrame renders the active cameras
 * in depth order, then runs the overlay callbacks on top. Install seeds the component registries
 * that RenderCamera walks to build its mesh and billboard lists. The screen rectangle and surface
 * size set by setScreenSize or setSurface are shared by drawing and by the read-back methods.
 * RenderCamera relies on the drawn poses that EndFrame refreshes first, and adds to the statistics
 * that EndFrame resets.
 */
#include "engine/render/render_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/gl_device.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sky.h"
#include "engine/render/texture.h"

namespace sk {

namespace {
// Null both when no world is current and when the world has no renderer; the Screen getters then
// answer with fixed defaults, 540 by 960 at 96 dpi, the same as a new renderer's initial values.
RenderSystem* currentRenderer() {
    World* w = World::CurrentOrNull();
    return w ? RenderSystem::Find(*w) : nullptr;
}
}  // namespace

int Screen::width() {
    RenderSystem* rs = currentRenderer();
    return rs ? rs->screenWidth() : 540;
}

int Screen::height() {
    RenderSystem* rs = currentRenderer();
    return rs ? rs->screenHeight() : 960;
}

float Screen::dpi() {
    RenderSystem* rs = currentRenderer();
    return rs ? rs->dpi : 96;
}

RenderSystem* RenderSystem::Install(World& world, std::unique_ptr<GlDevice> device) {
    // The world takes ownership; the returned pointer is only borrowed from it.
    RenderSystem* rs = world.AddSystem(std::make_unique<RenderSystem>(world, std::move(device)));
    // Enters components that were already active before the renderer existed; inactive ones are
    // left out of the registry here.
    auto pick = [](auto& registry, auto components) {
        for (auto* c : components)
            if (c->isActiveAndEnabled()) registry.Set(c, true);
    };
    pick(rs->cameras_, world.FindObjectsOfType<Camera>());
    pick(rs->renderers_, world.FindObjectsOfType<MeshRenderer>());
    pick(rs->lights_, world.FindObjectsOfType<Light>());
    pick(rs->particleSystems_, world.FindObjectsOfType<ParticleSystem>());
    // A scene loaded before the renderer came had nobody to give its sky to.
    for (Sky* sky : world.FindObjectsOfType<Sky>())
        if (sky->isActiveAndEnabled()) sky->Apply();
    return rs;
}

RenderSystem* RenderSystem::Install(World& world) { return Install(world, nullptr); }

RenderSystem::RenderSystem(World& world, std::unique_ptr<GlDevice> device)
    : world_(world), device_(std::move(device)) {}

// Defined here rather than in the header because destroying the unique_ptr needs the complete
// GlDevice type, which the header only forward-declares.
RenderSystem::~RenderSystem() = default;

void RenderSystem::ReleaseDevice() { device_.reset(); }

// A limit of zero or less switches that side of the range off.
ScreenRect FitScreen(int surfaceWidth, int surfaceHeight, float minAspect, float maxAspect) {
    // At least one pixel each way, so the division below never meets a zero height.
    const int w = std::max(1, surfaceWidth), h = std::max(1, surfaceHeight);
    const float aspect = static_cast<float>(w) / h;
    ScreenRect r{0, 0, w, h};
    // Within a pixel of the limit counts as in range: no one-pixel bars.
    if (maxAspect > 0 && aspect > maxAspect && w - std::lround(h * maxAspect) > 1) {
        // Example: a 1000 by 500 surface has aspect 2; with maxAspect 1.5 the width becomes 750
        // and x is (1000 - 750) / 2 = 125, a bar of 125 pixels on each side.
        r.width = std::max(1, static_cast<int>(std::lround(h * maxAspect)));
        r.x = (w - r.width) / 2;
    } else if (minAspect > 0 && aspect < minAspect && h - std::lround(w / minAspect) > 1) {
        r.height = std::max(1, static_cast<int>(std::lround(w / minAspect)));
        r.y = (h - r.height) / 2;
    }
    return r;
}

void RenderSystem::setScreenSize(int width, int height) {
    surfaceWidth_ = std::max(1, width);
    surfaceHeight_ = std::max(1, height);
    screen_ = {0, 0, surfaceWidth_, surfaceHeight_};
}

void RenderSystem::setSurface(int surfaceWidth, int surfaceHeight, const ScreenRect& screen) {
    surfaceWidth_ = std::max(1, surfaceWidth);
    surfaceHeight_ = std::max(1, surfaceHeight);
    // The origin is clamped before the size because the size limits use it: x ends at most at
    // surfaceWidth_ - 1, which leaves room for a width of at least 1. On a surface 100 wide, x =
    // 150 becomes 99 and the width becomes 1.
    screen_.x = std::clamp(screen.x, 0, surfaceWidth_ - 1);
    screen_.y = std::clamp(screen.y, 0, surfaceHeight_ - 1);
    screen_.width = std::clamp(screen.width, 1, surfaceWidth_ - screen_.x);
    screen_.height = std::clamp(screen.height, 1, surfaceHeight_ - screen_.y);
}

void RenderSystem::EndFrame() {
    // Counted before the device check, so frames advance for the null renderer too.
    ++framesDrawn_;
    if (!device_) return;
    // RenderCamera adds to these counts, so they start from zero here; a camera rendered by hand
    // between frames adds to the previous frame's figures.
    stats_ = {};
    device_->ResetDrawCalls();
    // Must come before the cameras, since RenderCamera takes its pose corrections from here.
    world_.drawnPoses().Refresh(world_.clock().fixedStepFraction);
    const bool letterboxed = screen_ != ScreenRect{0, 0, surfaceWidth_, surfaceHeight_};
    if (letterboxed) device_->ClearSurface(surfaceWidth_, surfaceHeight_);  // the bars
    std::vector<Camera*> cams = cameras_.Live();
    // Higher depth draws later, over the lower ones; the stable sort keeps cameras of equal depth
    // in registry order from frame to frame.
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    bool screenCleared = false;
    for (Camera* c : cams)
        if (c->isActiveAndEnabled()) {
            RenderCamera(*c);
            // A camera drawing into a texture leaves the screen untouched, so only the others
            // count as having cleared it.
            if (!c->targetTexture) screenCleared = true;
        }
    // Binds the screen again for the overlays, and for the black clear when no camera drew to it.
    device_->BeginScreen(screen_);
    if (!screenCleared) {
        ViewState none;
        device_->Clear(CameraClearFlags::SolidColor, {0, 0, 0, 1}, nullptr, none);
    }
    if (!overlays_.Empty()) {
        // Passes each quad on to the device while counting it, so the callbacks need not report
        // how much they drew.
        struct Counting : OverlayPainter {
            OverlayPainter& inner;
            int count = 0;
            explicit Counting(OverlayPainter& p) : inner(p) {}
            void DrawQuad(const OverlayQuad& q) override {
                ++count;
                inner.DrawQuad(q);
            }
        } painter(*device_);
        device_->BeginOverlay(screen_.width, screen_.height);
        overlays_.Invoke(painter);
        device_->EndOverlay();
        stats_.overlayQuads = painter.count;
    }
    // Read last, so the overlay's draw calls are included.
    stats_.drawCalls = device_->drawCalls();
}

void RenderSystem::RenderCamera(Camera& camera) {
    if (!device_) return;
    RenderTexture* target = camera.targetTexture.get();
    if (target) device_->BeginTexture(*target);
    else device_->BeginScreen(screen_);

    ViewState view;
    view.view = camera.worldToCameraMatrix();
    view.projection = camera.projectionMatrix();
    Transform* ct = camera.transform();
    view.cameraPosition = ct->position();
    view.cameraRight = ct->right();
    view.cameraUp = ct->up();
    view.ambient = ambientLight;
    for (Light* l : lights_.Live())
        if (l->isActiveAndEnabled()) {
            // Only the first active light in registry order is used, with its intensity multiplied
            // into the colour; without one the view keeps its default light.
            view.lightDirection = l->transform()->forward();
            view.lightColor = {l->color.r * l->intensity, l->color.g * l->intensity, l->color.b * l->intensity, 1};
            break;
        }
    device_->Clear(camera.clearFlags, camera.backgroundColor, skybox.get(), view);

    std::vector<MeshDraw> draws;
    const auto renderers = renderers_.Live();
    const DrawnPoses& poses = world_.drawnPoses();
    draws.reserve(renderers.size());
    for (MeshRenderer* r : renderers) {
        if (!r->isActiveAndEnabled()) continue;
        MeshDraw d;
        d.type = r->mesh;
        // Height measured in widths: a size of 2 by 6 gives 3. A width of zero or less gives 2
        // instead of a division by zero.
        d.capsuleHeight = r->size.x > 0 ? r->size.y / r->size.x : 2;
        d.model = r->meshToWorld();
        // Multiplied on the left, so the correction applies after the mesh has been placed in the
        // world.
        if (const Matrix4* between = poses.CorrectionFor(r->transform())) d.model = *between * d.model;
        if (const Material* m = r->drawnMaterial()) {
            d.color = m->color;
            d.emission = m->GetColor(Material::kEmission, {0, 0, 0, 0});
            d.specular = m->GetFloat(Material::kSpecular, 0.25f);
            d.rim = m->GetFloat(Material::kRim, 0.15f);
            d.unlit = m->shading == ShadingMode::Unlit;
        } else {
            d.color = {1, 0, 1, 1};  // a missing material shows, as designers expect
        }
        draws.push_back(d);
    }
    device_->DrawMeshes(draws, view);
    stats_.meshes += static_cast<int>(draws.size());

    // Every system's particles in one draw, system after system as before.
    std::vector<BillboardDraw> billboards;
    for (ParticleSystem* ps : particleSystems_.Live()) {
        if (!ps->isActiveAndEnabled() || ps->particleCount() == 0) continue;
        // Marks where this system's billboards begin, so the sort below reorders only its own and
        // leaves earlier systems in place.
        const size_t first = billboards.size();
        for (const Particle& p : ps->particles())
            billboards.push_back({p.position, ps->sizeAt(p), ps->colorAt(p), ps->additive});
        // Additive particles skip the sort, because a sum of colours does not depend on the order.
        if (!ps->additive) {
            // Far ones first, so nearer ones cover them.
            const Vector3 eye = view.cameraPosition;
            std::sort(billboards.begin() + static_cast<std::ptrdiff_t>(first), billboards.end(),
                      [&](const BillboardDraw& a, const BillboardDraw& b) {
                          // Squared distances order the same way as distances without a square
                          // root: at 5 and 3 units, 25 > 9 puts the farther one first.
                          return glm::dot(a.position - eye, a.position - eye) >
                                 glm::dot(b.position - eye, b.position - eye);
                      });
        }
    }
    device_->DrawBillboards(billboards, view);
    stats_.particles += static_cast<int>(billboards.size());
    // Leaves the screen bound, so whatever is drawn next does not land in the texture.
    if (target) device_->BeginScreen(screen_);
}

bool RenderSystem::ReadPixels(const RenderTexture& texture, std::vector<uint8_t>& rgba) {
    return device_ && device_->ReadTexture(texture, rgba);
}

namespace {

// A display shows no alpha: the screen's picture is opaque, whatever the surface kept there.
void makeOpaque(std::vector<uint8_t>& rgba) {
    // Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
}

}  // namespace

bool RenderSystem::ReadScreen(std::vector<uint8_t>& rgba) {
    if (!device_) return false;
    // ReadBound reads whatever target is bound, so the screen has to be bound first.
    device_->BeginScreen(screen_);
    device_->ReadBound(screen_.x, screen_.y, screen_.width, screen_.height, rgba);
    makeOpaque(rgba);
    return true;
}

bool RenderSystem::ReadSurface(std::vector<uint8_t>& rgba) {
    if (!device_) return false;
    device_->BeginScreen(screen_);
    device_->ReadBound(0, 0, surfaceWidth_, surfaceHeight_, rgba);
    makeOpaque(rgba);
    return true;
}

}  // namespace sk
