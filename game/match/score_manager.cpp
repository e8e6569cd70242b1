#include "game/match/score_manager.h"

#include "engine/core/type_builder.h"
#include "game/core/value_assets.h"

namespace game {

SK_REFLECT(ScoreManager) {
    SK_FIELDS(mainScore, inGameScore, ingameKills, totalCareerKills, onboarding);
    SK_METHODS(ScoreKill, ScoreKnockoutVictory);
}

namespace {
void add(const sk::Ref<IntValue>& value, int amount) {
    if (value) value->Add(amount);
}
}  // namespace

void ScoreManager::Start() {
    scoreOnboarding_ = onboarding && onboarding->Value == 0;
    if (inGameScore) inGameScore->MyValue(0);
    if (ingameKills) ingameKills->MyValue(0);
}

void ScoreManager::ScoreKill() {
    add(mainScore, 100);
    add(ingameKills, 1);
    add(totalCareerKills, 1);
}

void ScoreManager::ScoreKnockoutVictory() { add(mainScore, scoreOnboarding_ ? 100 : 300); }

}  // namespace game
