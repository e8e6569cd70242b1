#pragma once
// The OpenGL 3.3 backend of the renderer. It needs a current GL context (see Display); the
// declarations here carry no GL types.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"

namespace sk {

struct ViewState {
    Matrix4 view{1}, projection{1};
    Vector3 cameraPosition{0}, cameraRight{1, 0, 0}, cameraUp{0, 1, 0};
    Vector3 lightDirection{0, -1, 0};  // towards which the light travels
    Color lightColor{0, 0, 0, 1};      // already times the intensity
    Color ambient{1, 1, 1, 1};
};

struct MeshDraw {
    PrimitiveType type = PrimitiveType::Box;
    float capsuleHeight = 2;  // over the diameter
    Matrix4 model{1};
    Color color;
    Color emission{0, 0, 0, 0};
    float specular = 0.25f;
    float rim = 0.15f;
    bool unlit = false;
};

struct BillboardDraw {
    Vector3 position;
    float size;
    Color color;
    bool additive = false;  // adds light (flames, glows) instead of covering
};

class GlDevice : public OverlayPainter {
public:
    // Null with the reason when the current context cannot run the renderer.
    static std::unique_ptr<GlDevice> Create(std::string& error);
    ~GlDevice() override;

    // Binds the window's surface, drawing into the screen's part of it only.
    void BeginScreen(const ScreenRect& screen);
    void BeginTexture(const RenderTexture& target);
    // Blacks out the whole surface (the bars around a fitted screen).
    void ClearSurface(int width, int height);
    void Clear(CameraClearFlags flags, const Color& background, const Material* sky, const ViewState& view);
    void DrawMeshes(const std::vector<MeshDraw>& draws, const ViewState& view);
    // In the order given, covering and adding ones mixed, in one draw.
    void DrawBillboards(const std::vector<BillboardDraw>& billboards, const ViewState& view);
    // Quads between these are gathered into batches, drawn when the texture or the clip changes
    // and at the end, in the order given. Small pictures share one atlas texture.
    void BeginOverlay(int width, int height);
    void DrawQuad(const OverlayQuad& quad) override;
    void EndOverlay();
    // Pixels of a rectangle of the bound target, first row at the top.
    void ReadBound(int x, int y, int width, int height, std::vector<uint8_t>& rgba);
    bool ReadTexture(const RenderTexture& texture, std::vector<uint8_t>& rgba);
    // Waits until everything asked of the GPU so far is done.
    void Finish();
    // Draw calls made since the counter was last reset.
    int drawCalls() const;
    void ResetDrawCalls();

    struct Impl;

private:
    explicit GlDevice(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace sk
