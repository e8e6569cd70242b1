/*
 * Derives the services' folder from the path of the preferences file, so it needs no setting of
 * its own.
 */
#include "engine/services/service_folder.h"

#include "engine/core/preferences.h"
#include "engine/core/world.h"

namespace sk {

std::optional<std::filesystem::path> ServiceDataFolder(const World& world) {
    const Preferences* prefs = world.preferences();
    if (!prefs) return std::nullopt;
    return prefs->file().parent_path();
}

}  // namespace sk
