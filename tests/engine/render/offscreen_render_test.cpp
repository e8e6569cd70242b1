/*
 * Draws small scenes on an offscreen GL display and compares pixels read back with colours worked
 * out by hand. The fixture installs a GPU renderer, places a camera and two unlit boxes, and the
 * tests change that scene before rendering. Most pictures come from frame(), which steps the world
 * once and then reads the screen; render textures are filled by calling Render() on the camera.
 * Pixels are four bytes each with the top row first, whereas WorldToScreenPoint counts y from the
 * bottom, so projected points are flipped before sampling.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sky.h"
#include "engine/render/texture.h"
#include "tests/engine/render/gpu_display.h"
#include "tests/support/temp_dir.h"

namespace sk {
namespace {

struct Rgba {
    int r, g, b, a;
};

// Finds a pixel at (y * width + x) * 4. The width must be that of the buffer passed in, which is
// not always W, and there is no bounds check, so callers keep x and y inside the picture.
Rgba at(const std::vector<uint8_t>& px, int width, int x, int yFromTop) {
    const uint8_t* p = &px[(static_cast<size_t>(yFromTop) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// The pixel expression is evaluated once into c_. Alpha is left out, so tests that care about it
// compare it themselves.
#define EXPECT_RGB_NEAR(px, r_, g_, b_, tol)  \
    do {                                      \
        const Rgba c_ = (px);                 \
        EXPECT_NEAR(c_.r, r_, tol) << "red";  \
        EXPECT_NEAR(c_.g, g_, tol) << "green"; \
        EXPECT_NEAR(c_.b, b_, tol) << "blue"; \
    } while (0)

// A camera at z = -10 looking along +Z at a red box in the middle and a green one on the right,
// over a blue background.
class OffscreenScene : public ::testing::Test {
protected:
    static constexpr int W = 160, H = 120;
    void SetUp() override {
        world.MakeCurrent();
        // Without a usable GL context the macro skips, which returns from SetUp at this point: the
        // camera stays null and the test body does not run.
        SK_REQUIRE_GPU_RENDERER(world, W, H, renderer);
        red.color = {1, 0, 0, 1};
        red.shading = ShadingMode::Unlit;
        green.color = {0, 1, 0, 1};
        green.shading = ShadingMode::Unlit;
        camera = world.CreateGameObject("Camera")->AddComponent<Camera>();
        camera->transform()->setPosition({0, 0, -10});
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = {0, 0, 1, 1};
        box(&red, {0, 0, 0}, 2);
        box(&green, {5, 0, 0}, 1);
    }
    // Adds a cube-sized shape of the given type. The material is held by pointer, not copied, so
    // it has to outlive the drawing.
    MeshRenderer* box(Material* m, Vector3 p, float size, PrimitiveType type = PrimitiveType::Box) {
        auto* r = world.CreateGameObject("Box")->AddComponent<MeshRenderer>();
        r->mesh = type;
        r->size = {size, size, size};
        r->sharedMaterial = m;
        r->transform()->setPosition(p);
        return r;
    }
    // The step comes first because it draws the picture that ReadScreen then fetches; settings
    // changed after it show only in the next frame.
    std::vector<uint8_t> frame() {
        world.Step(1.0f / 60);
        std::vector<uint8_t> px;
        EXPECT_TRUE(renderer->ReadScreen(px));
        EXPECT_EQ(px.size(), size_t(W) * H * 4);
        return px;
    }

    World world;
    RenderSystem* renderer = nullptr;
    Camera* camera = nullptr;
    Material red, green;
};

// The screen fitted into the middle of a wider surface: the picture keeps to it, the bars
// stay black, and the camera sees the screen's shape, not the surface's.
TEST_F(OffscreenScene, FittedScreenDrawsBetweenBlackBars) {
    // The screen covers columns 40 to 119 of the 160 wide surface, at full height.
    renderer->setSurface(W, H, {40, 0, 80, H});
    EXPECT_FLOAT_EQ(camera->aspect(), 80.0f / H);
    world.Step(1.0f / 60);
    std::vector<uint8_t> whole, screen;
    ASSERT_TRUE(renderer->ReadSurface(whole));
    ASSERT_EQ(whole.size(), size_t(W) * H * 4);
    // Two columns in each bar. 38 and 122 lie close to the edges at 40 and 120, so a screen placed
    // a few pixels off shows up.
    for (int x : {2, 38, 122, W - 2}) {
        SCOPED_TRACE(x);
        EXPECT_RGB_NEAR(at(whole, W, x, H / 2), 0, 0, 0, 2);
    }
    EXPECT_RGB_NEAR(at(whole, W, W / 2, H / 2), 255, 0, 0, 2);  // the box, in the middle of the screen
    EXPECT_RGB_NEAR(at(whole, W, 42, 2), 0, 0, 255, 2);         // the background, inside the screen
    ASSERT_TRUE(renderer->ReadScreen(screen));
    ASSERT_EQ(screen.size(), size_t(80) * H * 4);
    // ReadScreen returns the screen alone, 80 wide, so x counts from its own left edge: column 40
    // here is column 80 of the surface.
    EXPECT_RGB_NEAR(at(screen, 80, 40, H / 2), 255, 0, 0, 2);
    EXPECT_RGB_NEAR(at(screen, 80, 1, 2), 0, 0, 255, 2);
}

TEST_F(OffscreenScene, KnownColoursAtSamplePixels) {
    const auto px = frame();
    // The green box has size 1, so z = -0.5 is the middle of the face towards the camera.
    const Vector3 greenOnScreen = camera->WorldToScreenPoint({5, 0, -0.5f});
    EXPECT_RGB_NEAR(at(px, W, W / 2, H / 2), 255, 0, 0, 2);
    EXPECT_RGB_NEAR(at(px, W, int(greenOnScreen.x), H - 1 - int(greenOnScreen.y)), 0, 255, 0, 2);
    EXPECT_RGB_NEAR(at(px, W, 2, 2), 0, 0, 255, 2);
    EXPECT_RGB_NEAR(at(px, W, W / 2, 5), 0, 0, 255, 2);  // above the red box
}

TEST_F(OffscreenScene, LightShadesTheSidesOfAShape) {
    Material white;
    white.color = {1, 1, 1, 1};
    // With highlight and rim off, only the ambient and the direct light are left to reckon with.
    white.SetFloat(Material::kSpecular, 0);
    white.SetFloat(Material::kRim, 0);
    renderer->ambientLight = {0.1f, 0.1f, 0.1f, 1};
    for (auto* r : world.FindObjectsOfType<MeshRenderer>()) world.Destroy(r->gameObject());
    box(&white, {0, 0, 0}, 6, PrimitiveType::Sphere);
    auto* sun = world.CreateGameObject("Sun")->AddComponent<Light>();
    sun->color = {1, 1, 1, 1};
    sun->transform()->LookAt({1, 0, 0});  // shining along +X: the sphere's left side is lit
    world.Step(1.0f / 60);
    const auto px = frame();
    // Both points lie about 2.9 from the centre of a sphere of radius 3, just under its surface on
    // the camera's side, so they project well inside its outline.
    const Vector3 left = camera->WorldToScreenPoint({-2.5f, 0, -1.5f});
    const Vector3 right = camera->WorldToScreenPoint({2.5f, 0, -1.5f});
    const Rgba lit = at(px, W, int(left.x), H - 1 - int(left.y));
    const Rgba dark = at(px, W, int(right.x), H - 1 - int(right.y));
    EXPECT_GT(lit.r, 150);
    // Ambient 0.1 of 255 is 25.5, which rounds to 26.
    EXPECT_NEAR(dark.r, 26, 6);  // ambient only
    EXPECT_EQ(lit.r, lit.b);     // white light on white stays grey
}

TEST_F(OffscreenScene, SkyGradientWhenTheCameraClearsToTheSky) {
    Material sky;
    sky.SetColor(Material::kSkyTop, {1, 1, 1, 1});
    sky.SetColor(Material::kSkyBottom, {0, 0, 0, 1});
    RenderSettings::setSkybox(&sky);
    camera->clearFlags = CameraClearFlags::Skybox;
    const auto px = frame();
    const Rgba top = at(px, W, 2, 1), middle = at(px, W, 2, H / 2), bottom = at(px, W, 2, H - 2);
    // The camera is level, so the middle row looks halfway between the black bottom and the white
    // top: about 128.
    EXPECT_NEAR(middle.r, 128, 3);  // looking at the horizon
    EXPECT_GT(top.r, middle.r + 40);
    EXPECT_LT(bottom.r, middle.r - 40);
}

TEST_F(OffscreenScene, RenderTextureReadsBackWhatTheCameraSaw) {
    RenderTexture target(32, 32);
    camera->targetTexture = &target;
    // Renders straight into the target, with no world step needed.
    camera->Render();
    std::vector<uint8_t> px;
    ASSERT_TRUE(target.ReadPixels(px));
    ASSERT_EQ(px.size(), 32u * 32 * 4);
    EXPECT_RGB_NEAR(at(px, 32, 16, 16), 255, 0, 0, 2);
    EXPECT_RGB_NEAR(at(px, 32, 1, 1), 0, 0, 255, 2);
    Texture2D copy;
    ASSERT_TRUE(copy.ReadPixels(target));
    // GetPixel gives channels from 0 to 1, so full red reads 1 here and 255 in the bytes above.
    EXPECT_FLOAT_EQ(copy.GetPixel(16, 16).r, 1);
}

// One particle that neither moves nor fades, where the system stands.
void StillParticle(World& world, const char* name, float size, Color color, bool additive, Vector3 at = Vector3(0)) {
    // With a rate of 0, the single Emit is the only source of particles. It comes last so that the
    // particle starts with the settings made before it, and equal start and end colours keep it
    // from fading.
    auto* ps = world.CreateGameObject(name)->AddComponent<ParticleSystem>();
    ps->emissionRate = 0;
    ps->startSpeed = 0;
    ps->shapeRadius = 0;
    ps->startSize = size;
    ps->startLifetime = 100;
    ps->startColor = ps->endColor = color;
    ps->additive = additive;
    ps->transform()->setPosition(at);
    ps->Emit(1);
}

TEST_F(OffscreenScene, ParticlesBlendOverTheBackground) {
    for (auto* r : world.FindObjectsOfType<MeshRenderer>()) world.Destroy(r->gameObject());
    world.Step(1.0f / 60);
    StillParticle(world, "Sparks", 4, {1, 1, 0, 1}, true);
    const auto px = frame();
    // Adding (1, 1, 0) to the blue (0, 0, 1) gives white. Ordinary blending of an opaque yellow
    // would hide the blue instead.
    EXPECT_RGB_NEAR(at(px, W, W / 2, H / 2), 255, 255, 255, 3);  // yellow added to blue
    EXPECT_RGB_NEAR(at(px, W, 2, 2), 0, 0, 255, 2);
}

// A half see-through white box over the red one and a covering particle over the background:
// their colours blend, and the picture stays opaque, on the screen and in a render texture.
TEST_F(OffscreenScene, SeeThroughMeshesAndParticlesLeaveThePictureOpaque) {
    Material veil;
    veil.color = {1, 1, 1, 0.5f};
    veil.shading = ShadingMode::Unlit;
    // The front of the veil is at z = -2.5 and that of the red box at z = -1, so from z = -10 the
    // veil is seen first.
    box(&veil, {0, 0, -2}, 1);
    StillParticle(world, "Smoke", 3, {1, 1, 1, 0.6f}, false, {-5, 0, 0});
    const Vector3 veilOnScreen = camera->WorldToScreenPoint({0, 0, -2.5f});
    const Vector3 smokeOnScreen = camera->WorldToScreenPoint({-5, 0, 0});
    const int vx = int(veilOnScreen.x), vy = H - 1 - int(veilOnScreen.y);
    const int sx = int(smokeOnScreen.x), sy = H - 1 - int(smokeOnScreen.y);

    const auto screen = frame();
    {
        SCOPED_TRACE("white half over red");
        // Half white over red keeps red at 255 and lifts green and blue to 0.5 * 255, about 128.
        EXPECT_RGB_NEAR(at(screen, W, vx, vy), 255, 128, 128, 3);
    }
    {
        SCOPED_TRACE("white smoke at 0.6 over blue");
        // White at 0.6 over blue lifts red and green to 0.6 * 255 = 153 and leaves blue full.
        EXPECT_RGB_NEAR(at(screen, W, sx, sy), 153, 153, 255, 6);
    }
    testing::TempDir dir;
    const std::string path = (dir / "shot.png").string();
    ASSERT_TRUE(WritePng(path, W, H, screen.data()));
    int w = 0, h = 0, n = 0;
    stbi_uc* decoded = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(decoded, nullptr);
    int seeThrough = 0;
    // Starts at byte 3 and moves by 4, so only alpha bytes are counted.
    for (size_t i = 3; i < size_t(w) * h * 4; i += 4) seeThrough += decoded[i] != 255;
    stbi_image_free(decoded);
    EXPECT_EQ(seeThrough, 0) << "pixels of the saved screenshot that are not opaque";

    // A render texture keeps its alpha as drawn: over the opaque background, still opaque.
    RenderTexture target(W, H);
    camera->targetTexture = &target;
    camera->Render();
    std::vector<uint8_t> px;
    ASSERT_TRUE(target.ReadPixels(px));
    EXPECT_EQ(at(px, W, vx, vy).a, 255);
    EXPECT_EQ(at(px, W, sx, sy).a, 255);
    EXPECT_RGB_NEAR(at(px, W, vx, vy), 255, 128, 128, 3);
}

TEST_F(OffscreenScene, ScreenshotIsAValidNonUniformPng) {
    const auto px = frame();
    testing::TempDir dir;
    const std::string path = (dir / "shot.png").string();
    std::string error;
    ASSERT_TRUE(WritePng(path, W, H, px.data(), &error)) << error;

    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 8u);
    // A PNG file starts with one non-text byte followed by these three letters.
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
    int w = 0, h = 0, n = 0;
    stbi_uc* decoded = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &n, 4);
    ASSERT_NE(decoded, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, W);
    EXPECT_EQ(h, H);
    std::vector<uint8_t> back(decoded, decoded + size_t(W) * H * 4);
    stbi_image_free(decoded);
    EXPECT_EQ(back, px);  // lossless, rows in the same order
    // Red centre against blue corner: a picture of one flat colour would survive the round trip
    // above, but not this.
    EXPECT_NE(at(back, W, W / 2, H / 2).r, at(back, W, 0, 0).r);
}

TEST(Png, RefusesWhatCannotBeWritten) {
    const uint8_t px[4] = {1, 2, 3, 4};
    std::string error;
    EXPECT_FALSE(WritePng("/nonexistent-folder/x.png", 1, 1, px, &error));
    EXPECT_NE(error.find("nonexistent"), std::string::npos);
    // A picture without width is refused, whatever the path.
    EXPECT_FALSE(WritePng("/tmp/x.png", 0, 1, px, &error));
}

}  // namespace
}  // namespace sk
