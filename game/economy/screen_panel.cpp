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
    // The panel's own close button closes it as the opener would.
    if (auto* closer = copy->GetComponent<ScreenPanelCloser>()) {
        sk::Ref<sk::GameObject> mine = copy;
        closer->closing.Add(this, [this, mine] {
            if (mine && open_.get() == mine.get()) closed();
        });
    }
    onOpened.Invoke();
}

void ScreenPanelOpener::Close() {
    sk::GameObject* o = open_.get();
    if (!o) {
        for (auto& a : alsoActivate)
            if (a) a->SetActive(false);
        return;
    }
    if (auto* closer = o->GetComponent<ScreenPanelCloser>()) {
        closer->Close();  // its closing calls closed()
        if (open_.get() == o) closed();  // a closer that had already closed
    } else {
        o->SetActive(false);
        world().Destroy(o);
        closed();
    }
}

void ScreenPanelOpener::closed() {
    open_.reset();
    for (auto& a : alsoActivate)
        if (a) a->SetActive(false);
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
    // The opener first (its studio, its save), then the panel's own responses, which may load
    // a scene and take this with it.
    sk::Ref<ScreenPanelCloser> self = this;
    closing.Invoke();
    if (self) onClosed.Invoke();
}

}  // namespace game
