// The pilot's hand on made-up screens: what it reads, what it sees as pressable, and that it
// presses a screen's way out through the pointer, only once it has read the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pilots/screen_hand.h"
#include "tests/app/hand_frames.h"
#include "engine/core/game_object.h"
#include "engine/input/input_system.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace pilots {
namespace {

TEST(ScreenHandReading, LabelsThatLeadOnAndNumbersInTexts) {
    const struct {
        const char* label;
        bool wayOn;
    } labels[] = {{"Close", true},         {"X", true},          {"Next round", true},  {"Next tournament", true},
                  {" continue ", true},     {"Play", true},       {"No, thanks!", true},   {"OK", true},
                  {"Shop", false},          {"Weapons", false},   {"Privacy policy", false},
                  {"Auto fire", false},     {"60", false},        {"", false},           {"Damage Level 0 60 coins", false},
                  {"Xylophone", false},     {"Rate", false}};
    for (const auto& c : labels) EXPECT_EQ(ScreenHand::IsWayOn(c.label), c.wayOn) << '"' << c.label << '"';

    const struct {
        const char* text;
        int number;
    } numbers[] = {{"Coins: 120", 120}, {"60 coins", 60}, {"Level 3", 3}, {"none", -1}, {"", -1},
                   {"99999999999 coins", -1}};
    for (const auto& c : numbers) EXPECT_EQ(ScreenHand::NumberIn(c.text), c.number) << '"' << c.text << '"';
}

class ScreenHandOnScreens : public sk::testing::UiFixture {
protected:
    void SetUp() override {
        makeCanvas(540, 960);
        input = sk::InputSystem::Install(world);
    }
    sk::Button* button(const char* name, sk::RectTransform* parent, sk::Vector2 at, const char* label, int& clicks) {
        sk::RectTransform* rt = element(name, parent, {0, 0}, {0, 0}, {0, 0}, at, {200, 100});
        image(rt);
        auto* b = rt->gameObject()->AddComponent<sk::Button>();
        sk::RectTransform* text = element("Label", rt, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        text->gameObject()->AddComponent<sk::Text>()->text = label;
        connections.push_back(b->clicked.Add([&clicks] { ++clicks; }));
        return b;
    }
    // Frames of the hand at work; true when it said it was busy in the last one.
    bool run(ScreenHand& hand, int frames) {
        bool busy = false;
        for (int i = 0; i < frames; ++i) {
            busy = testing::HandFrame(world, seat, hand).busy;
            world.Step(1.0f / 60);
        }
        return busy;
    }

    sk::InputSystem* input = nullptr;
    host::PilotSeat seat;
    std::vector<sk::Connection> connections;
};

TEST_F(ScreenHandOnScreens, AnUnknownScreenIsLeftByItsWayOutOnceReadAndCoveredButtonsAreNotThere) {
    int shop = 0, gotIt = 0, privacy = 0, under = 0;
    button("Shop", nullptr, {20, 20}, "Shop", shop);
    button("Hidden", nullptr, {300, 20}, "Continue", under);
    // A new screen over part of the canvas: its own way out, a link, and the covered button.
    sk::RectTransform* panel = element("Panel", nullptr, {0, 0}, {0, 0}, {0, 0}, {250, 0}, {1000, 1000});
    image(panel);
    sk::Button* way = button("GotIt", panel, {100, 400}, "Got it", gotIt);
    button("Privacy", panel, {100, 600}, "Privacy policy", privacy);
    ui->LayoutAll();
    world.Step(1.0f / 60);

    std::vector<std::string> seen;
    for (const host::SeenButton& b : seat.eyes().Look(world).buttons()) seen.push_back(b.label);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"Got it", "Privacy policy", "Shop"}));

    ScreenHand hand(SpendingPolicy::Nothing());
    // Busy while reading (the joystick waits), and nothing pressed before the screen is read.
    EXPECT_TRUE(run(hand, static_cast<int>(ScreenHand::kReadSeconds * 60) - 5));
    EXPECT_EQ(gotIt, 0);
    run(hand, 10);
    EXPECT_EQ(gotIt, 1);
    EXPECT_EQ(hand.presses(), std::vector<std::string>{"Got it"});
    EXPECT_EQ(under, 0) << "covered by the panel";
    // The screen goes with its button; what is left is not a way on, so the hand rests.
    way->gameObject()->transform()->parent()->gameObject()->SetActive(false);
    world.Find("Hidden")->SetActive(false);
    EXPECT_FALSE(run(hand, 120));
    EXPECT_EQ(shop + privacy, 0);
}

TEST_F(ScreenHandOnScreens, ABusyRoundOnlyLooksNowAndThenAndPressesNothingOfItsOwn) {
    int toggles = 0;
    button("AutoFire", nullptr, {20, 20}, "Auto fire", toggles);
    ui->LayoutAll();
    world.Step(1.0f / 60);
    ScreenHand hand;
    for (int i = 0; i < 300; ++i) {
        EXPECT_FALSE(testing::HandFrame(world, seat, hand, true).busy);
        world.Step(1.0f / 60);
    }
    EXPECT_EQ(toggles, 0);
    EXPECT_TRUE(hand.presses().empty());
}

TEST_F(ScreenHandOnScreens, WithTheMouseAloneAPressWaitsUntilTheJoystickIsLetGo) {
    int clicks = 0;
    button("Next", nullptr, {20, 20}, "Next round", clicks);
    ui->LayoutAll();
    world.Step(1.0f / 60);
    ScreenHand hand;
    hand.ShareThePointer();
    seat.UseMouse();
    bool busy = false;
    for (int i = 0; i < 120; ++i) {
        const ScreenHand::Answer answer = testing::HandFrame(world, seat, hand, true);  // the mouse still holds the joystick
        busy = answer.busy;
        EXPECT_FALSE(answer.tap.down);
        world.Step(1.0f / 60);
    }
    EXPECT_TRUE(busy) << "it asks for the joystick to be let go";
    EXPECT_EQ(clicks, 0);
    for (int i = 0; i < 10; ++i) {
        testing::HandFrame(world, seat, hand);
        world.Step(1.0f / 60);
    }
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace pilots
