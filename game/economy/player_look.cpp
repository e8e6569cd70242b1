/*
 * Stores each look's number in the preferences, then loads the matching template onto the look's
 * holder. OnEnable does the storing and Start the loading, with the preferences as the only link
 * between them. The load therefore depends on the write having come first.
 */
#include "game/economy/player_look.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"

namespace game {

SK_REFLECT(LookObject) { SK_FIELDS(name, idInUse, holder, resourcesPath); }
SK_REFLECT(PlayerLook) { SK_FIELDS(lookObjects); }

void LookObject::SetToUse() const {
    if (sk::Preferences* prefs = sk::World::Current().preferences()) prefs->SetInt(name, idInUse);
}

sk::GameObject* LookObject::CheckAndLoad() const {
    sk::GameObject* h = holder.get();
    sk::log::Diagnostic(" CHECKING :  {0} | {1} | {2} ", name, idInUse, h ? h->name() : "");
    sk::World& world = sk::World::Current();
    const sk::Preferences* prefs = world.preferences();
    // The stored number decides, not idInUse; with no preferences or no stored entry it is 0.
    const int32_t id = prefs ? prefs->GetInt(name, 0) : 0;
    // With resourcesPath "Looks", name "Hat" and stored number 3 the path is "Looks/Hat3".
    const std::string path = resourcesPath + "/" + name + std::to_string(id);
    sk::log::Diagnostic("{} is path", path);
    const sk::GameObject* source = world.assets().FindTemplate(path);
    if (!source || !h) {
        sk::log::Error("No look template \"{}\" (or no holder)", path);
        // A missing template or holder costs only this look: PlayerLook ignores the result and
        // goes on to the next.
        return nullptr;
    }
    sk::GameObject* copy = world.Instantiate(source, h->transform());
    copy->SetActive(true);
    sk::log::Diagnostic("{} is loaded part, would be sticked to {}", copy->name(), h->name());
    return copy;
}

void PlayerLook::OnEnable() {
    for (const LookObject& look : lookObjects) look.SetToUse();
}

void PlayerLook::Start() {
    for (const LookObject& look : lookObjects) look.CheckAndLoad();
}

}  // namespace game
