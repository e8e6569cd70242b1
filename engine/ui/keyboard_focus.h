#pragma once
// Keyboard control of the UI. Tab / Shift+Tab (and, on a panel, the arrow keys once something
// is focused) move a focus among the buttons a pointer could reach on the topmost panel, in
// reading order;
// Enter / Space press the focused one as a tap would (pressed look while held, click on
// release); Escape presses the topmost visible cancel button. Nothing is focused until the
// keyboard is used, and a pointer press hides the focus again, so mouse players never see it.
//
// A panel is the outermost element under a canvas that carries a pointer-stopping graphic
// (a backdrop or a card); the buttons with no such element above them, on every canvas, are
// the screen's own, below every panel.
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/ref.h"

namespace sk {

class Button;
class GameObject;
class OverlayPainter;
class UiSystem;

class KeyboardFocus {
public:
    explicit KeyboardFocus(UiSystem& ui) : ui_(ui) {}

    // A key as the input system names it (lower case: "tab", "return", "left shift"). True when
    // the UI acted on it (the game then does not hear that press).
    bool Key(const std::string& key, bool pressed, bool shift);
    // Presses the topmost visible cancel button; true when one is visible (a cancel button
    // shown but not yet interactable still takes the key, so a closing panel is not skipped).
    bool Cancel();
    // A pointer went down: keyboard focus hides until the next key.
    void PointerUsed();
    // Lets go of a button held by a key without clicking it (the window lost the keyboard).
    void CancelPress() { release(false); }
    // Once a frame: a focused button that went away hands focus to the panel that took its
    // place, or drops it.
    void Refresh();

    Button* focused() const;
    // The buttons focus moves among now, in reading order.
    std::vector<Button*> Candidates();
    // The outline around the focused button.
    void Paint(OverlayPainter& painter);

    Color outlineColor{1, 0.9f, 0.25f, 1};
    float outlineWidth = 10;  // canvas units
    float outlineGap = 6;

private:
    struct Reachable {
        Button* button;
        GameObject* panel;  // the panel root; null for the screen's own buttons
        int order;          // drawing order of the panel root; -1 for the screen's own
    };
    std::vector<Reachable> reachable();
    std::vector<Button*> candidates(GameObject** panel);
    void focus(Button* b, GameObject* panel);
    void move(int step);
    void moveToward(float dx, float dy);
    void release(bool click);

    UiSystem& ui_;
    Ref<Button> focused_;
    Ref<GameObject> panel_;  // the panel the focused button sits on
    bool engaged_ = false;   // something was focused and has not been let go
    Ref<Button> held_;       // pressed by a key, clicked on its release
    std::string heldKey_;
};

}  // namespace sk
