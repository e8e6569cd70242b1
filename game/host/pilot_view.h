#pragma once
// What a player can see of the game in one frame, and the seat a pilot plugs into. A pilot is
// handed the view and answers with what its fingers do: a thumb on the on-screen joystick and a
// finger that taps the screen. The view holds only what the last frame drew (PilotEyes fills
// it), so a pilot cannot know more than a person looking at the screen.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace host {

// A box in the play plane (x right, y up, metres).
struct PlaneBox {
    sk::Vector2 min{0}, max{0};
};

struct SeenFighter {
    uint64_t id = 0;  // the same fighter from frame to frame
    bool player = false;
    sk::Vector2 screen{0};    // where its body is drawn, pixels from the bottom-left corner
    sk::Vector2 position{0};  // the same, in the play plane
    sk::Vector2 velocity{0};  // as the last tenth of a second showed it move
    bool armed = false;       // a loaded gun is drawn in its hand
    float health = -1;        // its health bar's drawn fill (0 to 1); -1 while no bar is drawn
};

struct SeenGun {  // lying free, to be picked up
    uint64_t id = 0;
    sk::Vector2 screen{0}, position{0};
};

struct SeenShot {  // a bullet in flight
    uint64_t id = 0;
    sk::Vector2 screen{0}, position{0}, velocity{0};
    bool own = false;  // fired by the player's gun
};

// A mark on the HUD that points at something in the arena: beside the player's fighter, at the
// nearest free gun; at the screen's edge, at a fighter the camera does not show.
struct SeenArrow {
    sk::Vector2 screen{0};     // where it is drawn, pixels from the bottom-left corner
    sk::Vector2 direction{0};  // the way it points on the screen (a unit vector)
    sk::Vector4 colour{1};     // the colour it is drawn in
    std::string label;         // the words drawn on it ("YOU"), if any
};

struct SeenText {
    std::string text;
    sk::Vector2 center{0};  // screen pixels
    std::string path;       // from its root object ("Canvas/TopBar/CoinsPill/Amount")
};

// A button a finger can press: drawn, interactable and not covered at its centre.
struct SeenButton {
    uint64_t id = 0;
    sk::Vector2 center{0};  // screen pixels
    std::string label;      // its visible texts, joined by spaces
    std::string path;       // from its root object
    bool closesAd = false;  // the close button of an ad on screen
};

// Where the on-screen joystick is drawn: a thumb at center + deflection * radius.
struct SeenJoystick {
    bool shown = false;
    sk::Vector2 center{0}, radius{0};
};

struct PilotView {
    double now = 0;      // game seconds
    uint64_t frame = 0;  // frames drawn so far
    sk::Vector2 screen{540, 960};
    // The game screen's canvas: a new number each time the game scene is loaded (0: none).
    uint64_t screenId = 0;

    std::vector<SeenFighter> fighters;  // the player's among them when drawn
    std::vector<SeenGun> guns;
    std::vector<SeenShot> shots;
    std::vector<SeenArrow> arrows;
    std::vector<PlaneBox> obstacles;  // the placed level's drawn walls, ledges and crates
    PlaneBox arena;                   // where fighters can fly in the placed level
    bool arenaShown = false;

    SeenJoystick joystick;

    const SeenFighter* player() const {
        for (const SeenFighter& f : fighters)
            if (f.player) return &f;
        return nullptr;
    }

    // Every visible text, and the buttons a finger can press (topmost canvas last). Looking over
    // the canvases costs more than all the rest, so they are read when first asked for, from
    // the same drawn frame: ask within the frame the view was made for.
    const std::vector<SeenText>& texts() const {
        readScreens();
        return texts_;
    }
    const std::vector<SeenButton>& buttons() const {
        readScreens();
        return buttons_;
    }
    // For whoever makes the view: the screens as they are, or a reader that fills them when asked.
    using ScreenReader = std::function<void(std::vector<SeenText>&, std::vector<SeenButton>&)>;
    void showScreens(std::vector<SeenText> texts, std::vector<SeenButton> buttons) {
        reader_ = nullptr;
        texts_ = std::move(texts);
        buttons_ = std::move(buttons);
    }
    void readScreensWith(ScreenReader reader) {
        texts_.clear();
        buttons_.clear();
        reader_ = std::move(reader);
    }

private:
    void readScreens() const {
        if (!reader_) return;
        const ScreenReader reader = std::move(reader_);
        reader_ = nullptr;
        reader(texts_, buttons_);
    }
    mutable std::vector<SeenText> texts_;
    mutable std::vector<SeenButton> buttons_;
    mutable ScreenReader reader_;
};

// A finger on the screen this frame: down at a point, or lifted.
struct Finger {
    bool down = false;
    sk::Vector2 at{0};  // screen pixels
};

struct PilotHands {
    Finger thumb;  // on the joystick
    Finger tap;    // on buttons: down one frame, lifted the next
};

// A player at the controls. Each frame it is shown the view and says where its fingers are.
class Pilot {
public:
    virtual ~Pilot() = default;
    virtual PilotHands Play(const PilotView& view) = 0;
};

}  // namespace host
