#include "game/economy/screen_panel.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"

namespace game {

SK_REFLECT(ScreenPanelOpener) {
    SK_FIELDS(panel, parent, alsoActivate, onOpened, onClosed);
    SK_METHODS(Open, Close, Toggle);
}

SK_REFLECT(ScreenPanelCloser) {
    SK_FIELDS(onClosed);
    SK_METHODS(Close);
}

void ScreenPanelOpener::Open() {
    if (open_ && !open_->destroyRequested()) return;
    if (!panel) return;
    for (auto& o : alsoActivate)
        if (o) o->SetActive(true);
    sk::Transform* at = parent ? parent.get() : transform();
    sk::GameObject* copy = world().Instantiate(panel.get(), at);
    copy->setName(panel->name());
    copy->SetActive(true);
    open_ = copy;
    onOpened.Invoke();
}

void ScreenPanelOpener::Close() {
    for (auto& a : alsoActivate)
        if (a) a->SetActive(false);
    sk::GameObject* o = open_.get();
    open_.reset();
    if (!o) return;
    if (auto* closer = o->GetComponent<ScreenPanelCloser>()) {
        closer->Close();
    } else {
        o->SetActive(false);
        world().Destroy(o);
    }
    onClosed.Invoke();
}

void ScreenPanelOpener::Toggle() {
    if (isOpen()) Close();
    else Open();
}

void ScreenPanelCloser::Close() {
    if (gameObject()->destroyRequested()) return;
    // Hidden at once: nothing is drawn or tapped until it goes at the end of the frame.
    gameObject()->SetActive(false);
    world().Destroy(gameObject());
    onClosed.Invoke();
}

}  // namespace game
