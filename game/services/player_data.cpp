/*
 * Turns the three consent flags into a named Boolean record and back, leaving the byte layout to
 * the engine's object record functions. Encoding and decoding rely on one class name and the same
 * member names, so changing a name on either side makes stored records unreadable. Decoding gives
 * all three flags or nothing.
 */
#include "game/services/player_data.h"

#include "engine/services/object_record.h"

namespace game {

namespace {

constexpr const char* kClassName = "PlayerData";

}  // namespace

std::vector<uint8_t> EncodePlayerData(const PlayerData& data, const std::string& libraryName) {
    sk::BoolObjectRecord record;
    record.libraryName = libraryName;
    record.className = kClassName;
    record.members = {{"hasAccepted", data.hasAccepted},
                      {"personalisedAds", data.personalisedAds},
                      {"analyticsOn", data.analyticsOn}};
    return sk::EncodeBoolObjectRecord(record);
}

std::optional<PlayerData> DecodePlayerData(std::span<const uint8_t> bytes, std::string* why) {
    auto record = sk::DecodeBoolObjectRecord(bytes, why);
    if (!record) return std::nullopt;
    if (record->className != kClassName) {
        if (why) *why = "the object is a \"" + record->className + "\", not a " + kClassName;
        return std::nullopt;
    }
    PlayerData data;
    const std::pair<const char*, bool*> wanted[] = {
        {"hasAccepted", &data.hasAccepted}, {"personalisedAds", &data.personalisedAds}, {"analyticsOn", &data.analyticsOn}};
    // A missing name drops the whole result, flags already copied included, so a default false
    // cannot pass for a stored choice.
    for (const auto& [name, into] : wanted) {
        const auto value = record->Get(name);
        if (!value) {
            if (why) *why = std::string("member \"") + name + "\" is missing";
            return std::nullopt;
        }
        *into = *value;
    }
    return data;
}

}  // namespace game
