// Buttons on the keyboard: keys fed as the desktop source names them, through the input system
// into the UI's focus.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/input/input_system.h"
#include "engine/ui/button.h"
#include "engine/ui/keyboard_focus.h"
#include "engine/ui/snap_scroll_strip.h"
#include "tests/engine/ui/ui_fixture.h"

namespace sk {
namespace {

// Screen 540 x 960, canvas scale 0.5; elements placed from the bottom-left in canvas units.
class Keys : public testing::UiFixture {
protected:
    void SetUp() override {
        makeCanvas(540, 960, 0);
        input = InputSystem::Install(world);
    }
    Button* button(const char* name, Vector2 at, RectTransform* parent = nullptr, Vector2 size = {200, 120}) {
        RectTransform* rt = element(name, parent, {0, 0}, {0, 0}, {0, 0}, at, size);
        image(rt);
        auto* b = rt->gameObject()->AddComponent<Button>();
        connections.push_back(b->clicked.Add([this, name] { ++clicks[name]; }));
        return b;
    }
    void key(const char* name, bool down) {
        input->FeedKey(name, down);
        world.Step(1.0f / 60);
    }
    void tap(const char* name) {
        key(name, true);
        key(name, false);
    }
    std::string focusedName() {
        Button* b = ui->keyboard().focused();
        return b ? b->gameObject()->name() : "";
    }
    std::vector<std::string> tabRound(int n, bool back = false) {
        std::vector<std::string> seen;
        for (int i = 0; i < n; ++i) {
            if (back) key("Left Shift", true);
            tap("Tab");
            if (back) key("Left Shift", false);
            seen.push_back(focusedName());
        }
        return seen;
    }
    InputSystem* input = nullptr;
    std::map<std::string, int> clicks;
    std::vector<Connection> connections;
};

TEST_F(Keys, TabWalksTheReachableButtonsInReadingOrder) {
    // Made out of order; the top row's right button sits a little lower than its left one.
    button("BottomRight", {600, 200});
    button("TopRight", {600, 1480});
    button("BottomLeft", {100, 200});
    button("TopLeft", {100, 1500});
    button("Middle", {350, 900});
    button("Hidden", {350, 600})->gameObject()->SetActive(false);
    button("Disabled", {350, 400})->interactable = false;
    button("Covered", {700, 900});
    image(element("Cover", nullptr, {0, 0}, {0, 0}, {0, 0}, {650, 850}, {300, 250}));
    // A strip that shows only its first page: the second page's button is out of sight.
    RectTransform* strip = element("Strip", nullptr, {0, 0}, {0, 0}, {0, 0}, {0, 1200}, {1080, 200});
    auto* scroll = strip->gameObject()->AddComponent<SnapScrollStrip>();
    RectTransform* content = element("Content", strip, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {2160, 200});
    scroll->content = content;
    button("OnPage", {440, 40}, content);
    button("NextPage", {1520, 40}, content);
    world.Step(1.0f / 60);

    EXPECT_EQ(focusedName(), "") << "nothing is focused before the keyboard is used";
    EXPECT_EQ(tabRound(7), (std::vector<std::string>{"TopLeft", "TopRight", "OnPage", "Middle", "BottomLeft",
                                                     "BottomRight", "TopLeft"}));
    EXPECT_EQ(tabRound(2, true), (std::vector<std::string>{"BottomRight", "BottomLeft"}));
    EXPECT_TRUE(ui->keyboard().focused()->isHighlighted());

    // The mouse hides the focus; the next Tab starts over.
    input->FeedPointerDown(0, {5, 950});
    input->FeedPointerUp(0, {5, 950});
    world.Step(1.0f / 60);
    EXPECT_EQ(focusedName(), "");
    EXPECT_EQ(tabRound(1), std::vector<std::string>{"TopLeft"});
    EXPECT_TRUE(clicks.empty());
}

TEST_F(Keys, EnterSpaceAndKeypadEnterPressLikeAClick) {
    Button* a = button("A", {100, 200});
    button("B", {600, 200});
    Image* look = a->GetComponent<Image>();
    tap("Return");  // nothing focused yet: nothing pressed
    EXPECT_TRUE(clicks.empty());
    tap("Tab");
    for (const char* k : {"Return", "Space", "Keypad Enter"}) {
        SCOPED_TRACE(k);
        const int before = clicks["A"];
        key(k, true);
        world.Step(1.0f / 60);
        EXPECT_TRUE(a->isPressed());
        EXPECT_EQ(look->tint, a->pressedColor);
        EXPECT_EQ(clicks["A"], before) << "a click comes with the release";
        key(k, false);
        EXPECT_EQ(clicks["A"], before + 1);
        EXPECT_FALSE(a->isPressed());
    }
    // Moving on while held lets go without a click, as a finger sliding off would.
    key("Return", true);
    tap("Tab");
    key("Return", false);
    EXPECT_EQ(clicks["A"], 3);
    EXPECT_EQ(clicks["B"], 0);
    EXPECT_FALSE(a->isPressed());
    // Held when the window loses the keyboard: let go without a click.
    key("Return", true);
    input->ReleaseAll();
    world.Step(1.0f / 60);
    EXPECT_FALSE(ui->keyboard().focused()->isPressed());
    EXPECT_EQ(clicks["B"], 0);
    // Held while the button is switched off: no click either.
    key("Space", true);
    Button* b = ui->keyboard().focused();
    b->interactable = false;
    key("Space", false);
    EXPECT_EQ(clicks["B"], 0);
}

TEST_F(Keys, OnAPanelArrowsMoveToTheNearestButtonThatWay) {
    RectTransform* panel = element("Panel", nullptr, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {1080, 1920});
    image(panel);
    button("TopLeft", {100, 1500}, panel);
    button("TopRight", {600, 1500}, panel);
    button("BottomLeft", {100, 200}, panel);
    button("BottomRight", {620, 260}, panel);
    tap("Down");
    EXPECT_EQ(focusedName(), "") << "arrows fly the fighter until the keyboard has taken the buttons";
    EXPECT_TRUE(input->GetKeyUp("Down"));
    tap("Tab");
    const std::vector<std::pair<const char*, const char*>> steps{
        {"Right", "TopRight"}, {"Right", "TopRight"}, {"Down", "BottomRight"}, {"Left", "BottomLeft"}, {"Up", "TopLeft"}};
    for (auto [k, expected] : steps) {
        key(k, true);
        EXPECT_FALSE(input->GetKey(k)) << k << ": the panel's, not the fighter's";
        EXPECT_EQ(input->KeyboardStick(), Vector2(0, 0));
        key(k, false);
        EXPECT_FALSE(input->GetKeyUp(k));
        EXPECT_EQ(focusedName(), expected) << k;
    }
}

TEST_F(Keys, OnTheScreensOwnButtonsArrowsStayTheFighters) {
    button("Shop", {100, 1500});
    button("Weapons", {600, 1500});
    tap("Tab");
    ASSERT_EQ(focusedName(), "Shop");
    key("Right", true);
    EXPECT_EQ(input->KeyboardStick(), Vector2(1, 0));
    key("Right", false);
    EXPECT_EQ(focusedName(), "Shop");
}

TEST_F(Keys, TheTopmostPanelHoldsTheFocusAndEscapeBacksOutOfIt) {
    button("Shop", {100, 1500});
    Button* open = button("Settings", {600, 1500});
    // A card over the middle; the buttons beside it stay where the mouse can reach them.
    RectTransform* panel = element("Panel", nullptr, {0, 0}, {0, 0}, {0, 0}, {140, 500}, {800, 800});
    image(panel);
    button("Vibration", {100, 500}, panel);
    Button* close = button("Close", {300, 100}, panel);
    close->cancel = true;
    panel->gameObject()->SetActive(false);
    auto opened = open->clicked.Add([&] { panel->gameObject()->SetActive(true); });
    auto closed = close->clicked.Add([&] { panel->gameObject()->SetActive(false); });

    tap("Tab");
    tap("Tab");
    tap("Return");
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_EQ(focusedName(), "Vibration") << "the panel that opened takes the focus";
    EXPECT_EQ(tabRound(3), (std::vector<std::string>{"Close", "Vibration", "Close"}));

    tap("Escape");
    EXPECT_EQ(clicks["Close"], 1);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_FALSE(input->quitRequested());
    EXPECT_EQ(focusedName(), "Shop") << "back on the screen below";

    // A way back that is not ready yet still takes Escape.
    panel->gameObject()->SetActive(true);
    close->interactable = false;
    tap("Escape");
    EXPECT_EQ(clicks["Close"], 1);
    EXPECT_FALSE(input->quitRequested());

    // Behind a full-screen cover the cancel button is out of reach: Escape asks to quit.
    image(element("Cover", nullptr, {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}));
    ui->LayoutAll();
    tap("Escape");
    EXPECT_TRUE(input->quitRequested());
}

}  // namespace
}  // namespace sk
