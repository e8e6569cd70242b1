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

namespace sk {
class Canvas;
}

namespace game {

struct PlayerData {
    bool hasAccepted = false;
    bool personalisedAds = false;
    bool analyticsOn = false;
};

constexpr const char* kConsentFileName = "/persistentDataPlayer.dat";
// The code module named in the file's library record.
constexpr const char* kConsentLibraryName = "Skyknock";
constexpr const char* kConsentManagerName = "GDPRManager";

std::vector<uint8_t> EncodePlayerData(const PlayerData& data, const std::string& libraryName = kConsentLibraryName);
// Takes the three flags by member name from any library and member order; null with `why`
// filled for anything else.
std::optional<PlayerData> DecodePlayerData(std::span<const uint8_t> bytes, std::string* why);

class PersistentData : public sk::Component {
    SK_OBJECT(PersistentData, sk::Component)
public:
    static sk::Ref<PersistentData> Instance;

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

    // The consent file of this world's data folder; empty without a data folder.
    std::optional<std::filesystem::path> FilePath() const;
    // The record of the consent manager object, or the persistent one when the scene's copy is
    // on its way out (a reloaded scene brings a second manager that destroys itself).
    static PersistentData* Find(sk::World& world);

    void Awake() override;
};

}  // namespace game
