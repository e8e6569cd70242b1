#pragma once
// Where the player's files live: preferences, the consent file, service logs.
#include <filesystem>
#include <optional>

namespace sk {

constexpr const char* kPreferencesFile = "preferences.sqlite3";

// The override (from --data-dir, or a test's temporary folder) wins; otherwise the
// freedesktop location. Relative XDG_DATA_HOME values are ignored, as the base directory
// rules require. The folder is not created here.
std::filesystem::path ResolveDataFolder(std::optional<std::filesystem::path> override);

}  // namespace sk
