/*
 * Checks that the container list of each DataCenter found in the world still begins with the names
 * held by each ReleasedSaveOrder asset, in the same positions. A difference becomes a content
 * error that names the scene, the store's object and the entry. The walk runs over the released
 * names only, so containers added after them pass unnoticed.
 */
#include "game/core/released_save_order.h"

#include <string>

#include "engine/core/content_checks.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "game/core/data_center.h"

namespace game {

SK_REFLECT(ReleasedSaveOrder) { SK_FIELDS(containers); }

namespace {

std::string ContainerName(const sk::Ref<ISaveDataHolderJson>& container) {
    // ISaveDataHolderJson offers no name, so the cast crosses over to the engine object behind it.
    // An empty reference, or a holder that is not an Object, yields an empty name.
    const auto* object = dynamic_cast<const sk::Object*>(container.get());
    return object ? object->name() : "";
}

void checkSaveOrder(sk::World& world, sk::ContentReport& report) {
    for (const ReleasedSaveOrder* released : world.assets().FindAll<ReleasedSaveOrder>())
        for (const DataCenter* store : world.FindObjectsOfType<DataCenter>(true)) {
            const sk::Scene* scene = store->gameObject()->scene();
            const std::string file = scene && !scene->path.empty() ? scene->path : "scenes";
            const std::string where = store->gameObject()->name();
            const auto& listed = store->dataContainers;
            const auto& kept = released->containers;
            for (size_t i = 0; i < kept.size(); ++i) {
                const std::string entry = "DataCenter.dataContainers entry " + std::to_string(i);
                // A list that is too short is reported once, at its first gap: with 3 containers
                // listed and 5 released, entry 3 is named and entry 4 is not.
                if (i >= listed.size()) {
                    report.Error(file, where,
                                 entry + " is missing: released saves hold \"" + kept[i] + "\" there (" +
                                     released->name() + "); containers are only ever added at the end");
                    break;
                }
                if (ContainerName(listed[i]) != kept[i]) {
                    report.Error(file, where,
                                 entry + " is \"" + ContainerName(listed[i]) + "\", but released saves hold \"" +
                                     kept[i] + "\" there (" + released->name() +
                                     "): removing, renaming or inserting a container moves every later record onto "
                                     "its neighbour; add new ones at the end");
                    break;  // every later entry is off by the same shift
                }
            }
        }
}

// Initialising this constant is what registers the check, at program start; its value is not read.
[[maybe_unused]] const bool kSaveOrderChecked = sk::RegisterContentCheck("save order", &checkSaveOrder);

}  // namespace
}  // namespace game
