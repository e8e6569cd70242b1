#pragma once
// Opens a screen panel from its template (fresh state on every visit) and closes it again;
// the panel's own close button uses ScreenPanelCloser. Response targets for the screen flow.
// However the panel closes (the opener's Close or the panel's own button), the opener's close
// duties run once: its studio goes dark and onClosed is invoked.
#include <vector>

#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/response_list.h"

namespace sk {
class GameObject;
class Transform;
}  // namespace sk

namespace game {

class ScreenPanelOpener : public sk::Component {
    SK_OBJECT(ScreenPanelOpener, sk::Component)
public:
    sk::Ref<sk::GameObject> panel;    // template of the panel
    sk::Ref<sk::Transform> parent;    // where it opens (the canvas); this object when unset
    std::vector<sk::Ref<sk::GameObject>> alsoActivate;  // shown while the panel is open (its studio)
    sk::ResponseList<> onOpened;      // after the panel is placed
    sk::ResponseList<> onClosed;

    void Open();
    void Close();
    void Toggle();
    bool isOpen() const { return static_cast<bool>(open_); }
    sk::GameObject* openPanel() const { return open_.get(); }

private:
    void closed();
    sk::Ref<sk::GameObject> open_;
};

class ScreenPanelCloser : public sk::Component {
    SK_OBJECT(ScreenPanelCloser, sk::Component)
public:
    sk::ResponseList<> onClosed;
    // Code that hears the panel close (its opener), after onClosed.
    sk::CallbackList<> closing;
    // Removes the panel this sits on.
    void Close();
};

}  // namespace game
