// Many objects share a draw: meshes of one kind are drawn instanced, all particles in one call,
// and overlay quads in batches over one atlas texture. Each must still show its own transform,
// colour, picture and place in the drawing order.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/texture.h"
#include "tests/engine/render/gpu_display.h"

namespace sk {
namespace {

struct Rgb {
    int r, g, b;
};

class Batched : public ::testing::Test {
protected:
    static constexpr int W = 240, H = 160;
    void SetUp() override {
        world.MakeCurrent();
        SK_REQUIRE_GPU_RENDERER(world, W, H, renderer);
        camera = world.CreateGameObject("Camera")->AddComponent<Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 8;  // 10 pixels a unit
        camera->transform()->setPosition({0, 0, -20});
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = {0, 0, 0, 1};
    }
    Material* unlit(const Color& c) {
        auto m = std::make_unique<Material>();
        m->color = c;
        m->shading = ShadingMode::Unlit;
        materials.push_back(std::move(m));
        return materials.back().get();
    }
    MeshRenderer* shape(PrimitiveType type, const Material* m, Vector3 position, Vector3 size) {
        auto* r = world.CreateGameObject("Shape")->AddComponent<MeshRenderer>();
        r->mesh = type;
        r->size = size;
        r->sharedMaterial = const_cast<Material*>(m);
        r->transform()->setPosition(position);
        return r;
    }
    void draw() {
        world.Step(1.0f / 60);
        ASSERT_TRUE(renderer->ReadScreen(pixels));
    }
    // x from the left, y from the bottom, in screen pixels.
    Rgb at(int x, int yUp) const {
        const uint8_t* p = &pixels[(static_cast<size_t>(H - 1 - yUp) * W + x) * 4];
        return {p[0], p[1], p[2]};
    }
    Rgb atWorld(Vector3 p) const {
        const Vector3 s = camera->WorldToScreenPoint(p);
        return at(static_cast<int>(s.x), static_cast<int>(s.y));
    }
    static void expectNear(Rgb got, Rgb want, int tolerance, const std::string& what) {
        EXPECT_NEAR(got.r, want.r, tolerance) << what << " red";
        EXPECT_NEAR(got.g, want.g, tolerance) << what << " green";
        EXPECT_NEAR(got.b, want.b, tolerance) << what << " blue";
    }

    World world;
    RenderSystem* renderer = nullptr;
    Camera* camera = nullptr;
    std::vector<std::unique_ptr<Material>> materials;
    std::vector<uint8_t> pixels;
};

// A grid of every kind of mesh, each in its own colour and some mirrored: one instanced draw per
// kind must still put every colour at its own place.
TEST_F(Batched, EveryInstanceKeepsItsOwnPlaceAndColour) {
    const PrimitiveType kinds[] = {PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Capsule,
                                   PrimitiveType::Cylinder};
    struct Placed {
        Vector3 position;
        Rgb colour;
    };
    std::vector<Placed> placed;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 7; ++column) {
            const int i = row * 7 + column;
            const Rgb c{40 + 30 * column, 60 * row, 255 - 40 * column};
            const Vector3 p{-10.5f + 3.5f * column, -5.25f + 3.5f * row, 0};
            MeshRenderer* r = shape(kinds[(row + column) % 4], unlit({c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1}), p,
                                    {1.6f, 2.4f, 1.6f});
            if (i % 3 == 0) r->transform()->setLocalScale({-1, 1, 1});  // mirrored: the other winding
            placed.push_back({p, c});
        }
    draw();
    EXPECT_LE(renderer->lastStats().drawCalls, 8);
    for (size_t i = 0; i < placed.size(); ++i) {
        SCOPED_TRACE(i);
        expectNear(atWorld(placed[i].position), placed[i].colour, 2, "centre");
        expectNear(atWorld(placed[i].position + Vector3(1.7f, 0, 0)), {0, 0, 0}, 2, "beside");
    }
}

// See-through meshes blend in the order they were made, whichever mesh they use.
TEST_F(Batched, SeeThroughMeshesBlendInTheirOrder) {
    shape(PrimitiveType::Box, unlit({1, 0, 0, 0.5f}), {-2, 0, 0}, {6, 6, 1});
    shape(PrimitiveType::Sphere, unlit({0, 1, 0, 0.5f}), {0, 0, -1}, {6, 6, 6});
    shape(PrimitiveType::Box, unlit({0, 0, 1, 0.5f}), {2, 0, -2}, {6, 6, 1});
    draw();
    // Where all three overlap: blue over green over red, each halving what is under it.
    expectNear(atWorld({0, 0, 0}), {32, 64, 128}, 3, "all three");
    expectNear(atWorld({-4.5f, 0, 0}), {128, 0, 0}, 3, "red alone");
}

// A small sphere takes a coarser mesh; its outline must still cover about the disc it stands for.
TEST_F(Batched, CoarseMeshesKeepTheirOutline) {
    for (float diameter : {0.5f, 0.8f, 2.0f, 12.0f}) {
        SCOPED_TRACE(diameter);
        for (auto* r : world.FindObjectsOfType<MeshRenderer>()) world.Destroy(r->gameObject());
        shape(PrimitiveType::Sphere, unlit({1, 1, 1, 1}), {0, 0, 0}, Vector3(diameter));
        draw();
        int covered = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) covered += at(x, y).r > 127;
        const float radius = diameter * 5;  // pixels
        const float disc = 3.14159265f * radius * radius;
        EXPECT_NEAR(covered, disc, disc * 0.06f + 3);
    }
}

