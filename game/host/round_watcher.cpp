/*
 * Follows a round in two ways. Watch subscribes to the events held by the referee and the fighter
 * template, and their callbacks update the ending and the kill count, which stay readable after
 * the hooks are dropped. The static functions keep no state: they read the world as it stands at
 * the call and work without Watch.
 */
#include "game/host/round_watcher.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/combat/health_handler.h"
#include "game/combat/weapon_attach_handler.h"
#include "game/core/game_event.h"
#include "game/core/value_assets.h"
#include "game/host/content_names.h"
#include "game/match/game_manager.h"
#include "game/match/levle_loader.h"

namespace host {

// Clears the previous round first, so a failed call leaves no hooks and no old result. Call it
// again for each newly loaded game scene.
bool RoundWatcher::Watch(sk::World& world, std::string* error) {
    hooks_.clear();
    end_ = End::None;
    kills_ = 0;
    started_ = nullptr;
    const game::GameManager* referee = world.FindObjectOfType<game::GameManager>();
    if (!referee) {
        *error = "the scene has no round referee (GameManager)";
        return false;
    }
    // A knock-out by the player is raised by the knocked-out fighter: every fighter is one of
    // the fighter template.
    const sk::GameObject* fighter = world.assets().FindTemplate(names::kFighterTemplate);
    const game::HealthHandler* health = fighter ? fighter->GetComponentInChildren<game::HealthHandler>(true) : nullptr;
    struct Hook {
        game::GameEvent* event;
        const char* field;
    };
    const Hook lost{referee->OnRoundLost.get(), "GameManager.OnRoundLost"};
    const Hook won{referee->OnRoundFinished.get(), "GameManager.OnRoundFinished"};
    const Hook knockout{referee->OnGameWonKnockoutVictory.get(), "GameManager.OnGameWonKnockoutVictory"};
    const Hook kill{health ? health->OnPlayerKilledAi.get() : nullptr,
                    "HealthHandler.OnPlayerKilledAi of the fighter template"};
    // All events are checked before the first hook is added, so a failure never leaves the round
    // half hooked.
    for (const Hook& h : {lost, won, knockout, kill})
        if (!h.event) {
            *error = std::string("the round's ") + h.field + " is not set";
            return false;
        }
    if (!referee->gameStartedBool) {
        *error = "the round's GameManager.gameStartedBool is not set";
        return false;
    }
    hooks_.push_back(lost.event->OnRaise.Add([this] { end_ = End::Lost; }));
    // Only this ending gives way to an earlier one; a loss or knockout victory overwrites whatever
    // stands. The result is KnockoutVictory whether that event comes before or after the win.
    hooks_.push_back(won.event->OnRaise.Add([this] {
        if (end_ == End::None) end_ = End::Won;
    }));
    hooks_.push_back(knockout.event->OnRaise.Add([this] { end_ = End::KnockoutVictory; }));
    hooks_.push_back(kill.event->OnRaise.Add([this] { ++kills_; }));
    started_ = referee->gameStartedBool.get();
    return true;
}

// Reads the flag live through the pointer Watch kept, so it still follows the game after Stop;
// before a successful Watch it is false.
bool RoundWatcher::started() const { return started_ && started_->Value; }

bool RoundWatcher::Over(sk::World& world) {
    const auto* over = world.assets().Find<game::BoolValue>(names::kGameOver);
    return over && over->Value;
}

std::string RoundWatcher::Arena(sk::World& world) {
    for (auto* loader : world.FindObjectsOfType<game::LevleLoader>())
        if (sk::GameObject* placed = loader->placedLevel()) return placed->name();
    return {};
}

// Health below zero is cut to 0 so overkill adds nothing: a fighter that starts at 100 and stands
// at -20 adds 100, not 120. Damage is health missing from the others, whoever caused it. With no
// player's fighter found, playerHealth stays 0.
RoundWatcher::Fighters RoundWatcher::Tally(sk::World& world) {
    Fighters f;
    for (auto* fighter : world.FindObjectsOfType<game::HealthHandler>()) {
        if (fighter->PlayerAi()) f.playerHealth = std::max(0, fighter->Health());
        else f.damageDealt += fighter->startHealth() - std::max(0, fighter->Health());
    }
    return f;
}

bool RoundWatcher::PlayerArmed(sk::World& world) {
    // The first hand marked as the player's decides; a gun still being attached does not count
    // yet.
    for (auto* hand : world.FindObjectsOfType<game::WeaponAttachHandler>())
        if (hand->playerAi) return hand->weaponAttached();
    return false;
}

}  // namespace host
