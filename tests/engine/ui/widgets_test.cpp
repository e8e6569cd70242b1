/*
 * Drives buttons, sliders, the snapping strip and the animator the way a running game would:
 * pointer events go in through the UI system, world steps advance time, and the tests read the
 * widgets' state afterwards. Pointer positions are in pixels while sizes and strip positions are
 * in canvas units, so at scale 0.5 a drag of 10 units moves the finger 5 pixels. The elements that
 * should catch the pointer are given an image.
 */
#include <gtest/gtest.h>

#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/snap_scroll_strip.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace sk {
namespace {

// Screen 540 x 960, canvas scale 0.5: a canvas unit is half a pixel.
class Widgets : public testing::UiFixture {
protected:
    void SetUp() override { makeCanvas(540, 960, 0); }
};

TEST_F(Widgets, TopmostElementTakesThePointerAndClicksNeedReleaseOverIt) {
    RectTransform* b = element("Button", nullptr, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {400, 400});  // 0..200 px
    image(b);
    auto* button = b->gameObject()->AddComponent<Button>();
    int clicks = 0;
    auto subscription1 = button->clicked.Add([&] { ++clicks; });
    RectTransform* cover = element("Cover", nullptr, {0, 0}, {0, 0}, {0, 0}, {200, 200}, {400, 400});  // 100..300
    image(cover);
    ui->LayoutAll();

    // The press counts as taken although the cover has no button, and it does not fall through to
    // the button beneath.
    EXPECT_TRUE(ui->PointerDown(1, {150, 150}));  // the cover is on top there
    ui->PointerUp(1, {150, 150});
    EXPECT_EQ(clicks, 0);

    EXPECT_TRUE(ui->PointerDown(1, {50, 50}));
    EXPECT_TRUE(button->isPressed());
    // Released 10 pixels away from the press but still within 0..200, so it is a click.
    ui->PointerUp(1, {60, 40});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->isPressed());

    EXPECT_TRUE(ui->PointerDown(2, {50, 50}));
    ui->PointerUp(2, {400, 800});  // released elsewhere: no click
    EXPECT_EQ(clicks, 1);

    EXPECT_FALSE(ui->PointerDown(3, {500, 900}));  // nothing there: for the game

    button->interactable = false;
    ui->PointerDown(4, {50, 50});
    ui->PointerUp(4, {50, 50});
    EXPECT_EQ(clicks, 1);
}

TEST_F(Widgets, ButtonTintsItsGraphicByState) {
    RectTransform* b = element("Button", nullptr, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {400, 400});
    Image* img = image(b);
    auto* button = b->gameObject()->AddComponent<Button>();
    ui->PointerHover({50, 50});
    world.Step(1.0f / 60);
    EXPECT_EQ(img->tint, button->highlightedColor);
    ui->PointerDown(1, {50, 50});
    world.Step(1.0f / 60);
    // The pointer still hovers over the button, so the pressed colour has to win over the
    // highlighted one.
    EXPECT_EQ(img->tint, button->pressedColor);
    ui->PointerUp(1, {50, 50});
    ui->PointerHover({500, 900});
    world.Step(1.0f / 60);
    EXPECT_EQ(img->tint, button->normalColor);
}

TEST_F(Widgets, SliderClampsAndFillsToItsValue) {
    RectTransform* s = element("Slider", nullptr, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {1000, 100});  // 0..500 px
    image(s);
    // Anchored across the whole slider with no extra size, so the right anchor alone sets how much
    // is filled: 50 of 200 gives 0.25.
    RectTransform* fill = element("Fill", s, {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0});
    auto* slider = s->gameObject()->AddComponent<Slider>();
    slider->fillRect = fill;
    slider->maxValue = 200;
    std::vector<float> seen;
    auto subscription2 = slider->valueChanged.Add([&](float v) { seen.push_back(v); });
    slider->setValue(50);
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.25f);
    slider->setValue(500);
    EXPECT_FLOAT_EQ(slider->value(), 200);
    slider->setValue(200);  // unchanged: no notification
    ui->LayoutAll();
    ui->PointerDown(1, {125, 20});
    // 125 of the slider's 500 pixels is a quarter, and a quarter of 200 is 50.
    EXPECT_FLOAT_EQ(slider->value(), 50);
    // The listener gets the clamped 200, not the 500 that was asked for.
    EXPECT_EQ(seen, (std::vector<float>{50, 200, 50}));
}

struct StripCase {
    float dragUnits;  // canvas units, in steady steps
    bool flick;       // all in one frame
    float settlesAt;
};

