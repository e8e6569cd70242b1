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

// What the two tables share: the curve, its range, the built levels and the saved level.
template <class T>
class UpgradeProgressionCurve : public sk::Asset, public ISavable<int32_t> {
    SK_OBJECT_TEMPLATE(UpgradeProgressionCurve, sk::Asset)
public:
    std::string Name;
    sk::AnimationCurve lvlProgressionCurve;
    int32_t numberOfLevels = 0;
    T maxLevel = 0;
    T startLevel = 0;
    std::vector<T> levels;
    int32_t Level = 0;

    void OnEnable() override {
        Name = name();
        SetLevelPoints();
    }
    void SetLevelPoints();

    std::pair<std::string, int32_t> GetSavableData() override { return {Name, Level}; }
    void SetSavable(const std::pair<std::string, int32_t>& pair) override {
        if (pair.first == Name) Level = pair.second;
    }
};

// Integer tables truncate each blend toward zero; float tables keep it.
template <>
void UpgradeProgressionCurve<int32_t>::SetLevelPoints();
template <>
void UpgradeProgressionCurve<float>::SetLevelPoints();

SK_TEMPLATE_NAME(UpgradeProgressionCurveIntBase, UpgradeProgressionCurve<int32_t>);
SK_TEMPLATE_NAME(UpgradeProgressionCurveFloatBase, UpgradeProgressionCurve<float>);

class UpgradeProgressionCurveInt : public UpgradeProgressionCurve<int32_t> {
    SK_OBJECT(UpgradeProgressionCurveInt, UpgradeProgressionCurve<int32_t>)
public:
    // Levels the table does not cover clamp to its nearest entry: a negative level reads entry
    // 0, a one-entry table reads its entry, an empty one (no levels configured) reads 0. Past
    // the end of a table of two or more the line goes on, held at the 32-bit limits.
    int32_t GetValueAtLevel(int32_t level);
};

class UpgradeProgressionCurveFloat : public UpgradeProgressionCurve<float> {
    SK_OBJECT(UpgradeProgressionCurveFloat, UpgradeProgressionCurve<float>)
public:
    // Past the end reads the last entry; a negative level reads entry 0; an empty table 0.
    float GetValueAtLevel(int32_t level);
};

}  // namespace game