// Particles of all systems go in one draw: a covering system made after an adding one covers
// it, and the adding one made after adds to what is there.
TEST_F(Batched, ParticleSystemsKeepTheirOrderAndBlend) {
    auto spark = [&](Vector3 at, Color c, bool additive) {
        auto* ps = world.CreateGameObject("Sparks")->AddComponent<ParticleSystem>();
        ps->emissionRate = 0;
        ps->startSpeed = 0;
        ps->shapeRadius = 0;
        ps->startSize = 5;
        ps->startLifetime = 100;
        ps->startColor = ps->endColor = c;
        ps->additive = additive;
        ps->transform()->setPosition(at);
        ps->Emit(1);
    };
    camera->backgroundColor = {0, 0, 0.5f, 1};
    spark({-5, 0, 0}, {1, 1, 0, 1}, true);   // yellow added ...
    spark({-5, 0, 0}, {1, 0, 0, 1}, false);  // ... then covered by red
    spark({5, 0, 0}, {1, 0, 0, 1}, false);   // red covering ...
    spark({5, 0, 0}, {0, 1, 0, 1}, true);    // ... then green added
    spark({0, 5, 0}, {1, 1, 1, 0.5f}, false);  // half covering white
    draw();
    EXPECT_EQ(renderer->lastStats().particles, 5);
    expectNear(atWorld({-5, 0, 0}), {255, 0, 0}, 3, "covered");
    expectNear(atWorld({5, 0, 0}), {255, 255, 0}, 3, "added");
    expectNear(atWorld({0, 5, 0}), {128, 128, 191}, 4, "half");
}

// Overlay quads straight to the device, in screen pixels.
class BatchedOverlay : public Batched {
protected:
    void SetUp() override {
        Batched::SetUp();
        if (!renderer) return;
        hook = renderer->overlays().Add([this](OverlayPainter& p) {
            for (const OverlayQuad& q : quads) p.DrawQuad(q);
        });
    }
    static OverlayQuad rect(float x, float y, float w, float h, Color c, const Texture2D* picture = nullptr) {
        OverlayQuad q;
        q.corners[0] = {x, y};
        q.corners[1] = {x + w, y};
        q.corners[2] = {x + w, y + h};
        q.corners[3] = {x, y + h};
        q.color = c;
        q.texture = picture;
        return q;
    }
    static std::unique_ptr<Texture2D> solid(int w, int h, Color c) {
        auto t = std::make_unique<Texture2D>(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) t->SetPixel(x, y, c);
        t->Apply();
        return t;
    }
    std::vector<OverlayQuad> quads;
    Connection hook;
};

