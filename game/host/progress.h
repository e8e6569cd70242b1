#pragma once
// A player's progress as the game keeps it: what a headless journey prints, and what its saved
// record must hold afterwards.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sk {
class World;
}

namespace host {

struct Progress {
    int coins = 0, level = 0;
    int damage = 0, health = 0, income = 0;  // upgrade levels
    int careerKills = 0;
    std::vector<int32_t> owned;  // shop items, in the order bought
    int colour = 0, headgear = 0;  // the items worn

    bool operator==(const Progress&) const = default;
    // "340 coins, level 4, upgrades damage 3 health 2 income 1, 2 items owned (worn: 1, 12), 41 kills in all"
    std::string Describe() const;
    // Each field that differs from `printed`, named with both values ("coins: saved 340, printed 300").
    std::vector<std::string> Differences(const Progress& printed) const;
};

// The progress in the world's value assets now.
Progress ReadProgress(sk::World& world);

// Whether the player is still in the onboarding round (the first one, played before the tournament).
bool InOnboarding(sk::World& world);

// Asks the game to save now (the saved record written as the save store writes it).
void RequestSave(sk::World& world);

// The progress saved in `dataFolder`, as the game's save store loads it when the game starts
// there; read from a copy of the store, so the folder is left as it is. Empty, with `error`
// set, when it cannot be read.
std::optional<Progress> ReadSavedProgress(const std::filesystem::path& dataFolder,
                                          const std::filesystem::path& contentRoot, std::string* error);

}  // namespace host
