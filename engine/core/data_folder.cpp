/*
 * Picks the player data folder from the override, XDG_DATA_HOME, the home folder or the temporary
 * folder, taking the first one that is usable.
 */
#include "engine/core/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "engine/core/log.h"

namespace sk {
namespace {

std::optional<std::filesystem::path> EnvPath(const char* name) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset, so it never yields an empty path.
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::filesystem::path(value);
}

std::optional<std::filesystem::path> HomeFolder() {
    if (auto home = EnvPath("HOME")) return home;
    // Services and some launchers start us without HOME; the account entry still knows it.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system states no limit, hence the default size.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // An unknown user also returns 0 but leaves found null, so both are tested. The entry's
    // strings point into buffer, so the path must be copied out before buffer goes.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && *found->pw_dir != '\0') {
        return std::filesystem::path(found->pw_dir);
    }
    return std::nullopt;
}

}  // namespace

std::filesystem::path ResolveDataFolder(std::optional<std::filesystem::path> override) {
    // Used exactly as given, with no skyknock subfolder added.
    if (override) return *override;
    if (auto xdg = EnvPath("XDG_DATA_HOME"); xdg && xdg->is_absolute()) return *xdg / "skyknock";
    if (auto home = HomeFolder()) return *home / ".local" / "share" / "skyknock";
    auto fallback = std::filesystem::temp_directory_path() / "skyknock";
    log::Warning("no home folder known; keeping player data in {}", fallback.string());
    return fallback;
}

}  // namespace sk
