#pragma once
// The saved records kept aside ("JsonData.unreadable", "JsonData.beforeReset", "JsonData.extra",
// ...): listed with what they hold, and put back in place of the current record, which is kept
// aside in its turn. What `skyknock --restore-progress` does.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sk {
class Preferences;
}

namespace game {

// Where the current record goes when another is restored over it.
inline constexpr const char* kBeforeRestoreJsonDataKey = "JsonData.beforeRestore";

struct KeptRecord {
    std::string key;
    int64_t keptAt = 0;  // seconds since 1970 (UTC); 0 when the store did not keep the time
    std::string problem;  // why it cannot be read; empty when it can
    std::optional<int32_t> coins, level;  // its "Coins" and "PlayerLevel" entries, when it has them
};

// Every kept record, by key.
std::vector<KeptRecord> ListKeptRecords(sk::Preferences& prefs);

// Puts the record kept under `key` under "JsonData", after keeping the current record under
// "JsonData.beforeRestore" (or .2, ...). False, with `error` saying why, when `key` is not a
// kept record, cannot be read, or a copy could not be confirmed; the store is then unchanged.
// `keptCurrent` gets the key the current record went to (empty when there was none).
bool RestoreKeptRecord(sk::Preferences& prefs, const std::string& key, std::string& keptCurrent, std::string& error);

}  // namespace game
