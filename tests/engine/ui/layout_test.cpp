/*
 * Checks how anchors, sizes and offsets given in canvas units become corners in screen pixels, and
 * how many layout passes that takes. Apart from the one on the scale formula, the tests build a
 * canvas and elements through the shared fixture, change something, and read the result back after
 * LayoutAll or world.Step. In GetWorldCorners, index 0 is the bottom-left corner and index 2 the
 * top-right. Where passes are counted, the counter is read just before the layout under test, so
 * only the difference matters.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/type_builder.h"
#include "tests/engine/ui/ui_fixture.h"

namespace sk {
namespace {

// The corners are unit positions times the scale, so a change to the panel or child in the test
// means working out every case again.
struct LayoutCase {
    int width, height;
    float scale;
    Vector2 childBottomLeft, childTopRight;  // screen pixels
};

// The leading colons matter: inside sk, plain testing finds the project's own namespace, while
// ::testing is GoogleTest's. The second base supplies GetParam.
class AnchorLayout : public testing::UiFixture, public ::testing::WithParamInterface<LayoutCase> {};
class Layout : public testing::UiFixture {};

TEST_P(AnchorLayout, NestedRectanglesFollowTheirAnchors) {
    const LayoutCase& c = GetParam();
    makeCanvas(c.width, c.height, 0);  // match the reference width
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
    // The lower half of the canvas less 50 units all round; in its top-right corner, 10 units
    // in, a 200 x 100 child.
    RectTransform* panel = element("Panel", nullptr, {0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-100, -100});
    // At 540 x 960 the canvas is 1080 x 1920 units, so the panel spans x 50 to 1030 and y 50 to
    // 910. Ten units in, the child's top-right is (1020, 900) and its bottom-left (820, 800); at
    // scale 0.5 these are (510, 450) and (410, 400).
    RectTransform* child = element("Child", panel, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100});
    ui->LayoutAll();
    // rect() is in canvas units, so 1080 - 100 holds for both window sizes whatever the scale.
    EXPECT_NEAR(panel->rect().width, 980, 1e-3f);

    Vector3 corners[4];
    child->GetWorldCorners(corners);
    EXPECT_NEAR(corners[0].x, c.childBottomLeft.x, 0.01f);
    EXPECT_NEAR(corners[0].y, c.childBottomLeft.y, 0.01f);
    EXPECT_NEAR(corners[2].x, c.childTopRight.x, 0.01f);
    EXPECT_NEAR(corners[2].y, c.childTopRight.y, 0.01f);
    EXPECT_TRUE(child->ContainsScreenPoint((c.childBottomLeft + c.childTopRight) * 0.5f));
    EXPECT_FALSE(child->ContainsScreenPoint(c.childTopRight + Vector2(1, 1)));
}

// The square window still matches the width, so its canvas is 1080 x 1080 units. The panel's top
// drops to 490 and the child's to 480, while the x units stay as in the first case.
INSTANTIATE_TEST_SUITE_P(WindowSizes, AnchorLayout,
                         ::testing::Values(LayoutCase{540, 960, 0.5f, {410, 400}, {510, 450}},
                                           LayoutCase{720, 720, 2.0f / 3, {820 * 2.0f / 3, 380 * 2.0f / 3},
                                                      {1020 * 2.0f / 3, 480 * 2.0f / 3}}));

// Grows a panel in the frame's late update.
class LateGrower : public Component {
    SK_OBJECT(LateGrower, Component)
public:
    RectTransform* panel = nullptr;
    // Adds to the current size, so the growth builds up: 400 wide after the first frame, 500 after
    // the second. The panel must be set before the first step, as it is used without a check.
    void LateUpdate() override { panel->setSizeDelta(panel->sizeDelta() + Vector2(100, 0)); }
};
SK_REFLECT(LateGrower) {}

TEST_F(Layout, WithoutADrawingRendererTheFrameLaysOutOnceAtItsEnd) {
    makeCanvas(1080, 1920, 0);  // scale 1; the fixture's renderer has no GPU
    RectTransform* panel = element("Panel", nullptr, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {300, 300});
    RectTransform* tip = element("Tip", panel, {1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50});
    world.CreateGameObject("Grower")->AddComponent<LateGrower>()->panel = panel;
    for (int frame = 1; frame <= 3; ++frame) {
        const uint64_t before = ui->layoutPasses();
        world.Step(1.0f / 60);
        EXPECT_EQ(ui->layoutPasses(), before + 1);
        Vector3 c[4];
        tip->GetWorldCorners(c);
        EXPECT_NEAR(c[2].x, 300 + 100 * frame, 0.01f) << "the tip follows the panel's right edge of frame " << frame;
    }
}

TEST_F(Layout, ResizingTheWindowRelaysOut) {
    makeCanvas(540, 960, 0);
    RectTransform* bar = element("Bar", nullptr, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 120});
    ui->LayoutAll();
    Vector3 c[4];
    bar->GetWorldCorners(c);
    EXPECT_NEAR(c[2].x, 540, 0.01f);
    EXPECT_NEAR(c[2].y, 960, 0.01f);
    // Only the screen size changes here, so the second LayoutAll has to notice that by itself. The
    // scale goes from 0.5 to 1.
    renderer->setScreenSize(1080, 1000);
    ui->LayoutAll();
    bar->GetWorldCorners(c);
    EXPECT_NEAR(c[2].x, 1080, 0.01f);
    EXPECT_NEAR(c[2].y, 1000, 0.01f);
    EXPECT_NEAR(c[0].y, 1000 - 120, 0.01f);  // scale 1: 120 units are 120 pixels
}

TEST_F(Layout, MovingTheTransformMovesTheAnchoredPosition) {
    makeCanvas(1080, 1920, 0);
    RectTransform* box = element("Box", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {10, 10});
    box->transform()->setLocalPosition({300, 50, 0});
    ui->LayoutAll();
    EXPECT_EQ(box->anchoredPosition(), Vector2(300, 50));
    // No layout runs between this move and the read below, so the anchored position must follow
    // the transform at once.
    box->transform()->setPosition({540, 960, 0});  // the screen centre
    EXPECT_EQ(box->anchoredPosition(), Vector2(0, 0));
}

// A copy keeps its anchors' meaning under its new parent, whatever rectangle its original was laid
// out in (templates are built under a small holder, then placed on the real canvas).
TEST_F(Layout, ACopyKeepsItsAnchoredPositionUnderANewParent) {
    makeCanvas(1080, 1920, 0);
    GameObject* holder = world.CreateGameObject("Holder");
    holder->AddComponent<RectTransform>()->setSizeDelta({100, 100});
    GameObject* corner = world.CreateGameObject("Corner", holder->transform());
    auto* rt = corner->AddComponent<RectTransform>();
    rt->setAnchorMin({1, 1});
    rt->setAnchorMax({1, 1});
    rt->setSizeDelta({120, 120});
    rt->setAnchoredPosition({-90, -225});

    GameObject* copy = world.Instantiate(corner, canvas->transform());
    ui->LayoutAll();
    auto* placed = copy->GetComponent<RectTransform>();
    EXPECT_EQ(placed->anchoredPosition(), Vector2(-90, -225));
    Vector3 c[4];
    placed->GetWorldCorners(c);
    // The midpoint of opposite corners is the rectangle's centre, which sits at the anchored
    // offset from the canvas's top-right corner.
    EXPECT_NEAR((c[0].x + c[2].x) / 2, 1080 - 90, 0.01f);
    EXPECT_NEAR((c[0].y + c[2].y) / 2, 1920 - 225, 0.01f);
}

// A layout pass is skipped while nothing it reads has changed; each change below (one after the
// other, in one canvas) must bring exactly one pass, and the tip where that change puts it.
TEST_F(Layout, APassIsSkippedOnlyWhileNothingItReadsHasChanged) {
    makeCanvas(1080, 1920, 0);  // scale 1 to begin with
    RectTransform* panel = element("Panel", nullptr, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {300, 300});
    RectTransform* shelf = element("Shelf", nullptr, {0, 1}, {0, 1}, {0, 1}, {0, 0}, {200, 100});
    RectTransform* tip = element("Tip", panel, {1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50});
    ui->LayoutAll();
    struct Change {
        const char* what;
        std::function<void()> make;
        int passes;
        Vector2 tipTopRight;  // screen pixels after the pass
    };
    // Order matters, as each entry starts from what the last one left. The panel moved by 100 and
    // the tip's offset of -10 carry into the resize, giving 100 + 500 - 10 = 590.
    const std::vector<Change> changes = {
        {"nothing", [] {}, 0, {300, 300}},
        {"the panel's Transform moved by hand", [&] { panel->transform()->setLocalPosition(
                                                          panel->transform()->localPosition() + Vector3(100, 0, 0)); },
         0, {400, 300}},
        {"the tip's own anchored position", [&] { tip->setAnchoredPosition({-10, 0}); }, 0, {390, 300}},
        {"the panel resized", [&] { panel->setSizeDelta({500, 300}); }, 1, {590, 300}},
        {"the tip moved under the shelf", [&] {
             tip->setAnchoredPosition({0, 0});
             tip->transform()->SetParent(shelf->transform(), false);
         }, 1, {200, 1920}},
        {"the shelf resized while the tip was hidden, then the tip shown", [&] {
             tip->gameObject()->SetActive(false);
             shelf->setSizeDelta({400, 100});
             // This pass runs while the tip is hidden and before the counter is read, so the one
             // pass expected is the one that showing the tip brings.
             ui->LayoutAll();
             tip->gameObject()->SetActive(true);
         }, 1, {400, 1920}},
        {"the screen taller", [&] { renderer->setScreenSize(1080, 2000); }, 1, {400, 2000}},
        {"the canvas matching the height", [&] { canvas->matchWidthOrHeight = 1; }, 1, {400 * 2000 / 1920.0f, 2000}},
    };
    for (const Change& c : changes) {
        c.make();
        const uint64_t before = ui->layoutPasses();
        ui->LayoutAll();
        EXPECT_EQ(ui->layoutPasses(), before + c.passes) << c.what;
        Vector3 corners[4];
        tip->GetWorldCorners(corners);
        EXPECT_NEAR(corners[2].x, c.tipTopRight.x, 0.01f) << c.what;
        EXPECT_NEAR(corners[2].y, c.tipTopRight.y, 0.01f) << c.what;
    }
}

TEST(CanvasScale, MatchBlendsWidthAndHeight) {
    EXPECT_FLOAT_EQ(Canvas::ScaleFor({540, 960}, {1080, 1920}, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(Canvas::ScaleFor({1080, 960}, {1080, 1920}, 0), 1);
    EXPECT_FLOAT_EQ(Canvas::ScaleFor({1080, 960}, {1080, 1920}, 1), 0.5f);
    // The blend is geometric: width ratio 1 and height ratio 0.5 give about 0.707 halfway, not the
    // plain average 0.75.
    EXPECT_NEAR(Canvas::ScaleFor({1080, 960}, {1080, 1920}, 0.5f), std::sqrt(0.5f), 1e-6f);
}

}  // namespace
}  // namespace sk
