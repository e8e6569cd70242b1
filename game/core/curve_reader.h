#pragma once
// Read-only bridges from a level to the value a curve gives there: fighters read their own
// value at the level of an upgrade, or the value at any level they name.
#include <cstdint>

#include "engine/core/asset.h"
#include "engine/core/ref.h"

namespace game {

class IntValue;
class UpgradeProgressionCurveInt;
class UpgradeProgressionCurveFloat;

class CurveReader : public sk::Asset {
    SK_OBJECT(CurveReader, sk::Asset)
public:
    sk::Ref<IntValue> level;
    // Which curve the reader is meant for; the caller picks the read.
    bool useIntCurve = false;
    sk::Ref<UpgradeProgressionCurveInt> upgradeCurveInt;
    sk::Ref<UpgradeProgressionCurveFloat> upgradeCurveFloat;

    int32_t GetMyLevel() const;
    int32_t GetMyValueInt() const;
    float GetMyValueFloat() const;
    int32_t GetMyValueCustomInt(int32_t customLvel) const;
    float GetMyValueCustomFloat(int32_t customLevel) const;
};

// The same settings, with only the reads at the current level.
class UpgradableValue : public sk::Asset {
    SK_OBJECT(UpgradableValue, sk::Asset)
public:
    sk::Ref<IntValue> level;
    bool useIntCurve = false;
    sk::Ref<UpgradeProgressionCurveInt> upgradeCurveInt;
    sk::Ref<UpgradeProgressionCurveFloat> upgradeCurveFloat;

    int32_t GetMyValueInt() const;
    float GetMyValueFloat() const;
};

}  // namespace game
