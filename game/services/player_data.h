#pragma once
// The consent record as stored: three flags in the one-class Boolean record layout.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace game {

struct PlayerData {
    bool hasAccepted = false;
    bool personalisedAds = false;
    bool analyticsOn = false;
};

// The code module named in the file's library record.
constexpr const char* kConsentLibraryName = "Skyknock";

std::vector<uint8_t> EncodePlayerData(const PlayerData& data, const std::string& libraryName = kConsentLibraryName);
// Takes the three flags by member name from any library and member order; null with `why`
// filled for anything else.
std::optional<PlayerData> DecodePlayerData(std::span<const uint8_t> bytes, std::string* why);

}  // namespace game
