/*
 * Pays coins and counts kills through shared values, each of which may be left unset. Start clears
 * the round's values but not mainScore or totalCareerKills, which carry on. Both scoring methods
 * price their reward through KillPay.
 */
#include "game/match/score_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "game/core/contracts.h"
#include "game/core/counters.h"
#include "game/core/the_player.h"
#include "game/core/value_assets.h"

namespace game {

SK_REFLECT(ScoreManager) {
    SK_FIELDS(mainScore, inGameScore, ingameKills, totalCareerKills, onboarding, knockoutVictoryKills,
              onboardingVictoryKills);
    SK_METHODS(ScoreKill, ScoreKnockoutVictory);
}

namespace {
void add(const sk::Ref<IntValue>& value, int amount) {
    if (value) value->Add(amount);
}
}  // namespace

void ScoreManager::Start() {
    // Fixed here for the round, so a later change to onboarding does not alter the victory's pay.
    scoreOnboarding_ = onboarding && onboarding->Value == 0;
    if (inGameScore) inGameScore->MyValue(0);
    if (ingameKills) ingameKills->MyValue(0);
}

int32_t ScoreManager::KillPay() const {
    // Read at the moment of paying: a level bought on the start screen pays from the next kill.
    if (const ThePlayer* player = world().FindObjectOfType<ThePlayer>())
        if (IAbilityReader* reader = player->GetComponent<IAbilityReader>()) return reader->GetMyMoney();
    return kKillPayWithoutReader;
}

void ScoreManager::ScoreKill() {
    add(mainScore, KillPay());
    add(ingameKills, 1);
    add(totalCareerKills, 1);
}

void ScoreManager::ScoreKnockoutVictory() {
    // At a kill pay of 100 and the default fields, this adds 300, or 100 in the onboarding round.
    add(mainScore, SaturatingMultiply(KillPay(), scoreOnboarding_ ? onboardingVictoryKills : knockoutVictoryKills));
}

}  // namespace game