class SnapStrip : public testing::UiFixture, public ::testing::WithParamInterface<StripCase> {};

TEST_P(SnapStrip, SettlesOnTheNearestPage) {
    makeCanvas(540, 960, 0);
    RectTransform* view = element("View", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Fully transparent, yet it still takes the pointer for the strip.
    image(view, {1, 1, 1, 0});
    RectTransform* content = element("Pages", view, {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {4320, 0});
    auto* strip = view->gameObject()->AddComponent<SnapScrollStrip>();
    strip->content = content;
    strip->snapInterval = 1080;
    // Four pages of 1080 make the 4320 units of content, so the last page sits at -3 * 1080 =
    // -3240.
    strip->minPosition = -3240;
    strip->maxPosition = 0;
    world.Step(1.0f / 60);

    const StripCase& c = GetParam();
    Vector2 finger{270, 480};
    ASSERT_TRUE(ui->PointerDown(1, finger));
    // A drag of -400 takes 40 frames of 10 units each; a flick covers its whole distance in one
    // frame.
    const int steps = c.flick ? 1 : std::max(1, int(std::abs(c.dragUnits) / 10));
    for (int i = 0; i < steps; ++i) {
        finger.x += c.dragUnits / steps * 0.5f;  // canvas units to pixels
        // The finger may leave the screen: -5000 units bring it to x = 270 - 2500 = -2230, and the
        // strip must go on following it to reach the last page.
        ui->PointerMove(1, finger);
        world.Step(1.0f / 60);
    }
    // Without this still frame the lift could pass for a flick, and the page would no longer be
    // chosen by position alone.
    if (!c.flick) world.Step(1.0f / 60);  // held still before lifting
    ui->PointerUp(1, finger);
    EXPECT_FALSE(strip->isSettled());
    world.RunSeconds(2);
    EXPECT_TRUE(strip->isSettled());
    EXPECT_FLOAT_EQ(strip->position(), c.settlesAt);
}

// Slow drags settle on the nearest page within the limits: -600 is past half of 1080 and goes on
// to -1080, -400 goes back to 0. A flick of -300 turns the page although 0 is nearer.
INSTANTIATE_TEST_SUITE_P(Drags, SnapStrip,
                         ::testing::Values(StripCase{-400, false, 0}, StripCase{-600, false, -1080},
                                           StripCase{-2000, false, -2160}, StripCase{-5000, false, -3240},
                                           StripCase{500, false, 0}, StripCase{-300, true, -1080},
                                           StripCase{-800, true, -1080}));

TEST_F(Widgets, AnimatorPlaysItsDefaultClipWhenEnabled) {
    AnimationClip pop;
    pop.setName("Pop");
    pop.length = 0.5f;
    AnimationTrack scale;
    scale.property = AnimatedProperty::Scale;
    scale.keys = {{0, {0, 0, 1}}, {0.5f, {1, 1, 1}}};
    AnimationTrack fade;
    fade.path = "Label";
    fade.property = AnimatedProperty::Alpha;
    fade.keys = {{0, {1}}, {0.5f, {0}}};
    pop.tracks = {scale, fade};

    RectTransform* panel = element("Panel", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    RectTransform* label = element("Label", panel, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Image* img = image(label);
    // Inactive while the animator is added, so that its clips are in place before it is first
    // enabled.
    panel->gameObject()->SetActive(false);
    auto* animator = panel->gameObject()->AddComponent<Animator>();
    animator->clips = {&pop};
    panel->gameObject()->SetActive(true);
    EXPECT_TRUE(animator->isPlaying());
    // The first key is applied on activation, before any step has run.
    EXPECT_FLOAT_EQ(panel->transform()->localScale().x, 0);
    world.RunFrames(15, 1.0f / 60);  // 0.25 s
    EXPECT_NEAR(panel->transform()->localScale().x, 0.5f, 0.01f);
    EXPECT_NEAR(img->color.a, 0.5f, 0.01f);
    // 45 frames in all make 0.75 s, past the clip's 0.5 s.
    world.RunFrames(30, 1.0f / 60);
    EXPECT_FALSE(animator->isPlaying());
    EXPECT_FLOAT_EQ(panel->transform()->localScale().x, 1);  // holds the last frame
    animator->setEnabled(false);
    animator->setEnabled(true);
    EXPECT_FLOAT_EQ(panel->transform()->localScale().x, 0);  // enabling plays from the start
}

}  // namespace
}  // namespace sk
