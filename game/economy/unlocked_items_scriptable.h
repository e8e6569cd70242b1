#pragma once
// The numbers of the owned shop items, each once, in the order they were added; saved as the
// "UnlockedItems" record.
#include <cstdint>
#include <vector>

#include "engine/core/asset.h"
#include "game/core/save_records.h"

namespace game {

struct ShopItem;

inline constexpr const char* kUnlockedItemsRecord = "UnlockedItems";

class UnlockedItemsScriptable : public sk::Asset, public ISaveDataHolderJson {
    SK_OBJECT(UnlockedItemsScriptable, sk::Asset)
public:
    std::vector<int32_t> UnlockedItems;

    void AddToUnlcked(ShopItem* item);
    void Add(int32_t id);

    SaveDataHolder GetMyData() override;
    // Adds the numbers it does not hold yet; never removes one.
    bool SetMyData(const SaveDataHolder& loadedData) override;
    void ResetMyData() override { UnlockedItems.clear(); }
};

}  // namespace game
