#pragma once
// The round referee: keeps the fighters alive in the round from their health reports and
// decides the round: lost when the player dies, won when only the player is left, a knockout
// victory when that was the tournament's last round or the onboarding round.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class GameEvent;
class BoolValue;
class IntValue;
class IHealthHandler;
class KnockoutData;

class GameManager : public sk::Component {
    SK_OBJECT(GameManager, sk::Component)
public:
    sk::Ref<GameEvent> OnRoundFinished;
    sk::Ref<GameEvent> OnRoundLost;
    sk::Ref<GameEvent> OnGameWonKnockoutVictory;
    sk::Ref<KnockoutData> knockoutData;
    sk::Ref<BoolValue> gameStartedBool;
    sk::Ref<BoolValue> gameOverBool;
    sk::Ref<BoolValue> OnKnockoutVictoryBool;
    sk::Ref<IntValue> onboarding;
    sk::Ref<IntValue> playerLevel;
    sk::Ref<IntValue> circleValue;
    sk::Ref<IntValue> currentVictories;

    void AddRemoveLiveDeadOponents(IHealthHandler* hHandler);
    void OnRoundFinishedCheckForVictory();
    int CheckAllKnockoutSurvivors() const;
    void RestartLevel();
    // The two ad buttons: a rewarded offer of 100 coins, and a paced interstitial, through the
    // persistent ad manager; without one (no ad service in this run) they do nothing.
    void OfferCoins();
    void ShowInterstitial();

    const std::vector<sk::Ref<IHealthHandler>>& liveOpponentsInRound() const { return liveOpponentsInRound_; }
    bool measureVIctory() const { return measureVIctory_; }

    void Awake() override;
    void Start() override;

private:
    void add(const sk::Ref<IntValue>& value, int amount);
    std::vector<sk::Ref<IHealthHandler>> liveOpponentsInRound_;
    bool measureVIctory_ = false;
};

}  // namespace game
