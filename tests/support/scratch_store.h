#pragma once
// A preferences store in a temporary folder of its own, for a world a test owns: the shipped
// game keeps its settings and progress there as it does on a player's machine (with no store it
// logs an error for each), and nothing reaches the player's own folder.
#include <memory>

#include "engine/core/preferences.h"
#include "tests/support/temp_dir.h"

namespace sk {
class World;
}

namespace sk::testing {

class ScratchStore {
public:
    // Throws when no folder or store can be made, so a test never runs without one.
    ScratchStore();

    // The world reads and saves here until it goes: declare the store before the world.
    void AttachTo(World& world) const;

    Preferences& prefs() const { return *prefs_; }
    const TempDir& folder() const { return dir_; }

private:
    TempDir dir_;
    std::unique_ptr<Preferences> prefs_;
};

}  // namespace sk::testing
