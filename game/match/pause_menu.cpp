#include "game/match/pause_menu.h"

#include "engine/core/game_object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/services/audio/audio.h"
#include "game/core/value_assets.h"

namespace game {

SK_REFLECT(PauseMenu) {
    SK_FIELDS(menu, paused, onQuit);
    SK_METHODS(Pause, Resume, Quit);
}

void PauseMenu::Start() {
    if (!pausedNow_ && menu) menu->SetActive(false);
}

void PauseMenu::Pause() { setPaused(true); }
void PauseMenu::Resume() { setPaused(false); }

void PauseMenu::Quit() {
    onQuit.Invoke();
    if (sk::InputSystem* input = sk::InputSystem::Find(world())) input->RequestQuit();
}

// A menu that goes with its scene (the next round loads) never leaves the clock stopped.
void PauseMenu::OnDisable() { setPaused(false); }

void PauseMenu::setPaused(bool on) {
    if (on == pausedNow_) return;
    pausedNow_ = on;
    sk::Clock& clock = world().clock();
    if (on) {
        scaleBefore_ = clock.timeScale;
        clock.timeScale = 0;
    } else {
        clock.timeScale = scaleBefore_;
    }
    if (menu) menu->SetActive(on);
    if (paused) paused->MyValue(on);
    // Every sound holds where it is until the game goes on.
    if (sk::Audio* audio = sk::Audio::Find(world())) audio->SetPaused(on);
}

}  // namespace game
