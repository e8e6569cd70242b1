/*
 * Turns the round's events into one analytics event and one attribution token each. Consent is
 * tested twice: MaySend decides whether a report is queued at all, and the outboxes' consentGiven,
 * installed in Awake, is asked again for reports still waiting. A report refused by MaySend is
 * dropped, so consent given later does not bring it back.
 */
#include "game/services/analytics_game_manager.h"

#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/services/analytics_service.h"
#include "engine/services/attribution_service.h"
#include "game/core/value_assets.h"
#include "game/services/persistent_data.h"

namespace game {

SK_REFLECT(AnalyticsGameManager) {
    SK_FIELDS(playerLevel, roundStartToken, roundLostToken, roundWonToken, arenaFinishedToken);
    SK_METHODS(GameStarted, LevelFailed, LevelSuccessWin, ArenaFinished, GiveExtraCoins, ExtraLife);
}

void AnalyticsGameManager::Awake() {
    sk::AnalyticsService::Of(world()).Initialize();
    // The reports queued while consented wait on it: once it is withdrawn they are not sent.
    const auto consented = [&w = world()] { return PersistentData::AnalyticsConsented(w); };
    // The callback holds the world and not this component, so the outboxes can go on calling it
    // after a scene load has destroyed the manager.
    sk::AnalyticsService::Of(world()).outbox().consentGiven = consented;
    sk::AttributionService::Of(world()).outbox().consentGiven = consented;
}

void AnalyticsGameManager::Start() { persistentData_ = PersistentData::Find(world()); }

// Uses the record found in Start while it lives and otherwise searches the world again, without
// storing the result. With no record at all the answer is no.
bool AnalyticsGameManager::MaySend() const {
    // The scene's own manager goes when the scene is loaded again; the persistent one stays.
    PersistentData* data = persistentData_ ? persistentData_.get() : PersistentData::Find(world());
    return data && data->AnalyticsConsented();
}

// Without a level asset the reports carry level "0".
std::string AnalyticsGameManager::level() const { return std::to_string(playerLevel ? playerLevel->Value : 0); }

// Callers check MaySend first; the send rule covers only the time the event spends queued.
void AnalyticsGameManager::track(const std::string& token) {
    sk::AttributionService::Of(world()).TrackEvent(sk::AttributionEvent(token), sk::SendRule::WhileConsented);
}

void AnalyticsGameManager::GameStarted() {
    sk::log::Info("Tracking game started");
    if (!MaySend()) return;
    sk::AnalyticsService::Of(world()).ProgressionEvent(sk::ProgressionStatus::Start, level(), sk::SendRule::WhileConsented);
    track(roundStartToken);
}

void AnalyticsGameManager::LevelFailed() {
    sk::log::Info("Tracking level failed");
    if (!MaySend()) return;
    sk::AnalyticsService::Of(world()).ProgressionEvent(sk::ProgressionStatus::Fail, level(), sk::SendRule::WhileConsented);
    track(roundLostToken);
}

void AnalyticsGameManager::LevelSuccessWin() {
    if (!MaySend()) return;
    sk::log::Info("Tracking round won");
    sk::AnalyticsService::Of(world()).ProgressionEvent(sk::ProgressionStatus::Complete, level(), sk::SendRule::WhileConsented);
    track(roundWonToken);
}

void AnalyticsGameManager::ArenaFinished() {
    sk::log::Info("Tracking arena finished");
    if (!MaySend()) return;
    // The level is part of the event's name, so level 3 reports "ArenaFinished:3", and no separate
    // value goes with it.
    sk::AnalyticsService::Of(world()).DesignEvent("ArenaFinished:" + level(), std::nullopt, sk::SendRule::WhileConsented);
    track(arenaFinishedToken);
}

}  // namespace game
