// Value displays bound to value assets, the health bar column and the popup rotation.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/animator.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/combat/health_handler.h"
#include "game/core/upgrade_progression_curve.h"
#include "game/core/value_assets.h"
#include "game/hud/add_health_bar.h"
#include "game/hud/check_fill_amount.h"
#include "game/hud/popup_value_display_handler.h"
#include "game/hud/popups_holder.h"
#include "game/hud/write_ui_scriptable.h"

namespace game {
namespace {

// Creates an asset, names it and hands its ownership to the world. The returned pointer is only
// borrowed, and must not be used once the world is gone.
template <class T>
T* AddAsset(sk::World& world, const std::string& name) {
    auto asset = std::make_unique<T>();
    asset->setName(name);
    // Taken before the move, which leaves the unique_ptr null.
    T* raw = asset.get();
    world.assets().Add(std::move(asset));
    world.assets().EnableAll();
    return raw;
}

struct Hud : ::testing::Test {
    // Must stay above the two assets: members are initialised in the order they are declared, and
    // both initialisers add to this world.
    sk::World world;
    FloatValue* health = AddAsset<FloatValue>(world, "Health");
    IntValue* level = AddAsset<IntValue>(world, "Level");

    // A widget set up the way content configures it: inactive while its fields are filled.
    WriteUIScriptable* Widget(const std::function<void(WriteUIScriptable&)>& configure) {
        sk::GameObject* go = world.CreateGameObject("Widget");
        go->SetActive(false);
        auto* text = go->AddComponent<sk::Text>();
        auto* w = go->AddComponent<WriteUIScriptable>();
        w->myTextField = text;
        configure(*w);
        // The widget takes up its settings here. Tests read its text as soon as this function
        // returns, with no frame run in between.
        go->SetActive(true);
        return w;
    }
    // Returns a reference to the live text, so what it shows changes with the widget. Copy the
    // string to keep an earlier value.
    static const std::string& TextOf(WriteUIScriptable* w) { return w->myTextField->text; }
};

TEST_F(Hud, TextModesWritePrefixValueAndSuffix) {
    auto* curveInt = AddAsset<UpgradeProgressionCurveInt>(world, "PriceCurve");
    // The level is an index counted from zero: level 3 picks 60 here, and 1.75 in the float curve
    // below, which shows as 1.8 with one decimal.
    curveInt->levels = {10, 20, 35, 60, 90};
    auto* curveFloat = AddAsset<UpgradeProgressionCurveFloat>(world, "DamageCurve");
    curveFloat->levels = {1.0f, 1.25f, 1.5f, 1.75f, 2.0f};
    health->Value = 12.34f;
    level->Value = 3;
    struct Case {
        const char* name;
        bool useInt, useCurve, intCurve;
        const char* prefix;
        const char* suffix;
        const char* shown;
    };
    // Every widget gets both values and both curves, so the three flags alone decide which is
    // shown. The float curve also needs useInt, because the integer level selects its entry.
    for (const Case& c : {Case{"float", false, false, false, "", "", "12.3"},
                          Case{"float with sign", false, false, false, "x", "", "x12.3"},
                          Case{"integer", true, false, false, "Level ", "", "Level 3"},
                          Case{"integer curve", true, true, true, "", " coins", "60 coins"},
                          Case{"float curve", true, true, false, "x", "", "x1.8"}}) {
        WriteUIScriptable* w = Widget([&](WriteUIScriptable& s) {
            s.useInt = c.useInt;
            s.useCurve = c.useCurve;
            s.intCurve = c.intCurve;
            s.prefix = c.prefix;
            s.suFix = c.suffix;
            s.floatValue.UseConstant = false;
            s.floatValue.Variable = health;
            s.intValue.UseConstant = false;
            s.intValue.Variable = level;
            s.progressionCurveInt = curveInt;
            s.progressionCurveFloat = curveFloat;
        });
        EXPECT_EQ(TextOf(w), c.shown) << c.name;
    }
}

TEST_F(Hud, TextFollowsTheAssetUntilDisabledAndAConstantIsShownOnce) {
    WriteUIScriptable* bound = Widget([&](WriteUIScriptable& s) {
        s.useInt = true;
        s.intValue.UseConstant = false;
        s.intValue.Variable = level;
    });
    WriteUIScriptable* constant = Widget([&](WriteUIScriptable& s) {
        s.useInt = true;
        s.intValue.UseConstant = true;
        s.intValue.ConstantValue = 7;
        // The asset is assigned as well, to show that UseConstant decides: the level moves to 4
        // and this widget still shows 7.
        s.intValue.Variable = level;
    });
    level->MyValue(4);
    EXPECT_EQ(TextOf(bound), "4");
    EXPECT_EQ(TextOf(constant), "7");
    bound->gameObject()->SetActive(false);
    // Changed while the widget is inactive, so nothing writes the 9 until it is activated again.
    // It must then read the asset itself rather than wait for the next change.
    level->MyValue(9);
    EXPECT_EQ(TextOf(bound), "4") << "a disabled widget is no longer bound";
    bound->gameObject()->SetActive(true);
    EXPECT_EQ(TextOf(bound), "9") << "enabled again: shows the value now";
    level->MyValue(2);
    EXPECT_EQ(TextOf(bound), "2") << "and one subscription, not two";
}

TEST_F(Hud, SliderModeWritesTheSliderOrTheFill) {
    sk::GameObject* go = world.CreateGameObject("Bar");
    auto* fill = go->AddComponent<sk::Image>();
    auto* slider = world.CreateGameObject("Slider")->AddComponent<sk::Slider>();
    health->Value = 0.25f;
    WriteUIScriptable* onFill = Widget([&](WriteUIScriptable& s) {
        s.useSlider = true;
        s.fillImage = fill;
        s.floatValue.UseConstant = false;
        s.floatValue.Variable = health;
    });
    // With useDefault set, the value goes to defaultSlider instead of the fill image. Both widgets
    // are bound to the same asset, so a single change has to move both.
    WriteUIScriptable* onSlider = Widget([&](WriteUIScriptable& s) {
        s.useSlider = true;
        s.useDefault = true;
        s.defaultSlider = slider;
        s.floatValue.UseConstant = false;
        s.floatValue.Variable = health;
    });
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.25f);
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    health->MyValue(0.75f);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.75f);
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
    EXPECT_EQ(TextOf(onFill), "") << "no text in slider mode";
    EXPECT_EQ(TextOf(onSlider), "");
}

