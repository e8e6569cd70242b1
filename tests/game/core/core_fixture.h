#pragma once
// A world with a preferences store in a temporary folder, and helpers to make value assets and
// a save store the way content would.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/data_folder.h"
#include "engine/core/game_object.h"
#include "engine/core/preferences.h"
#include "engine/core/world.h"
#include "game/core/data_center.h"
#include "game/core/value_assets.h"
#include "tests/support/temp_dir.h"

namespace game::testing {

// A stored entry of an IntValue, and a whole stored record, as the game writes them.
inline std::string Entry(const std::string& name, int value) {
    return R"({"name":")" + name + R"(","jsondata":"{\"Name\":\")" + name + R"(\",\"Value\":)" + std::to_string(value) +
           R"(}"})";
}

inline std::string Record(const std::vector<std::string>& entries) {
    std::string out = R"({"saveDataHolders":[)";
    for (size_t i = 0; i < entries.size(); ++i) out += (i ? "," : "") + entries[i];
    return out + "]}";
}

class CoreWorld : public ::testing::Test {
protected:
    CoreWorld() { OpenPreferences(); }

    // Closing and opening again is what a restart of the game does to the store.
    void OpenPreferences() {
        prefs.reset();
        std::string error;
        prefs = sk::Preferences::Open(dir / sk::kPreferencesFile, &error);
        ASSERT_NE(prefs, nullptr) << error;
        world->setPreferences(prefs.get());
    }

    void RestartWorld() {
        world->setPreferences(nullptr);
        world.reset();
        world = std::make_unique<sk::World>();
        OpenPreferences();
    }

    // Configured before it is enabled, as the content loader does.
    template <class T>
    T* MakeValue(const std::string& name, bool savable, decltype(T::Value) value = {}) {
        auto asset = std::make_unique<T>();
        asset->setName(name);
        asset->savable = savable;
        asset->Value = value;
        T* raw = asset.get();
        world->assets().Add(std::move(asset));
        world->assets().EnableAll();
        return raw;
    }

    IntValue* MakeInt(const std::string& name, int32_t value = 0, int32_t defaultValue = 0) {
        auto asset = std::make_unique<IntValue>();
        asset->setName(name);
        asset->savable = true;
        asset->Value = value;
        asset->defaultValue = defaultValue;
        IntValue* raw = asset.get();
        world->assets().Add(std::move(asset));
        world->assets().EnableAll();
        return raw;
    }

    // The store wakes (and loads or resets) once its list is set.
    DataCenter* MakeStore(const std::vector<ISaveDataHolderJson*>& containers) {
        sk::World::WakeBatch batch(*world);
        DataCenter* store = world->CreateGameObject("DataCenter")->AddComponent<DataCenter>();
        for (ISaveDataHolderJson* c : containers) store->dataContainers.emplace_back(c);
        return store;
    }

    std::string Stored() const { return prefs->GetString(kJsonDataKey); }

    sk::testing::TempDir dir;
    std::unique_ptr<sk::Preferences> prefs;
    std::unique_ptr<sk::World> world = std::make_unique<sk::World>();
};

}  // namespace game::testing
