/*
 * Stores bools as integers in the preferences of whichever world is current. Each call looks the
 * store up again, so no pointer outlives a change of world. With no store open, the lookup logs an
 * error, writes are dropped and reads give false.
 */
#include "game/core/brisko_prefs.h"

#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/core/world.h"

namespace game {

namespace {

sk::Preferences* store(const std::string& prefName) {
    sk::World* world = sk::World::CurrentOrNull();
    sk::Preferences* prefs = world ? world->preferences() : nullptr;
    if (!prefs) sk::log::Error("BriskoPrefs \"" + prefName + "\": no preferences store is open");
    return prefs;
}

}  // namespace

void BriskoPrefs::SetBool(const std::string& prefName, bool value) {
    if (sk::Preferences* prefs = store(prefName)) prefs->SetInt(prefName, value ? 1 : 0);
}

bool BriskoPrefs::GetBool(const std::string& prefName) {
    sk::Preferences* prefs = store(prefName);
    return prefs && prefs->GetInt(prefName) == 1;
}

// Unlike GetBool this can write: after a call with a store open, HasKey can tell that the setting
// was asked for.
bool BriskoPrefs::TryGetBool(const std::string& prefName) {
    sk::Preferences* prefs = store(prefName);
    if (!prefs) return false;
    if (!prefs->HasKey(prefName)) prefs->SetInt(prefName, 0);
    return prefs->GetInt(prefName) == 1;
}

// Anything but 1 counts as false, so a stored 0 or 7 becomes 1, and 1 becomes 0. A false result
// can also mean that no store was open and nothing changed.
bool BriskoPrefs::InvertBool(const std::string& prefName) {
    sk::Preferences* prefs = store(prefName);
    if (!prefs) return false;
    const bool value = prefs->GetInt(prefName) != 1;
    prefs->SetInt(prefName, value ? 1 : 0);
    return value;
}

}  // namespace game
