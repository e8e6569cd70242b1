#pragma once
// Level tables built from a designer's curve: entry i is the blend between startLevel (where
// the curve gives 0) and maxLevel (where it gives 1) at t = i / numberOfLevels. Integer tables
// continue their last step past the end; float tables hold their last entry.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/animation_curve.h"
#include "engine/core/asset.h"
#include "game/core/save_records.h"

namespace game {

class UpgradeProgressionCurveInt : public sk::Asset, public ISavable<int32_t> {
    SK_OBJECT(UpgradeProgressionCurveInt, sk::Asset)
public:
    std::string Name;
    sk::AnimationCurve lvlProgressionCurve;
    int32_t numberOfLevels = 0;
    int32_t maxLevel = 0;
    int32_t startLevel = 0;
    std::vector<int32_t> levels;
    int32_t Level = 0;

    void OnEnable() override;
    void SetLevelPoints();
    // Levels the table does not cover clamp to its nearest entry: a negative level reads entry
    // 0, a one-entry table reads its entry, an empty one (no levels configured) reads 0. Past
    // the end of a table of two or more the line goes on, held at the 32-bit limits.
    int32_t GetValueAtLevel(int32_t level);

    std::pair<std::string, int32_t> GetSavableData() override { return {Name, Level}; }
    void SetSavable(const std::pair<std::string, int32_t>& pair) override {
        if (pair.first == Name) Level = pair.second;
    }
};

class UpgradeProgressionCurveFloat : public sk::Asset, public ISavable<int32_t> {
    SK_OBJECT(UpgradeProgressionCurveFloat, sk::Asset)
public:
    std::string Name;
    sk::AnimationCurve lvlProgressionCurve;
    int32_t numberOfLevels = 0;
    float maxLevel = 0;
    float startLevel = 0;
    std::vector<float> levels;
    int32_t Level = 0;

    void OnEnable() override;
    void SetLevelPoints();
    // Past the end reads the last entry; a negative level reads entry 0; an empty table 0.
    float GetValueAtLevel(int32_t level);

    std::pair<std::string, int32_t> GetSavableData() override { return {Name, Level}; }
    void SetSavable(const std::pair<std::string, int32_t>& pair) override {
        if (pair.first == Name) Level = pair.second;
    }
};

}  // namespace game