TEST_F(Hud, CountingClimbsOneEvery30MillisecondsAndNeverGoesDown) {
    IntValue* updates = AddAsset<IntValue>(world, "Updates");
    WriteUIScriptable* w = Widget([&](WriteUIScriptable& s) {
        s.useInt = true;
        s.animateValueChage = true;
        // The texts expected below are bare numbers, so this prefix would give itself away if
        // counting ever wrote it.
        s.prefix = "never";
        s.intValue.UseConstant = false;
        s.intValue.Variable = level;
        // The method is bound by its name, and the check stops a failed binding from looking like
        // a count of zero. The asset goes up by one for each step the widget takes, which makes it
        // a step counter.
        ASSERT_TRUE(s.OnValueUpdated.AddCall(updates, "AutoIncreaseByOne"));
    });
    level->MyValue(5);
    EXPECT_EQ(TextOf(w), "1") << "the first step is at once";
    std::vector<std::string> seen{TextOf(w)};
    // Frames of 10 ms are finer than the 30 ms step, so no number can slip by between two looks.
    // The four steps left after "1" need about 120 ms, or 12 frames. The limit of 40 ends the loop
    // if the count gets stuck.
    for (int i = 0; i < 40 && TextOf(w) != "5"; ++i) {
        world.Step(0.01f);
        // Stores a text only when it changes, so a skipped number would appear as a gap in the
        // list and a step back as an extra entry.
        if (seen.back() != TextOf(w)) seen.push_back(TextOf(w));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    // Leaves time for several more steps, to show that the count stops at its target. Five updates
    // for the texts 1 to 5 also mean that the immediate first step raised the event.
    world.RunSeconds(0.2f);
    EXPECT_EQ(updates->Value, 5);
    // The target is now below the number shown. The text must stay at 5 instead of counting down
    // or jumping to 3.
    level->MyValue(3);
    world.RunSeconds(0.2f);
    EXPECT_EQ(TextOf(w), "5");
}

TEST_F(Hud, CountingTowardsAFractionEndsOnTheNextWholeNumber) {
    WriteUIScriptable* w = Widget([&](WriteUIScriptable& s) {
        s.animateValueChage = true;
        s.floatValue.UseConstant = false;
        s.floatValue.Variable = health;
    });
    // The count goes on while the number shown is below the target: 10 is still less than 10.5, so
    // one more step is taken and it ends on 11. At 30 ms a step this takes about 0.3 s, well
    // within the second that is run.
    health->MyValue(10.5f);
    world.RunSeconds(1);
    EXPECT_EQ(TextOf(w), "11");
}

TEST_F(Hud, FullProgressHidesItsObjectForGood) {
    auto* progress = AddAsset<FloatValue>(world, "Progress");
    sk::GameObject* go = world.CreateGameObject("UnlockBar");
    go->AddComponent<CheckFIllAmount>()->progressionValue = progress;
    // Just short of full, to show that the object is not hidden by a value that merely rounds to
    // 1.
    progress->Value = 0.999f;
    world.RunFrames(2);
    EXPECT_TRUE(go->activeSelf());
    // Written straight to Value and followed by a frame, so the check must read the number itself
    // and cannot depend on a MyValue call.
    progress->Value = 1.0f;
    world.RunFrames(1);
    EXPECT_FALSE(go->activeSelf());
    // A lower value must not bring the object back, and the two frames give it the chance to
    // reappear.
    progress->Value = 0;
    world.RunFrames(2);
    EXPECT_FALSE(go->activeSelf());
}

// One bar template: a fill image bound by its widget.
sk::GameObject* BarTemplate(sk::World& world) {
    sk::GameObject* bar = world.CreateGameObject("Bar");
    // The template stays inactive so that it does not act as a bar itself. The bars made from it
    // are expected to be active.
    bar->SetActive(false);
    bar->AddComponent<sk::RectTransform>();
    auto* fill = bar->AddComponent<sk::Image>();
    auto* w = bar->AddComponent<WriteUIScriptable>();
    w->useSlider = true;
    // The template has no value to subscribe to. Each bar made from it gets its own through
    // AddMyTracker and follows it from then on.
    w->autSubscribe = false;
    w->fillImage = fill;
    return bar;
}

TEST_F(Hud, HealthBarsStackDownwardInColourAndFollowTheirTrackers) {
    sk::GameObject* column = world.CreateGameObject("Bars");
    column->AddComponent<sk::RectTransform>();
    auto* add = column->AddComponent<AddHealthBar>();
    add->healthBar = BarTemplate(world);
    add->downwardSpacer = 30;
    // These are plain locals, not assets of the world: a tracker can be any FloatValue, passed by
    // pointer.
    FloatValue a, b;
    a.Value = 1;
    b.Value = 0.5f;
    add->AddMyTracker(&a, {1, 0, 0, 1});
    add->AddMyTracker(&b, {0, 1, 0, 1});
    ASSERT_EQ(add->bars().size(), 2u);
    EXPECT_EQ(add->healthBarCounter(), 2);
    for (int i = 0; i < 2; ++i) {
        sk::GameObject* bar = add->bars()[i].get();
        EXPECT_TRUE(bar->activeSelf());
        EXPECT_EQ(bar->transform()->parent(), column->transform());
        // With a spacer of 30 the first bar sits at 0 and the second at -30, counted from the
        // column.
        EXPECT_FLOAT_EQ(bar->transform()->localPosition().y, -30.0f * i);
    }
    auto* fillA = add->bars()[0]->GetComponent<sk::Image>();
    auto* fillB = add->bars()[1]->GetComponent<sk::Image>();
    EXPECT_EQ(fillA->color, sk::Color(1, 0, 0, 1));
    EXPECT_EQ(fillB->color, sk::Color(0, 1, 0, 1));
    // Nothing has changed b since it was added, so the bar must take the tracker's current value
    // at that moment.
    EXPECT_FLOAT_EQ(fillB->fillAmount, 0.5f);
    // Each bar's widget has to drive the image on its own bar, not the template's or its
    // neighbour's, so only the first fill may move.
    a.MyValue(0.2f);
    EXPECT_FLOAT_EQ(fillA->fillAmount, 0.2f);
    EXPECT_FLOAT_EQ(fillB->fillAmount, 0.5f);
}

// In the shipped mode each bar rides over its own fighter, whatever order the trackers came in,
// and goes when its fighter goes down.
TEST_F(Hud, FollowingBarsRideOverTheirOwnFightersAndGoWhenTheyFall) {
    sk::GameObject* cam = world.CreateGameObject("Camera");
    // The tag marks the camera that sk::Camera::main() is expected to return further down.
    cam->setTag("MainCamera");
    cam->transform()->setPosition({0, 0, -10});
    cam->AddComponent<sk::Camera>();
    std::vector<HealthHandler*> fighters;
    // The positions lie far apart, so a bar placed over the wrong fighter misses by much more than
    // the half pixel allowed below.
    for (const sk::Vector3 at : {sk::Vector3(-4, 2, 0), sk::Vector3(3, -1, 0), sk::Vector3(1, 4, 0)}) {
        sk::GameObject* f = world.CreateGameObject("Fighter");
        f->transform()->setPosition(at);
        auto* h = f->AddComponent<HealthHandler>();
        h->onBoarding = true;  // keeps its own start health: no ability reader here
        fighters.push_back(h);
    }
    sk::GameObject* column = world.CreateGameObject("Bars");
    column->AddComponent<sk::RectTransform>();
    auto* add = column->AddComponent<AddHealthBar>();
    add->healthBar = BarTemplate(world);
    add->followFighters = true;
    add->followOffset = {0, 1.5f, 0};
    world.RunFrames(1);
    // The trackers come in an order of their own, not the fighters'.
    for (int i : {2, 0, 1}) add->AddMyTracker(fighters[i]->healthTracker(), {1, 1, 1, 1});
    fighters[0]->transform()->setPosition({-5, 0, 0});  // and the fighters move
    world.RunFrames(1);
    ASSERT_EQ(add->bars().size(), 3u);
    // Repeats the order in which the trackers were added: bar 0 belongs to fighter 2, bar 1 to
    // fighter 0 and bar 2 to fighter 1. Change both lists together.
    const int order[] = {2, 0, 1};
    for (int b = 0; b < 3; ++b) {
        SCOPED_TRACE("bar " + std::to_string(b));
        // The offset is added in world space before the projection. Fighter 0, moved to (-5, 0,
        // 0), is therefore looked up at (-5, 1.5, 0). The frame run after the move lets the bars
        // catch up.
        const sk::Vector3 over =
            sk::Camera::main()->WorldToScreenPoint(fighters[order[b]]->transform()->position() + add->followOffset);
        const sk::Vector3 at = add->bars()[b]->transform()->position();
        EXPECT_NEAR(at.x, over.x, 0.5f);
        EXPECT_NEAR(at.y, over.y, 0.5f);
    }
    // Fighter 0 owns bar 1. A fallen fighter's bar is switched off but keeps its place in the
    // list, so the other indices still hold.
    fighters[0]->Dead(true);
    world.RunFrames(1);
    EXPECT_FALSE(add->bars()[1]->activeSelf()) << "the fallen fighter's bar";
    EXPECT_TRUE(add->bars()[0]->activeSelf());
    EXPECT_TRUE(add->bars()[2]->activeSelf());
}

// The world owns everything these pointers lead to. The widgets stay in the order they were made,
// while the holder's own list turns with each request, so tests can tell which widget was used.
struct PopupRig {
    sk::GameObject* holderObject;
    PopupsHolder* holder;
    std::vector<PopupValueDisplayHandler*> widgets;
};

// Builds a holder with the given number of widgets under a child object. The holder's list is
// filled only once the world has run, so callers run a frame before they send a request.
PopupRig MakePopups(sk::World& world, int count) {
    PopupRig rig;
    rig.holderObject = world.CreateGameObject("Popups");
    sk::GameObject* parent = world.CreateGameObject("Pool", rig.holderObject->transform());
    for (int i = 0; i < count; ++i) {
        sk::GameObject* w = world.CreateGameObject("Popup", parent->transform());
        auto* rect = w->AddComponent<sk::RectTransform>();
        auto* text = w->AddComponent<sk::Text>();
        // A leftover text, so a widget that was never written to can be told from one that was.
        text->text = "old";
        auto* animator = w->AddComponent<sk::Animator>();
        // Starts switched off, so that finding it enabled later proves that a request turned it
        // on.
        animator->setEnabled(false);
        auto* p = w->AddComponent<PopupValueDisplayHandler>();
        p->popupValueText = text;
        p->myRect = rect;
        rig.widgets.push_back(p);
    }
    rig.holder = rig.holderObject->AddComponent<PopupsHolder>();
    return rig;
}

TEST(Popups, RequestsTakeTheWidgetsInTurnOverTheWorldPosition) {
    sk::World world;
    sk::GameObject* cam = world.CreateGameObject("Camera");
    cam->setTag("MainCamera");
    cam->transform()->setPosition({0, 0, -10});
    cam->AddComponent<sk::Camera>();
    PopupRig rig = MakePopups(world, 5);
    world.RunFrames(1);
    ASSERT_EQ(rig.holder->popupValues.size(), 5u);
    // Six requests go to five widgets, with values 10 to 15 and x from 0 to 5. The first five fill
    // the widgets in turn, and the sixth, 15 at x = 5, comes back to the first, while the others
    // keep 11 to 14.
    for (int k = 0; k < 6; ++k) rig.holder->OnPopupSentDisplayer(10 + k, 0, {static_cast<float>(k), 1, 0});
    // The sixth request reused the first widget and moved it over its own position.
    const sk::Vector3 sixth = sk::Camera::main()->WorldToScreenPoint({5, 1, 0});
    EXPECT_EQ(rig.widgets[0]->popupValueText->text, "15");
    EXPECT_NEAR(rig.widgets[0]->transform()->position().x, sixth.x, 0.01f);
    EXPECT_NEAR(rig.widgets[0]->transform()->position().y, sixth.y, 0.01f);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(rig.widgets[i]->popupValueText->text, std::to_string(10 + i));
    // The front of the list is the widget that the next request will take. A used widget goes to
    // the back.
    EXPECT_EQ(rig.holder->popupValues.front().get(), rig.widgets[1]) << "the next in turn";
    EXPECT_TRUE(rig.widgets[0]->GetComponent<sk::Animator>()->enabled());
}

TEST(Popups, TypesPickTextAndColourAndAnUnknownTypeKeepsThePrevious) {
    sk::World world;
    // With a single widget every request lands on the same one, so what an earlier type left on it
    // is still there for the next.
    PopupRig rig = MakePopups(world, 1);
    world.RunFrames(1);
    PopupValueDisplayHandler* p = rig.widgets[0];
    struct Case {
        int type;
        const char* text;
        sk::Color colour;
    };
    // The order matters. Type 2 has no look of its own and is expected to show what type 1 left,
    // the plus sign and the blue. Placed after type 0 it would have to expect other values.
    for (const Case& c : {Case{0, "12", {1, 0, 0, 1}}, Case{1, "+12", {0, 0, 1, 1}}, Case{2, "+12", {0, 0, 1, 1}}}) {
        rig.holder->OnPopupSentDisplayer(12, c.type, {0, 0, 0});
        EXPECT_EQ(p->popupValueText->text, c.text) << c.type;
        EXPECT_EQ(p->popupValueText->color, c.colour) << c.type;
        EXPECT_TRUE(p->GetComponent<sk::Animator>()->enabled()) << c.type;
    }
}

TEST(Popups, AnEmptyPoolShowsNothing) {
    sk::World world;
    PopupRig rig = MakePopups(world, 0);
    world.RunFrames(1);
    EXPECT_TRUE(rig.holder->popupValues.empty());
    // There is no widget to take or to move to the back, so the request must come to nothing and
    // leave the list empty.
    rig.holder->OnPopupSentDisplayer(5, 0, {0, 0, 0});
    EXPECT_TRUE(rig.holder->popupValues.empty());
}

}  // namespace
}  // namespace game
