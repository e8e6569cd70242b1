#pragma once
// The progress reports designers wire to the round's events: round started, lost, won and arena
// finished, sent to analytics and attribution only while the player has accepted the consent
// screen with analytics on.
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class IntValue;
class PersistentData;

class AnalyticsGameManager : public sk::Component {
    SK_OBJECT(AnalyticsGameManager, sk::Component)
public:
    sk::Ref<IntValue> playerLevel;
    // The attribution service's event tokens of the four reports.
    std::string roundStartToken;
    std::string roundLostToken;
    std::string roundWonToken;
    std::string arenaFinishedToken;

    void GameStarted();
    void LevelFailed();
    void LevelSuccessWin();
    void ArenaFinished();
    void GiveExtraCoins() {}
    void ExtraLife() {}

    // Consent given: accepted, with analytics on. No consent record: no consent.
    bool MaySend() const;

    void Awake() override;
    void Start() override;

private:
    std::string level() const;
    void track(const std::string& token);

    sk::Ref<PersistentData> persistentData_;
};

}  // namespace game
