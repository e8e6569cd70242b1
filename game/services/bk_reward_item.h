#pragma once
// A reward that designers describe and wire: a name, the text of its popup, and what it does.
#include <string>

#include "engine/core/response_list.h"
#include "engine/core/type_macros.h"

namespace game {

struct BKRewardItem {
    SK_RECORD(BKRewardItem)
    BKRewardItem() = default;
    BKRewardItem(std::string itemName, std::string description)
        : name(std::move(itemName)), popupDescription(std::move(description)) {}

    std::string name;
    std::string popupDescription;
    sk::ResponseList<> rewardMethods;

    void Execute() { rewardMethods.Invoke(); }
};

}  // namespace game
