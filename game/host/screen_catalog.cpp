/*
 * Holds the fixed list of the game's screens, each with a short name, an optional note, a
 * description and texts belonging to it. Lookup by name, the list of names and the readable
 * listing all walk this one table, so a new entry shows up in each of them, in table order.
 */
#include "game/host/screen_catalog.h"

namespace host {

// Built on the first call and kept until the program ends, so references and pointers into it stay
// valid.
const std::vector<ScreenEntry>& ScreenCatalog::All() {
    static const std::vector<ScreenEntry> screens{
        {"consent", "", "the consent notice on the first start", {"Before you play", "Play"}},
        {"start", "", "start: upgrades and the tap to start", {"Damage", "Health", "Income", "Level 3", "1250"}},
        {"hud", "",
         "a round: YOU over the player's fighter, health bars, the arrow to a gun, coins, level and round dots",
         {"Level 3", "1250"}},
        {"pause", "", "the pause menu: Resume, Settings, Quit", {"Paused", "Resume", "Settings", "Quit"}},
        {"round-end", "", "end of a lost round with the knock-out tally", {"You were knocked out", "\u2620 \u00d7 2"}},
        {"board", "", "the knockout board after a won round", {"Round won!", "Knockout tournament", "YOU"}},
        {"settings", "", "settings", {"Settings", "Vibration", "Sound", "Privacy policy", "Close"}},
        {"win", "won in the air", "the win scene after a knockout victory won in the air", {"Knockout victory!"}},
        {"win-ground", "", "the win scene after a knockout victory won on the floor", {"Knockout victory!"}},
        {"unlock", "a new weapon", "the weapon unlock screen with a new weapon", {"Continue"}},
        {"weapons", "the bar toward the next one", "the Weapons screen: the next weapon, its name and level",
         {"Next weapon", "Continue"}},
        {"shop", "", "the shop", {"SHOP", "Swipe for more looks"}},
    };
    return screens;
}

// The match is exact and case-sensitive; an unknown name gives null, which the caller must check.
const ScreenEntry* ScreenCatalog::Find(const std::string& name) {
    for (const ScreenEntry& s : All())
        if (s.name == name) return &s;
    return nullptr;
}

std::vector<std::string> ScreenCatalog::Names() {
    std::vector<std::string> names;
    for (const ScreenEntry& s : All()) names.push_back(s.name);
    return names;
}

std::string ScreenCatalog::Listed() {
    std::string text;
    const auto& all = All();
    for (size_t i = 0; i < all.size(); ++i) {
        // The last entry is joined with "or", the ones before it with commas, and a note follows
        // its name in brackets: the text ends "weapons (the bar toward the next one) or shop".
        if (i > 0) text += i + 1 == all.size() ? " or " : ", ";
        text += all[i].name;
        if (!all[i].note.empty()) text += " (" + all[i].note + ")";
    }
    return text;
}

}  // namespace host
