/*
 * Turns the fighters' health reports into the outcome of the round. Each report enters through
 * AddRemoveLiveDeadOponents, which updates the list of the living, then either declares the loss
 * or asks OnRoundFinishedCheckForVictory whether one fighter is left. A win is then judged by the
 * onboarding value and the knockout roster. The outcome leaves through shared value assets and
 * events.
 */
#include "game/match/game_manager.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/services/rating_prompt.h"
#include "game/core/contracts.h"
#include "game/core/game_event.h"
#include "game/core/value_assets.h"
#include "game/match/knockout_data.h"
#include "game/services/ads_manager.h"
#include "game/services/bk_reward_system.h"

namespace game {

SK_REFLECT(GameManager) {
    SK_FIELDS(OnRoundFinished, OnRoundLost, OnGameWonKnockoutVictory, knockoutData, gameStartedBool, gameOverBool,
              OnKnockoutVictoryBool, onboarding, playerLevel, circleValue, currentVictories);
    SK_METHODS(AddRemoveLiveDeadOponents, OnRoundFinishedCheckForVictory, RestartLevel, OfferCoins, ShowInterstitial);
}

// These flags live in value assets outside this component, so they are cleared before the round
// starts to use them.
void GameManager::Awake() {
    if (OnKnockoutVictoryBool) OnKnockoutVictoryBool->MyValue(false);
    if (gameOverBool) gameOverBool->MyValue(false);
    if (gameStartedBool) gameStartedBool->MyValue(false);
}

void GameManager::Start() { sk::RatingPrompt::Of(world()).RequestReview(); }

void GameManager::add(const sk::Ref<IntValue>& value, int amount) {
    if (value) value->Add(amount);
}

// Repeated reports do no harm: a living fighter is listed once, and a dead one that is not listed
// changes nothing.
void GameManager::AddRemoveLiveDeadOponents(IHealthHandler* h) {
    if (!h) return;
    // Fighters destroyed since they reported are no longer alive in any sense.
    std::erase_if(liveOpponentsInRound_, [](const sk::Ref<IHealthHandler>& r) { return !r; });
    const bool dead = h->Dead();
    auto it = std::find_if(liveOpponentsInRound_.begin(), liveOpponentsInRound_.end(),
                           [h](const sk::Ref<IHealthHandler>& r) { return r.get() == h; });
    const bool listed = it != liveOpponentsInRound_.end();
    if (dead && listed) liveOpponentsInRound_.erase(it);
    else if (!dead && !listed) liveOpponentsInRound_.emplace_back(h);
    // The first fighter to report is alone in the list and would look like the last one standing.
    // The check therefore waits until two have been alive together, and the flag then stays set:
    // player and one opponent report, the opponent dies, one is left, and the round is judged.
    if (liveOpponentsInRound_.size() >= 2) measureVIctory_ = true;

    // The player's death ends the handling here, so the same report can't also be judged as a
    // victory. The count of victories starts again from zero.
    if (h->PlayerAi() && h->Dead()) {
        if (OnRoundLost) OnRoundLost->Raise();
        if (currentVictories) currentVictories->MyValue(0);
        return;
    }
    if (measureVIctory_) OnRoundFinishedCheckForVictory();
}

void GameManager::OnRoundFinishedCheckForVictory() {
    if (liveOpponentsInRound_.size() != 1) return;
    // One fighter left ends the game whoever it is; only the player goes on to the victory below.
    if (gameOverBool) gameOverBool->MyValue(true);
    IHealthHandler* last = liveOpponentsInRound_.front().get();
    // A direct call skips the clean-up done for each report, so the one entry may belong to a
    // destroyed fighter.
    if (!last || !last->PlayerAi()) return;

    // The value becomes 1 at the end of this method, when the onboarding round is won; from then
    // on rounds belong to the tournament.
    if (onboarding && onboarding->Value == 1) {
        const int survivors = CheckAllKnockoutSurvivors();
        const size_t slots = knockoutData ? knockoutData->roundEnemies.size() : 0;
        // The opponents just beaten still count as survivors, since nothing here marks them
        // defeated. With three slots, 3 survivors make this the last round, while 6 make it an
        // ordinary round win.
        if (survivors == static_cast<int>(slots)) {
            add(playerLevel, 1);
            add(circleValue, 1);
            // A tournament won after onboarding is one of the moments the rating prompt waits for.
            sk::RatingPrompt::Of(world()).LogSignificantEvent();
            if (OnGameWonKnockoutVictory) OnGameWonKnockoutVictory->Raise();
            if (OnKnockoutVictoryBool) OnKnockoutVictoryBool->MyValue(true);
        } else {
            add(currentVictories, 1);
            if (OnRoundFinished) OnRoundFinished->Raise();
        }
        return;
    }
    add(playerLevel, 1);
    add(circleValue, 1);
    if (onboarding) onboarding->MyValue(1);
    if (OnGameWonKnockoutVictory) OnGameWonKnockoutVictory->Raise();
    // Blanks the roster without drawing a new one.
    if (knockoutData) knockoutData->ResetMyData();
}

// The player's own entry is counted too.
int GameManager::CheckAllKnockoutSurvivors() const {
    if (!knockoutData) return 0;
    int survivors = 0;
    for (const EnemyDatas& entry : knockoutData->allArenaEnemies)
        if (!entry.defeated) ++survivors;
    return survivors;
}

void GameManager::RestartLevel() { world().scenes().LoadScene(0, sk::LoadSceneMode::Single); }

void GameManager::OfferCoins() {
    AdsManager* manager = AdsManager::Instance.get();
    BKRewardSystem* rewards = manager ? manager->GetComponent<BKRewardSystem>() : nullptr;
    if (!rewards) {
        sk::log::Info("OfferCoins: no ad manager with a reward system; no ad");
        return;
    }
    rewards->OfferCoins(100);
}

void GameManager::ShowInterstitial() {
    if (AdsManager* manager = AdsManager::Instance.get()) manager->ShowInterstitial();
    else sk::log::Info("ShowInterstitial: no ad manager; no ad");
}

}  // namespace game
