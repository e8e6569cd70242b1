/*
 * Turns the game's value assets into a plain Progress, which can be printed or compared field by
 * field with another. The saved record is read by the same route: the store is copied into a
 * temporary folder, the game is booted on it, and the live world is read. A saved and a live
 * progress therefore come from the same assets and can be compared directly.
 */
#include "game/host/progress.h"

#include <system_error>

#include "engine/core/data_folder.h"
#include "engine/core/temp_folder.h"
#include "engine/core/world.h"
#include "game/core/game_event.h"
#include "game/core/value_assets.h"
#include "game/economy/unlocked_items_scriptable.h"
#include "game/host/boot.h"
#include "game/host/content_names.h"

namespace host {

namespace fs = std::filesystem;

namespace {

std::string Plural(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string Progress::Describe() const {
    std::string worn = std::to_string(colour) + ", " + std::to_string(headgear);
    return std::to_string(coins) + " coins, level " + std::to_string(level) + ", upgrades damage " +
           std::to_string(damage) + " health " + std::to_string(health) + " income " + std::to_string(income) + ", " +
           Plural(static_cast<int>(owned.size()), "item", "items") + " owned (worn: " + worn + "), " +
           Plural(careerKills, "kill", "kills") + " in all";
}

// Works from the saved side: this object supplies the "saved" values and the argument the
// "printed" ones. An empty result means the two agree in every field.
std::vector<std::string> Progress::Differences(const Progress& printed) const {
    std::vector<std::string> out;
    auto compare = [&](const char* name, int saved, int shown) {
        if (saved != shown)
            out.push_back(std::string(name) + ": saved " + std::to_string(saved) + ", printed " + std::to_string(shown));
    };
    compare("coins", coins, printed.coins);
    compare("level", level, printed.level);
    compare("damage upgrade", damage, printed.damage);
    compare("health upgrade", health, printed.health);
    compare("income upgrade", income, printed.income);
    compare("kills in all", careerKills, printed.careerKills);
    compare("colour worn", colour, printed.colour);
    compare("headgear worn", headgear, printed.headgear);
    // Order counts here: the same items as [1 12] and [12 1] are reported as a difference.
    if (owned != printed.owned) {
        auto list = [](const std::vector<int32_t>& v) {
            std::string t;
            for (int32_t id : v) t += (t.empty() ? "" : " ") + std::to_string(id);
            return "[" + t + "]";
        };
        out.push_back("items owned: saved " + list(owned) + ", printed " + list(printed.owned));
    }
    return out;
}

Progress ReadProgress(sk::World& world) {
    // A missing asset reads as 0, so callers cannot tell it from a stored zero.
    auto value = [&](const char* name) {
        auto* v = world.assets().Find<game::IntValue>(name);
        return v ? v->Value : 0;
    };
    Progress p;
    p.coins = value(names::kCoins);
    p.level = value(names::kPlayerLevel);
    p.damage = value(names::kDamageLevel);
    p.health = value(names::kHealthLevel);
    p.income = value(names::kMoneyLevel);
    p.careerKills = value(names::kCareerKills);
    p.colour = value(names::kSelectedColor);
    p.headgear = value(names::kSelectedHeadgear);
    if (auto* items = world.assets().Find<game::UnlockedItemsScriptable>(names::kUnlockedItems))
        p.owned = items->UnlockedItems;
    return p;
}

// Only a value of 0 means onboarding; a world without the asset counts as past it.
bool InOnboarding(sk::World& world) {
    auto* onboarding = world.assets().Find<game::IntValue>(names::kOnboarding);
    return onboarding && onboarding->Value == 0;
}

void RequestSave(sk::World& world) {
    if (auto* save = world.assets().Find<game::GameEvent>(names::kOnSaveRequested)) save->Raise();
}

std::optional<Progress> ReadSavedProgress(const fs::path& dataFolder, const fs::path& contentRoot, std::string* error) {
    const fs::path store = dataFolder / sk::kPreferencesFile;
    // Checked first because the copy loop skips files that don't exist: without this, the game
    // would start with no store and its starting values would pass for saved ones.
    if (!fs::exists(store)) {
        *error = "no save store at " + store.string();
        return std::nullopt;
    }
    // The game's own start on a copy of the store: its content, and the scene whose save store
    // loads the record.
    Boot boot;
    // Must come before the copying, which writes into boot.dataFolder(), and before Start, which
    // has to find the store there.
    if (!boot.UseTemporaryDataFolder(error)) return std::nullopt;
    // The "-wal" file is SQLite's write-ahead log, which can hold commits not yet in the main
    // file. It may be absent, which is no error; a failed copy of either file is.
    for (const char* suffix : {"", "-wal"}) {
        const fs::path from = store.string() + suffix;
        std::error_code ec;
        if (fs::exists(from)) fs::copy_file(from, boot.dataFolder() / (sk::kPreferencesFile + std::string(suffix)), ec);
        if (ec) {
            *error = "cannot copy " + from.string() + ": " + ec.message();
            return std::nullopt;
        }
    }
    BootSettings settings;
    settings.content = contentRoot;
    if (!boot.Start(settings, error)) return std::nullopt;
    // The result is a self-contained value, so it outlives the Boot and its world, which end with
    // this function.
    return ReadProgress(boot.world());
}

}  // namespace host
