#include "game/core/data_master.h"

#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "game/core/save_json.h"

namespace game {

void DataMaster::OnEnable() {
    sk::World* world = sk::World::CurrentOrNull();
    sk::Preferences* prefs = world ? world->preferences() : nullptr;
    if (!prefs) {
        sk::log::Warning("DataMaster \"" + name() + "\": no preferences store is open; no snapshot is written");
        return;
    }
    // A store that failed to read is written no more (the preferences store holds writes then).
    if (prefs->GetInt(kFirstLoadKey) != 0 || prefs->readFailed()) return;
    prefs->SetInt(kFirstLoadKey, 1);
    const std::string text = ToCompactJson(sk::WriteRecordFields(type(), static_cast<const void*>(this)));
    prefs->SetString(kToJsonKey, text);
    sk::log::Info(text);
}

SK_REFLECT(DataMaster) { SK_FIELDS(dataContainers); }

}  // namespace game
