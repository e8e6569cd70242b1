#pragma once
// A pilot's hand on the screens: it taps the buttons where they are drawn, through the consent
// notice and the closed ads, upgrades and the shop, and on to the next round. It reads only the
// pilot's view (the visible texts and buttons); each press is a finger put down on a button's
// centre in one frame and lifted the next.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/host/pilot_view.h"

namespace pilots {

// How the hand spends the coins on the start screen.
struct SpendingPolicy {
    // The cheapest affordable upgrade card, again while one is affordable (so the three rise
    // together).
    bool upgrades = true;
    // After a knockout victory, the shop: the cheapest look it can afford, bought and so worn.
    // Until one is bought, the shop is looked at again whenever the coins reach the cheapest
    // price seen there.
    bool shopItem = true;

    static SpendingPolicy Nothing() { return {false, false}; }
};

class ScreenHand {
public:
    explicit ScreenHand(SpendingPolicy policy = {});

    struct Answer {
        bool busy = false;  // at work on a screen: the thumb should let go of the joystick
        host::Finger tap;
    };
    // One frame. `thumbDown`: the pilot's thumb is on the joystick (a round is underway), so the
    // screens are looked at only now and then.
    Answer Play(const host::PilotView& view, bool thumbDown);

    // Whether a label reads as a way out of a screen ("Close", "X", "Continue", "Next round"...).
    static bool IsWayOn(const std::string& label);
    // The whole number in a text ("Coins: 120", "60 coins", "Level 3"), or -1.
    static int NumberIn(const std::string& text);
    // The coins the screen shows: the shop's own balance while it is open, else the top bar's.
    static int CoinsShown(const host::PilotView& view);

    const SpendingPolicy& policy() const { return policy_; }
    int upgradesBought() const { return upgradesBought_; }
    int itemsBought() const { return itemsBought_; }
    int knockoutVictoriesSeen() const { return knockouts_; }
    // What the hand pressed, in order ("Play", "Damage", "Next round"...).
    const std::vector<std::string>& presses() const { return presses_; }

    // Seconds a way-on button is looked at before it is pressed: a person reads the screen first.
    static constexpr double kReadSeconds = 0.8;
    // The tap and the thumb are one pointer (the mouse): a press waits until the thumb is up.
    void ShareThePointer() { shared_ = true; }

private:
    bool look(const host::PilotView& view, bool roundUnderway);
    bool press(const host::PilotView& view, const host::SeenButton& button);
    bool spend(const host::PilotView& view);

    SpendingPolicy policy_;
    bool shared_ = false;
    bool thumbDown_ = false;
    // A press in progress: lifted the frame after it went down.
    bool fingerDown_ = false;
    sk::Vector2 fingerAt_{0};
    int settle_ = 0;  // frames to let a press take effect before looking again
    int lookCountdown_ = 0;
    bool busy_ = false;  // what the last look decided, until the next
    // Spending: a card or item that did not take the coins is not pressed again this visit.
    uint64_t visit_ = 0;  // the start screen being shopped on
    std::vector<std::string> refused_;
    std::string expecting_;  // the purchase just pressed, checked against the coins
    std::string lastCard_;
    int coinsBefore_ = -1;
    bool wantItem_ = false;
    int cheapestItem_ = 0;  // the cheapest price seen in the shop (0: not looked yet)
    bool shopOpened_ = false;
    // A knockout victory is counted once for the screen that announced it.
    uint64_t announced_ = 0;
    // A way-on button is pressed once it has been on screen for kReadSeconds.
    std::map<std::string, double> firstSeen_;
    int upgradesBought_ = 0, itemsBought_ = 0, knockouts_ = 0;
    std::vector<std::string> presses_;
};

}  // namespace pilots
