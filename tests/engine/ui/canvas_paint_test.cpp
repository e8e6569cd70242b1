#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "tests/engine/render/gpu_display.h"
#include "engine/core/type_builder.h"
#include "tests/engine/ui/ui_fixture.h"

namespace sk {
namespace {

class CanvasPaint : public testing::UiFixture {
protected:
    static constexpr int W = 200, H = 200;
    void SetUp() override {
        world.MakeCurrent();
        SK_REQUIRE_GPU_RENDERER(world, W, H, renderer);
        makeCanvas(W, H, 0);  // scale 200 / 1080
    }
    int redAt(int x, int yUp) {
        // Rows are stored from the top while yUp counts from the bottom, as canvas coordinates do:
        // yUp 0 is row 199. Each pixel takes four bytes, red first.
        const uint8_t* p = &pixels[(static_cast<size_t>(H - 1 - yUp) * W + x) * 4];
        return p[0];
    }
    void draw() {
        world.Step(1.0f / 60);
        ASSERT_TRUE(renderer->ReadScreen(pixels));
    }
    std::vector<uint8_t> pixels;
};

TEST_F(CanvasPaint, ImagesDrawOverTheFrameWhereTheirRectanglesAre) {
    // Anchors at a quarter and three quarters with no extra size cover 50 to 150 px both ways, so
    // 55 is inside while 45 and 155 are outside.
    image(element("Red", nullptr, {0.25f, 0.25f}, {0.75f, 0.75f}, {0.5f, 0.5f}, {0, 0}, {0, 0}), {1, 0, 0, 1});
    draw();
    EXPECT_EQ(redAt(100, 100), 255);
    EXPECT_EQ(redAt(55, 55), 255);
    EXPECT_EQ(redAt(45, 100), 0);
    EXPECT_EQ(redAt(100, 155), 0);
    EXPECT_EQ(renderer->lastStats().overlayQuads, 1);
}

TEST_F(CanvasPaint, RadialFillShowsItsShareClockwiseFromTheTop) {
    Image* img = image(element("Dial", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}), {1, 0, 0, 1});
    img->imageType = ImageType::Filled;
    img->fillMethod = FillMethod::Radial360;
    img->fillOrigin = 2;  // top
    // A quarter of the turn, so just one of the four quadrants probed below may be red.
    img->fillAmount = 0.25f;
    draw();
    EXPECT_EQ(redAt(150, 150), 255);  // the quarter from twelve to three o'clock
    EXPECT_EQ(redAt(50, 150), 0);
    EXPECT_EQ(redAt(150, 50), 0);
    EXPECT_EQ(redAt(50, 50), 0);
}

TEST_F(CanvasPaint, CircleSpriteLeavesTheCornersClear) {
    Image* img = image(element("Dot", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}), {1, 0, 0, 1});
    img->sprite = ImageSprite::Circle;
    draw();
    EXPECT_EQ(redAt(100, 100), 255);
    // The circle has a radius of 100 px around the middle; (5, 5) is about 134 px away from it.
    EXPECT_EQ(redAt(5, 5), 0);
    EXPECT_EQ(redAt(195, 195), 0);
}

TEST_F(CanvasPaint, TextDrawsItsGlyphsInsideItsRectangle) {
    // Anchored to the upper half, so glyphs may light rows from 100 upwards but none below.
    RectTransform* rt = element("Label", nullptr, {0, 0.5f}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* text = rt->gameObject()->AddComponent<Text>();
    text->text = "HELLO";
    text->fontSize = 200;
    text->color = {1, 0, 0, 1};
    draw();
    ASSERT_GT(text->picture().width(), 0);
    int lit = 0, litBelow = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) (y >= 100 ? lit : litBelow) += redAt(x, y) > 128;
    EXPECT_GT(lit, 200);
    EXPECT_EQ(litBelow, 0);
}

// Widens a panel late in the frame, after the components' updates, as an animator would.
class LateWidener : public Component {
    SK_OBJECT(LateWidener, Component)
public:
    RectTransform* panel = nullptr;
    float width = 0;
    void LateUpdate() override {
        // A width of 0 switches this off, which lets a test set the panel's size itself. The
        // height is kept as it is.
        if (width > 0) panel->setSizeDelta({width, panel->sizeDelta().y});
    }
};
SK_REFLECT(LateWidener) {}

TEST_F(CanvasPaint, LaysOutOnceAFrameAndDrawsWhatChangedInThatFrame) {
    // A left-anchored panel with a red square at its right edge: widening the panel moves the
    // square, which only a layout after the change shows.
    RectTransform* panel = element("Panel", nullptr, {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {300, 0});
    image(element("Red", panel, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, 0}, {200, 200}), {1, 0, 0, 1});
    draw();
    EXPECT_EQ(redAt(45, 100), 255) << "300 units wide: the square at 28..56 px";
    EXPECT_EQ(redAt(150, 100), 0);

    auto* widener = world.CreateGameObject("Widener")->AddComponent<LateWidener>();
    widener->panel = panel;
    widener->width = 900;
    const uint64_t before = ui->layoutPasses();
    draw();
    EXPECT_EQ(ui->layoutPasses(), before + 1) << "one layout for the frame, not one for the frame and one to paint";
    EXPECT_EQ(redAt(150, 100), 255) << "900 units wide: the square at 130..167 px";
    EXPECT_EQ(redAt(45, 100), 0);

    // Changed again after the frame and drawn again within it (a screenshot, a benchmark): the
    // drawing lays out first.
    widener->width = 0;
    panel->setSizeDelta({600, 0});
    renderer->EndFrame();
    ASSERT_TRUE(renderer->ReadScreen(pixels));
    EXPECT_EQ(redAt(100, 100), 255) << "600 units wide: the square at 74..111 px";
    EXPECT_EQ(redAt(150, 100), 0);
    // Frames on with nothing changed: the layout holds and is not done again; a change is laid
    // out once, in its frame.
    const uint64_t later = ui->layoutPasses();
    for (int i = 0; i < 3; ++i) draw();
    EXPECT_EQ(ui->layoutPasses(), later);
    EXPECT_EQ(redAt(100, 100), 255);
    widener->width = 900;
    for (int i = 0; i < 3; ++i) draw();
    EXPECT_EQ(ui->layoutPasses(), later + 1);
    EXPECT_EQ(redAt(150, 100), 255);
}

}  // namespace
}  // namespace sk
