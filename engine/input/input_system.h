#pragma once
// Touches, the mouse, keys and the gamepad stick. The platform (or a test) feeds raw events;
// at the start of each frame the input system turns them into fingers, hands each new finger
// to the UI first and tells subscribers about the rest. Keys go to the UI too (focus and
// buttons); an Escape the UI has no panel to back out of asks the game to quit.
//
// Fingers: the mouse's left button is finger 0, touches follow. Positions are screen pixels
// from the bottom-left corner. Scaled values are in reference-canvas units (1080 x 1920), so
// they mean the same on every screen.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/callback_list.h"
#include "engine/core/math.h"
#include "engine/core/world.h"

namespace sk {

struct Finger {
    int index = 0;
    Vector2 screenPosition{0};
    Vector2 lastScreenPosition{0};
    Vector2 startScreenPosition{0};
    float age = 0;              // seconds since it went down
    bool down = false;          // went down this frame
    bool up = false;            // lifted this frame (still listed for that frame)
    bool startedOverGui = false;  // the UI took it; game subscribers do not hear of it

    Vector2 screenDelta() const { return screenPosition - lastScreenPosition; }
    Vector2 swipeScreenDelta() const { return screenPosition - startScreenPosition; }
    Vector2 scaledDelta() const { return screenDelta() / scale; }
    Vector2 swipeScaledDelta() const { return swipeScreenDelta() / scale; }

    float scale = 1;  // screen pixels per reference unit when the frame began
};

class InputSystem : public EngineSystem {
public:
    static InputSystem* Install(World& world);
    static InputSystem* Find(World& world) { return world.GetSystem<InputSystem>(); }
    explicit InputSystem(World& world);

    // Raw events, in screen pixels with y up. The mouse is pointer 0.
    void FeedPointerDown(int64_t pointer, const Vector2& position);
    void FeedPointerMove(int64_t pointer, const Vector2& position);
    void FeedPointerUp(int64_t pointer, const Vector2& position);
    void FeedMouseHover(const Vector2& position);
    // Key names as the platform spells them ("W", "Left", "Space"); case does not matter.
    void FeedKey(const std::string& name, bool pressed);
    // The gamepad's left stick, each axis -1..1 with up positive.
    void FeedGamepadStick(const Vector2& stick);
    // Drops every held finger and key (focus lost).
    void ReleaseAll();
    // Escape was pressed with no panel open to close.
    bool quitRequested() const { return quitRequested_; }
    // The game asks to quit (a Quit button), after it saved what it must.
    void RequestQuit() { quitRequested_ = true; }

    // Notifications for fingers the UI did not take. Update runs once a frame for every such
    // finger on the screen, also in the frames it went down and up.
    CallbackList<Finger&> OnFingerDown;
    CallbackList<Finger&> OnFingerUpdate;
    CallbackList<Finger&> OnFingerUp;

    // Every finger of this frame, UI-taken ones included.
    std::vector<Finger*> GetFingers(bool includeGui = true);

    // The primary pointer: the first finger down until every finger is up.
    bool pointerHeld() const { return !fingers_.empty() && heldCount() > 0; }
    bool pointerPressedThisFrame() const { return primaryPressed_; }
    bool pointerReleasedThisFrame() const { return primaryReleased_; }
    Vector2 pointerPosition() const { return pointerPosition_; }

    bool GetKey(const std::string& name) const;
    bool GetKeyDown(const std::string& name) const;
    bool GetKeyUp(const std::string& name) const;
    bool anyKeyDown() const { return !keysDown_.empty(); }
    // WASD and the arrow keys as a direction (each axis -1..1, diagonals normalised).
    Vector2 KeyboardStick() const;
    Vector2 gamepadStick() const { return gamepad_; }

    SystemOrder order() const override { return SystemOrder::Input; }
    void BeginFrame() override;

private:
    struct Event {
        enum Kind { Down, Move, Up, Hover, Key } kind;
        int64_t pointer = 0;
        Vector2 position{0};
        std::string key;
        bool pressed = false;
    };
    struct Tracked {
        Finger finger;
        bool lifted = false;
    };
    int heldCount() const;
    float uiScale();

    World& world_;
    std::vector<Event> queue_;
    std::map<int64_t, Tracked> fingers_;
    int nextIndex_ = 1;
    bool primaryPressed_ = false, primaryReleased_ = false;
    Vector2 pointerPosition_{0};
    std::set<std::string> keys_, keysDown_, keysUp_;
    std::set<std::string> uiKeys_;  // held, and taken by the UI when pressed: not the game's
    Vector2 gamepad_{0};
    bool quitRequested_ = false;
};

// The current world's input, as components read it.
namespace Input {
bool GetMouseButton(int button);      // 0: the primary pointer is held
bool GetMouseButtonDown(int button);  // went down this frame
bool GetMouseButtonUp(int button);    // released this frame
Vector2 mousePosition();
bool GetKey(const std::string& name);
bool GetKeyDown(const std::string& name);
bool GetKeyUp(const std::string& name);
InputSystem* system();
}  // namespace Input

}  // namespace sk