// Later quads cover earlier ones, also across pictures, plain quads and clips.
TEST_F(BatchedOverlay, QuadsKeepTheirDrawingOrder) {
    auto blue = solid(4, 4, {0, 0, 1, 1});
    auto yellow = solid(8, 2, {1, 1, 0, 1});
    quads.push_back(rect(10, 10, 100, 100, {1, 0, 0, 1}));              // red
    quads.push_back(rect(50, 50, 100, 100, {1, 1, 1, 1}, blue.get()));  // blue picture over it
    quads.push_back(rect(90, 90, 100, 60, {0, 1, 0, 1}));               // green over both
    OverlayQuad clipped = rect(0, 0, 240, 30, {1, 1, 1, 1}, yellow.get());
    clipped.clipped = true;
    clipped.clipMin = {0, 0};
    clipped.clipMax = {20, 160};
    quads.push_back(clipped);                            // yellow, only left of x = 20
    quads.push_back(rect(15, 5, 10, 10, {1, 0, 1, 1}));  // magenta over the yellow
    draw();
    expectNear(at(30, 30), {255, 0, 0}, 2, "red");
    expectNear(at(70, 70), {0, 0, 255}, 2, "blue over red");
    expectNear(at(100, 100), {0, 255, 0}, 2, "green over blue");
    expectNear(at(140, 60), {0, 0, 255}, 2, "blue");
    expectNear(at(10, 20), {255, 255, 0}, 2, "yellow inside the clip");
    expectNear(at(30, 20), {255, 0, 0}, 2, "red beside the clip");
    expectNear(at(18, 8), {255, 0, 255}, 2, "magenta after the clip");
    EXPECT_EQ(renderer->lastStats().overlayQuads, 5);
    EXPECT_LE(renderer->lastStats().drawCalls, 3);
}

// Pictures share an atlas: each quad must show its own, the right way up, and a picture whose
// pixels change shows the new ones. More pictures than the atlas holds still all show.
TEST_F(BatchedOverlay, EveryPictureShowsItsOwnPixels) {
    Texture2D split(2, 2);  // top row red, bottom row green
    split.SetPixel(0, 0, {1, 0, 0, 1});
    split.SetPixel(1, 0, {1, 0, 0, 1});
    split.SetPixel(0, 1, {0, 1, 0, 1});
    split.SetPixel(1, 1, {0, 1, 0, 1});
    split.Apply();
    std::vector<std::unique_ptr<Texture2D>> many;
    std::vector<Rgb> colours;
    for (int i = 0; i < 24; ++i) {
        const Rgb c{(i * 37) % 256, (i * 91) % 256, 255 - (i * 53) % 256};
        colours.push_back(c);
        // 300 pixels on a side: a few fill the atlas, so it starts over and the rest stand alone.
        many.push_back(solid(300, 300, {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1}));
        quads.push_back(rect(static_cast<float>(i % 12) * 20, i < 12 ? 0.0f : 20.0f, 20, 20, {1, 1, 1, 1},
                             many.back().get()));
    }
    quads.push_back(rect(100, 60, 40, 80, {1, 1, 1, 1}, &split));
    draw();
    for (int i = 0; i < 24; ++i) {
        SCOPED_TRACE(i);
        expectNear(at(i % 12 * 20 + 10, i < 12 ? 10 : 30), colours[i], 2, "picture");
    }
    expectNear(at(120, 130), {255, 0, 0}, 2, "the first row on top");
    expectNear(at(120, 70), {0, 255, 0}, 2, "the last row at the bottom");

    for (int x = 0; x < 2; ++x) split.SetPixel(x, 0, {0, 0, 1, 1});
    split.Apply();
    draw();
    expectNear(at(120, 130), {0, 0, 255}, 2, "changed pixels");
    expectNear(at(120, 70), {0, 255, 0}, 2, "unchanged pixels");
    expectNear(at(10, 10), colours[0], 2, "a picture drawn again");
}

}  // namespace
}  // namespace sk
