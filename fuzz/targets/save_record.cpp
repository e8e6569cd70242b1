// The save store's loader on any text under "JsonData": it never crashes; what it cannot read
// it keeps under a backup key before anything overwrites it; and whatever it loaded, its own
// next save reads back to the same values without a backup.
#include <bit>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/preferences.h"
#include "engine/core/world.h"
#include "fuzz/fuzz_target.h"
#include "game/core/data_center.h"
#include "game/core/save_json.h"
#include "game/core/value_assets.h"

namespace {

struct SaveRecordValues {
    game::IntValue* coins;
    game::FloatValue* fraction;
    game::BoolValue* flag;
    game::IntValue* level;

    bool operator==(const SaveRecordValues& o) const {
        return coins->Value == o.coins->Value && std::bit_cast<uint32_t>(fraction->Value) ==
                                                    std::bit_cast<uint32_t>(o.fraction->Value) &&
               flag->Value == o.flag->Value && level->Value == o.level->Value;
    }
};

template <class T>
T* AddSaveRecordValue(sk::World& world, const std::string& name, decltype(T::Value) value) {
    auto asset = std::make_unique<T>();
    asset->setName(name);
    asset->savable = true;
    asset->Value = value;
    T* raw = asset.get();
    world.assets().Add(std::move(asset));
    return raw;
}

// A world with four saved values and an empty slot in the list, whose store wakes (and loads).
SaveRecordValues WakeSaveStore(sk::World& world, sk::Preferences& prefs, int32_t seed) {
    world.setPreferences(&prefs);
    SaveRecordValues v{AddSaveRecordValue<game::IntValue>(world, "Coins", seed),
                       AddSaveRecordValue<game::FloatValue>(world, "Fraction", 0.25f * static_cast<float>(seed)),
                       AddSaveRecordValue<game::BoolValue>(world, "Flag", seed % 2 == 1),
                       AddSaveRecordValue<game::IntValue>(world, "Level", -seed)};
    world.assets().EnableAll();
    sk::World::WakeBatch batch(world);
    auto* store = world.CreateGameObject("DataCenter")->AddComponent<game::DataCenter>();
    store->dataContainers = {v.coins, v.fraction, nullptr, v.flag, v.level};
    return v;
}

}  // namespace

SK_FUZZ_TARGET(save_record) {
    static const std::unique_ptr<sk::Preferences> prefs = [] {
        std::string error;
        auto opened = sk::Preferences::Open(":memory:", &error);
        if (!opened) sk::fuzz::Failed(__FILE__, __LINE__, error.c_str());
        return opened;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    FUZZ_CHECK(prefs->DeleteAll());
    prefs->SetInt(game::kFreshBuildKey, 1);
    prefs->SetString(game::kJsonDataKey, text);

    sk::World first;
    const SaveRecordValues loaded = WakeSaveStore(first, *prefs, 7);
    const std::string after = prefs->GetString(game::kJsonDataKey);
    // The text stays, or it is kept aside, or it was read whole and completed with the
    // containers it had no entry for.
    // Parsed again only when neither of the cheap answers holds: most inputs are kept as they are
    // or kept aside, and a third parse of each would cost as much as the load itself.
    const auto completed = [&] {
        game::DataRaw record;
        std::string problem;
        return game::RecordFromJson(std::string_view(text), record, problem) && record.saveDataHolders.size() < 5;
    };
    FUZZ_CHECK(after == text || prefs->GetString(game::kUnreadableJsonDataKey) == text || completed());
    FUZZ_CHECK(!prefs->writesHeld());

    first.FindObjectOfType<game::DataCenter>()->SaveUsingSaveDataHolder();
    for (const std::string& key : prefs->Keys())
        if (key != game::kJsonDataKey && key != game::kFreshBuildKey) prefs->DeleteKey(key);
    sk::World second;
    const SaveRecordValues reloaded = WakeSaveStore(second, *prefs, 11);
    FUZZ_CHECK(reloaded == loaded);
    FUZZ_CHECK(!prefs->HasKey(game::kUnreadableJsonDataKey));
    first.setPreferences(nullptr);
    second.setPreferences(nullptr);
}
