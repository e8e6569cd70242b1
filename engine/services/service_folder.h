#pragma once
// The folder where services keep their files: the player's data folder, beside the
// preferences store the world was given.
#include <filesystem>
#include <optional>

namespace sk {

class World;

// Empty when the world has no preferences store (a bare test world).
std::optional<std::filesystem::path> ServiceDataFolder(const World& world);

}  // namespace sk
