/*
 * Opens a preferences store inside the object's own temporary folder and lends it to a world,
 * which gets a plain pointer and no ownership.
 */
#include "tests/support/scratch_store.h"

#include <stdexcept>
#include <string>

#include "engine/core/data_folder.h"
#include "engine/core/world.h"

namespace sk::testing {

ScratchStore::ScratchStore() {
    std::string error;
    prefs_ = Preferences::Open(dir_ / kPreferencesFile, &error);
    if (!prefs_) throw std::runtime_error("no scratch preferences store: " + error);
}

void ScratchStore::AttachTo(World& world) const { world.setPreferences(prefs_.get()); }

}  // namespace sk::testing
