#pragma once
// The renderer: draws every camera at the end of each frame, then the overlays (the UI canvas).
// Without a GPU device it is the null renderer: components, materials and settings keep their
// state as data and nothing is drawn.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/callback_list.h"
#include "engine/core/color.h"
#include "engine/core/enum_names.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/render/registry.h"

namespace sk {

class Camera;
class GlDevice;
class Light;
class Material;
class MeshRenderer;
class ParticleSystem;
class RenderTexture;
class Texture2D;

// The size of the game's screen in the current world, in pixels: the window's drawable surface,
// or the part of it the picture is fitted into (see FitScreen).
namespace Screen {
int width();
int height();
float dpi();
}  // namespace Screen

// A rectangle of the window's drawable surface in pixels, x and y from the bottom-left corner.
struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool Contains(float px, float py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// The largest rectangle, centred on the surface, whose aspect (width over height) lies between
// minAspect and maxAspect: the whole surface when its own aspect is in range, else the surface
// with bars at the sides (too wide) or at the top and bottom (too tall).
ScreenRect FitScreen(int surfaceWidth, int surfaceHeight, float minAspect, float maxAspect);

enum class OverlayShape { Rect, RoundedRect, Ellipse };
enum class OverlayFill { None, Horizontal, Vertical, Radial };

// One flat quad of the overlay, with its corners in screen pixels (bottom-left origin):
// bottom-left, bottom-right, top-right, top-left.
struct OverlayQuad {
    Vector2 corners[4];
    Color color;
    const Texture2D* texture = nullptr;        // multiplied with the colour
    const RenderTexture* renderTexture = nullptr;
    OverlayShape shape = OverlayShape::Rect;
    float cornerRadius = 0;  // pixels, for RoundedRect
    OverlayFill fill = OverlayFill::None;
    float fillAmount = 1;
    int fillOrigin = 0;  // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; Radial: 0 bottom, 1 right, 2 top, 3 left
    bool fillClockwise = true;
    // Drawn only inside this screen rectangle (pixels, bottom-left origin) when set.
    bool clipped = false;
    Vector2 clipMin{0, 0}, clipMax{0, 0};
};

class OverlayPainter {
public:
    virtual ~OverlayPainter() = default;
    virtual void DrawQuad(const OverlayQuad& quad) = 0;
};

struct RenderStats {
    int meshes = 0;
    int particles = 0;
    int overlayQuads = 0;
    int drawCalls = 0;  // asked of the GPU in the frame, the sky included
};

class RenderSystem : public EngineSystem {
public:
    // Adds the renderer to the world and picks up the components already taking part.
    static RenderSystem* Install(World& world, std::unique_ptr<GlDevice> device);
    // The null renderer.
    static RenderSystem* Install(World& world);
    static RenderSystem* Find(World& world) { return world.GetSystem<RenderSystem>(); }

    RenderSystem(World& world, std::unique_ptr<GlDevice> device);
    ~RenderSystem() override;

    bool hasGpu() const { return device_ != nullptr; }
    // Drops the GPU backend (before its context closes); from then on this is the null renderer.
    void ReleaseDevice();
    GlDevice* device() const { return device_.get(); }
    // The game's screen: what cameras, the canvas and pointer positions measure.
    int screenWidth() const { return screen_.width; }
    int screenHeight() const { return screen_.height; }
    // The whole surface is the screen.
    void setScreenSize(int width, int height);
    // The surface is larger than the screen, which lies at `screen` on it; the rest stays black.
    void setSurface(int surfaceWidth, int surfaceHeight, const ScreenRect& screen);
    const ScreenRect& screenRect() const { return screen_; }
    int surfaceWidth() const { return surfaceWidth_; }
    int surfaceHeight() const { return surfaceHeight_; }
    float dpi = 96;

    Color ambientLight{0.45f, 0.47f, 0.55f, 1};
    Ref<Material> skybox;

    Registry<Camera>& cameras() { return cameras_; }
    Registry<MeshRenderer>& renderers() { return renderers_; }
    Registry<Light>& lights() { return lights_; }
    Registry<ParticleSystem>& particleSystems() { return particleSystems_; }
    // Called after the cameras, in order, to draw over the frame (screen pixels).
    CallbackList<OverlayPainter&>& overlays() { return overlays_; }

    SystemOrder order() const override { return SystemOrder::Renderer; }
    void EndFrame() override;
    // Draws one camera now, into its target texture or the screen.
    void RenderCamera(Camera& camera);
    bool ReadPixels(const RenderTexture& texture, std::vector<uint8_t>& rgba);
    // The screen as drawn this frame (RGBA, first row at the top, opaque as a display shows
    // it); false without a GPU.
    bool ReadScreen(std::vector<uint8_t>& rgba);
    // The whole surface, bars included: what the window shows.
    bool ReadSurface(std::vector<uint8_t>& rgba);

    uint64_t framesDrawn() const { return framesDrawn_; }
    const RenderStats& lastStats() const { return stats_; }

private:
    World& world_;
    std::unique_ptr<GlDevice> device_;
    ScreenRect screen_{0, 0, 540, 960};
    int surfaceWidth_ = 540, surfaceHeight_ = 960;
    Registry<Camera> cameras_;
    Registry<MeshRenderer> renderers_;
    Registry<Light> lights_;
    Registry<ParticleSystem> particleSystems_;
    CallbackList<OverlayPainter&> overlays_;
    uint64_t framesDrawn_ = 0;
    RenderStats stats_;
};

}  // namespace sk

SK_ENUM_NAMES(sk::OverlayShape, {sk::OverlayShape::Rect, "Rect"}, {sk::OverlayShape::RoundedRect, "RoundedRect"},
              {sk::OverlayShape::Ellipse, "Ellipse"})
SK_ENUM_NAMES(sk::OverlayFill, {sk::OverlayFill::None, "None"}, {sk::OverlayFill::Horizontal, "Horizontal"},
              {sk::OverlayFill::Vertical, "Vertical"}, {sk::OverlayFill::Radial, "Radial"})
