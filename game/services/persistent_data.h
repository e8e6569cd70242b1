#pragma once
// The player's consent choices, kept for the whole run on the consent manager object
// ("GDPRManager") and stored in a small record file of their own in the data folder.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/core/per_world.h"
#include "game/services/player_data.h"

namespace sk {
class Canvas;
}

namespace game {

constexpr const char* kConsentFileName = "/persistentDataPlayer.dat";
constexpr const char* kConsentManagerName = "GDPRManager";

class PersistentData : public sk::Component {
    SK_OBJECT(PersistentData, sk::Component)
public:
    static PerWorld<PersistentData> Instance;  // the world's

    sk::Ref<sk::Canvas> canvas;
    bool hasAccepted = false;
    bool personalisedAds = false;
    bool analyticsOn = false;

    void Load();
    void Save();
    void SaveHasAccepted();
    void SavePersonal();
    void SaveNonPersonal();
    void SaveAnalyticsOn();
    void SaveAnalyticsOff();

    // The progress reports may be sent: the player accepted, with analytics on.
    bool AnalyticsConsented() const { return hasAccepted && analyticsOn; }
    // The same for the world's consent record; no record, no consent.
    static bool AnalyticsConsented(sk::World& world);

    // The consent file of this world's data folder; empty without a data folder.
    std::optional<std::filesystem::path> FilePath() const;
    // The record of the consent manager object, or the persistent one when the scene's copy is
    // on its way out (a reloaded scene brings a second manager that destroys itself).
    static PersistentData* Find(sk::World& world);

    void Awake() override;
};

}  // namespace game
