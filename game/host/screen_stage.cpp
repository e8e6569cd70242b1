#include "game/host/screen_stage.h"

#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "game/combat/health_handler.h"
#include "game/core/contracts.h"
#include "game/core/game_event.h"
#include "game/core/value_assets.h"
#include "game/match/knockout_data.h"
#include "game/match/knockout_data_handler.h"
#include "game/match/pause_menu.h"
#include "game/match/round_end_panel.h"
#include "game/host/content_names.h"
#include "game/host/screen_catalog.h"
#include "game/host/shop_tools.h"
#include "game/services/vx_settings.h"

namespace host {

namespace {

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

void SetInt(sk::World& world, const char* name, int32_t v) {
    if (auto* a = Asset<game::IntValue>(world, name)) a->MyValue(v);
}

void Raise(sk::World& world, const char* name) {
    if (auto* e = Asset<game::GameEvent>(world, name)) e->Raise();
}

void StartRound(sk::World& world) {
    // As the first touch of the joystick does.
    if (sk::GameObject* prompt = At(world, names::kStartPrompt)) prompt->SetActive(false);
    if (auto* b = Asset<game::BoolValue>(world, names::kGameStarted)) b->MyValue(true);
    Raise(world, names::kOnGameStarted);
}

}  // namespace

bool ScreenStage::known() const { return ScreenCatalog::Find(screen_) != nullptr; }

void ScreenStage::Update(sk::World& world) {
    // Frame 2: the store has woken and the scene stands; write sample progress, save it and
    // load the scene again so every component starts from it.
    if (frame_ == 2) sampleProgress(world);
    if (frame_ == 8) show(world);
    if (frame_ == 68 && screen_ == "hud") {
        // A damage number over an opponent.
        for (game::HealthHandler* h : world.FindObjectsOfType<game::HealthHandler>()) {
            if (h->playerOrAI) continue;
            sk::Transform* body = h->transform();
            if (auto* t = h->GetComponent<game::ITarget>())
                if (t->GetMyBodyTarget()) body = t->GetMyBodyTarget();
            if (auto* e = Asset<game::GameEvent>(world, names::kOnPopupRequested))
                e->Raise(int32_t{24}, int32_t{0}, body->position() + sk::Vector3(0, 0.8f, 0));
            break;
        }
    }
    ++frame_;
}

void ScreenStage::sampleProgress(sk::World& world) {
    if (screen_ == "consent") return;
    SetInt(world, names::kCoins, 1250);
    // The Weapons screen a level short of its next weapon: the bar part way, the weapon named.
    SetInt(world, names::kPlayerLevel, screen_ == "weapons" ? 7 : 3);
    SetInt(world, names::kOnboarding, 1);
    SetInt(world, names::kDamageLevel, 2);
    SetInt(world, names::kHealthLevel, 1);
    if (auto* k = Asset<game::KnockoutData>(world, names::kKnockout)) {
        k->Chose12RandomEnemies();
        // One round already won, so the board shows earlier knock-outs next to the new ones.
        k->OnRoundWonEliminateDeadOponents();
        k->ChooseRoundEnemies();
    }
    Raise(world, names::kOnSaveRequested);
    world.scenes().LoadScene(0);
}

void ScreenStage::show(sk::World& world) {
    if (screen_ == "consent") return;
    if (sk::GameObject* consent = At(world, names::kConsentScreen)) consent->SetActive(false);
    auto* panel = At(world, names::kGameCanvas) ? At(world, names::kGameCanvas)->GetComponent<game::RoundEndPanel>() : nullptr;
    if (screen_ == "hud") {
        StartRound(world);
    } else if (screen_ == "pause") {
        StartRound(world);
        if (sk::GameObject* pause = At(world, names::kPauseMenu))
            if (auto* menu = pause->GetComponent<game::PauseMenu>()) menu->Pause();
    } else if (screen_ == "round-end") {
        StartRound(world);
        SetInt(world, names::kRoundKills, 2);
        if (panel) panel->ShowRoundLost();
    } else if (screen_ == "board") {
        StartRound(world);
        if (sk::GameObject* board = At(world, names::kKnockoutBoard))
            if (auto* h = board->GetComponent<game::KnockoutDataHandler>()) {
                h->calculationDelay = 0.4f;
                h->OnKnockoutOpen();
            }
        if (sk::GameObject* view = At(world, names::kBoardView)) view->SetActive(true);
        if (panel) panel->ShowRoundWon();
    } else if (screen_ == "settings") {
        if (sk::GameObject* s = At(world, names::kSettingsPanel))
            if (auto* v = s->GetComponent<game::VXSettings>()) v->SWITCH_ACTIVITY();
    } else if (screen_ == "unlock" || screen_ == "weapons" || screen_ == "shop") {
        std::string problem;
        if (!OpenScreen(world, screen_ == "weapons" ? "unlock" : screen_, problem))
            std::fprintf(stderr, "skyknock: --screen: %s\n", problem.c_str());
    } else if (screen_ == "win" || screen_ == "win-ground") {
        StartRound(world);
        // "win": the round won in the air, the winner lifted well above the floor first.
        if (screen_ == "win")
            if (sk::GameObject* player = world.FindWithTag(names::kPlayerTag))
                for (sk::Rigidbody* part : player->GetComponentsInChildren<sk::Rigidbody>())
                    part->setPosition(part->position() + sk::Vector3(0, 6, 0));
        // As the referee announces the tournament's last round won: pay, level up, win scene.
        Raise(world, names::kOnGameWonKnockoutVictory);
    }
}

}  // namespace host
