/*
 * Keeps a duplicate-free list of owned item numbers and converts it to and from a JSON array for
 * the save. Loading checks the whole record before adding anything, so a rejected record leaves
 * the list as it was.
 */
#include "game/economy/unlocked_items_scriptable.h"

#include <algorithm>
#include <limits>

#include "engine/core/json.h"
#include "engine/core/type_builder.h"
#include "game/core/save_json.h"
#include "game/economy/shop_item.h"

namespace game {

SK_REFLECT(UnlockedItemsScriptable) {
    SK_FIELDS(UnlockedItems);
    t.runState({"UnlockedItems"});
    SK_METHODS(AddToUnlcked, ResetMyData);
}

void UnlockedItemsScriptable::Add(int32_t id) {
    // A repeated number is dropped and keeps its first position.
    if (std::find(UnlockedItems.begin(), UnlockedItems.end(), id) == UnlockedItems.end()) UnlockedItems.push_back(id);
}

void UnlockedItemsScriptable::AddToUnlcked(ShopItem* item) {
    if (item) Add(item->ID);
}

SaveDataHolder UnlockedItemsScriptable::GetMyData() {
    sk::Json list = sk::Json::array();
    for (int32_t id : UnlockedItems) list.push_back(id);
    return {kUnlockedItemsRecord, ToCompactJson(list)};
}

bool UnlockedItemsScriptable::SetMyData(const SaveDataHolder& loadedData) {
    sk::Json stored;
    std::string problem;
    if (ParseStoredJson(loadedData.jsondata, stored, problem)) {
        // Each entry must fit in int32_t: 2147483647 passes, 2147483648 is refused. Unsigned
        // numbers are compared as uint64_t, because a huge one read as int64_t could turn negative
        // and slip through the range check.
        if (!stored.is_array()) problem = "expected an array of item numbers";
        else
            for (const auto& n : stored)
                if (!n.is_number_integer() ||
                    (n.is_number_unsigned() ? n.get<uint64_t>() > std::numeric_limits<int32_t>::max()
                                            : n.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
                                                  n.get<int64_t>() > std::numeric_limits<int32_t>::max())) {
                    problem = "expected 32-bit whole numbers, found " + n.dump();
                    break;
                }
    }
    if (!problem.empty()) {
        LogUnreadableSaveRecord(loadedData.name, "UnlockedItems", problem);
        return false;
    }
    // The cast cannot truncate after the check above. Loading merges: with 3 and 5 held, a stored
    // [5, 8] gives 3, 5, 8.
    for (const auto& n : stored) Add(static_cast<int32_t>(n.get<int64_t>()));
    return true;
}

}  // namespace game
