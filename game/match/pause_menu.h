#pragma once
// The pause menu: stops the round's clock and physics (game time stands still) until Resume;
// Quit leaves the game through its response list (the save first). `paused` is the signal
// others follow (sound, the pilots).
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/response_list.h"

namespace sk {
class GameObject;
}

namespace game {

class BoolValue;

class PauseMenu : public sk::Component {
    SK_OBJECT(PauseMenu, sk::Component)
public:
    sk::Ref<sk::GameObject> menu;
    sk::Ref<BoolValue> paused;
    sk::ResponseList<> onQuit;  // before the game is asked to quit: the save

    void Pause();
    void Resume();
    void Quit();
    bool isPaused() const { return pausedNow_; }

    void Start() override;
    void OnDisable() override;

private:
    void setPaused(bool on);
    bool pausedNow_ = false;
    float scaleBefore_ = 1;
};

}  // namespace game
