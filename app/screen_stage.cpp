/*
 * Brings one named screen up with sample progress by counting calls to Update. An early call
 * writes the sample values, asks for a save and reloads the scene; a later one opens the screen in
 * the reloaded scene, and for the HUD a still later one adds a damage number. Objects and assets
 * are looked up by name at each use, so no pointer is carried across the reload. Most lookups that
 * find nothing skip their step without a message. The consent screen is left just as the scene
 * shows it.
 */
#include "app/screen_stage.h"

#include <cstdio>

#include <algorithm>

#include "app/shop_tools.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "game/host/content_names.h"
#include "game/combat/health_handler.h"
#include "game/core/contracts.h"
#include "game/core/game_event.h"
#include "game/core/value_assets.h"
#include "game/match/knockout_data.h"
#include "game/match/knockout_data_handler.h"
#include "game/match/pause_menu.h"
#include "game/match/round_end_panel.h"
#include "game/services/vx_settings.h"

namespace skyknock {

namespace {

// Splits the path at its first slash: for "A/B/C" the world is asked for "A" and that object's
// transform for "B/C". A path without a slash names the root itself. Null when either lookup
// fails, so callers test the result.
sk::GameObject* At(sk::World& world, const std::string& path) {
    const size_t slash = path.find('/');
    sk::GameObject* root = world.Find(path.substr(0, slash));
    if (!root || slash == std::string::npos) return root;
    sk::Transform* t = root->transform()->Find(path.substr(slash + 1));
    return t ? t->gameObject() : nullptr;
}

template <class T>
T* Asset(sk::World& world, const char* name) {
    return world.assets().Find<T>(name);
}

// A name with no IntValue asset behind it is passed over.
void SetInt(sk::World& world, const char* name, int32_t v) {
    if (auto* a = Asset<game::IntValue>(world, name)) a->MyValue(v);
}

void Raise(sk::World& world, const char* name) {
    if (auto* e = Asset<game::GameEvent>(world, name)) e->Raise();
}

void StartRound(sk::World& world) {
    // As the first touch of the joystick does.
    if (sk::GameObject* prompt = At(world, host::names::kStartPrompt)) prompt->SetActive(false);
    // The flag is set before the event is raised, so a listener that reads it already finds the
    // round started.
    if (auto* b = Asset<game::BoolValue>(world, host::names::kGameStarted)) b->MyValue(true);
    Raise(world, host::names::kOnGameStarted);
}

}  // namespace

const std::vector<std::string>& ScreenNames() {
    // Built once and kept for the whole run, so the returned reference stays valid. A name added
    // here also needs its branch in show and its texts in MainTexts.
    static const std::vector<std::string> names{"consent", "start", "hud", "pause", "round-end", "board", "settings", "win", "win-ground", "unlock", "weapons", "shop"};
    return names;
}

// The numbers repeat the sample data: "Level 3" and "1250" match what sampleProgress writes, and
// the 2 beside the skull matches the round kills set in show. Change them together. An unknown
// name gives an empty list.
std::vector<std::string> MainTexts(const std::string& screen) {
    if (screen == "consent") return {"Before you play", "Play"};
    if (screen == "start") return {"Damage", "Health", "Income", "Level 3", "1250"};
    if (screen == "hud") return {"Level 3", "1250"};
    if (screen == "pause") return {"Paused", "Resume", "Settings", "Quit"};
    if (screen == "round-end") return {"You were knocked out", "\u2620 \u00d7 2"};
    if (screen == "board") return {"Round won!", "Knockout tournament", "YOU"};
    if (screen == "settings") return {"Settings", "Vibration", "Sound", "Privacy policy", "Close"};
    if (screen == "win" || screen == "win-ground") return {"Knockout victory!"};
    if (screen == "weapons") return {"Next weapon", "Continue"};
    if (screen == "shop") return {"SHOP", "Swipe for more looks"};
    if (screen == "unlock") return {"Continue"};
    return {};
}

bool ScreenStage::known() const {
    return std::find(ScreenNames().begin(), ScreenNames().end(), screen_) != ScreenNames().end();
}

// Meant to be called once a frame: the steps are tied to exact values of frame_, which goes up by
// one on each call, so every step happens once.
void ScreenStage::Update(sk::World& world) {
    // Frame 2: the store has woken and the scene stands; write sample progress, save it and
    // load the scene again so every component starts from it.
    if (frame_ == 2) sampleProgress(world);
    // Six calls after the reload was asked for, so that show works on the new scene's objects and
    // not on those being replaced.
    if (frame_ == 8) show(world);
    // Sixty calls after show started the round.
    if (frame_ == 68 && screen_ == "hud") {
        // A damage number over an opponent.
        for (game::HealthHandler* h : world.FindObjectsOfType<game::HealthHandler>()) {
            if (h->playerOrAI) continue;
            sk::Transform* body = h->transform();
            // The number goes over the fighter's body target where it has one, and over the
            // handler's own transform otherwise.
            if (auto* t = h->GetComponent<game::ITarget>())
                if (t->GetMyBodyTarget()) body = t->GetMyBodyTarget();
            if (auto* e = Asset<game::GameEvent>(world, host::names::kOnPopupRequested))
                e->Raise(int32_t{24}, int32_t{0}, body->position() + sk::Vector3(0, 0.8f, 0));
            // One opponent is enough; without this each of them would get a number.
            break;
        }
    }
    ++frame_;
}

void ScreenStage::sampleProgress(sk::World& world) {
    // Returning here also skips the save and the reload, so stored progress stays untouched for
    // this screen.
    if (screen_ == "consent") return;
    SetInt(world, host::names::kCoins, 1250);
    // The Weapons screen a level short of its next weapon: the bar part way, the weapon named.
    SetInt(world, host::names::kPlayerLevel, screen_ == "weapons" ? 7 : 3);
    SetInt(world, host::names::kOnboarding, 1);
    SetInt(world, host::names::kDamageLevel, 2);
    SetInt(world, host::names::kHealthLevel, 1);
    if (auto* k = Asset<game::KnockoutData>(world, host::names::kKnockout)) {
        k->Chose12RandomEnemies();
        // One round already won, so the board shows earlier knock-outs next to the new ones.
        k->OnRoundWonEliminateDeadOponents();
        k->ChooseRoundEnemies();
    }
    // The save has to come before the load: the reloaded components start from the saved progress,
    // and values not yet saved could be lost.
    Raise(world, host::names::kOnSaveRequested);
    world.scenes().LoadScene(0);
}

void ScreenStage::show(sk::World& world) {
    if (screen_ == "consent") return;
    if (sk::GameObject* consent = At(world, host::names::kConsentScreen)) consent->SetActive(false);
    // Stays null when the canvas or its panel is missing; the two branches that use it check for
    // that.
    auto* panel = At(world, host::names::kGameCanvas) ? At(world, host::names::kGameCanvas)->GetComponent<game::RoundEndPanel>() : nullptr;
    if (screen_ == "hud") {
        StartRound(world);
    } else if (screen_ == "pause") {
        StartRound(world);
        if (sk::GameObject* pause = At(world, host::names::kPauseMenu))
            if (auto* menu = pause->GetComponent<game::PauseMenu>()) menu->Pause();
    } else if (screen_ == "round-end") {
        StartRound(world);
        // Set between the start of the round and the opening of the panel, so the count is in
        // place when the panel is shown.
        SetInt(world, host::names::kRoundKills, 2);
        if (panel) panel->ShowRoundLost();
    } else if (screen_ == "board") {
        StartRound(world);
        if (sk::GameObject* board = At(world, host::names::kKnockoutBoard))
            if (auto* h = board->GetComponent<game::KnockoutDataHandler>()) {
                // Has to be set before OnKnockoutOpen, which starts the board with whatever delay
                // it finds.
                h->calculationDelay = 0.4f;
                h->OnKnockoutOpen();
            }
        if (sk::GameObject* view = At(world, host::names::kBoardView)) view->SetActive(true);
        if (panel) panel->ShowRoundWon();
    } else if (screen_ == "settings") {
        if (sk::GameObject* s = At(world, host::names::kSettingsPanel))
            if (auto* v = s->GetComponent<game::VXSettings>()) v->SWITCH_ACTIVITY();
    } else if (screen_ == "unlock" || screen_ == "weapons" || screen_ == "shop") {
        std::string problem;
        // "weapons" and "unlock" open the same screen; what differs is the player level
        // sampleProgress wrote, 7 or 3. A failure is printed and the run carries on.
        if (!OpenScreen(world, screen_ == "weapons" ? "unlock" : screen_, problem))
            std::fprintf(stderr, "skyknock: --screen: %s\n", problem.c_str());
    } else if (screen_ == "win" || screen_ == "win-ground") {
        StartRound(world);
        // "win": the round won in the air, the winner lifted well above the floor first.
        if (screen_ == "win")
            if (sk::GameObject* player = world.FindWithTag(host::names::kPlayerTag))
                for (sk::Rigidbody* part : player->GetComponentsInChildren<sk::Rigidbody>())
                    part->setPosition(part->position() + sk::Vector3(0, 6, 0));
        // As the referee announces the tournament's last round won: pay, level up, win scene.
        Raise(world, host::names::kOnGameWonKnockoutVictory);
    }
}

}  // namespace skyknock
