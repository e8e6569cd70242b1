/*
 * Turns a level into a curve's value, for a stored level or one the caller names. All value reads
 * go through readInt or readFloat, so both asset types treat a missing curve alike.
 */
#include "game/core/curve_reader.h"

#include "engine/core/type_builder.h"
#include "game/core/upgrade_progression_curve.h"
#include "game/core/value_assets.h"

namespace game {

SK_REFLECT(CurveReader) {
    // No read here consults useIntCurve; calling the Int or Float method decides which curve is
    // used.
    SK_FIELDS(level, useIntCurve, upgradeCurveInt, upgradeCurveFloat);
}

SK_REFLECT(UpgradableValue) {
    SK_FIELDS(level, useIntCurve, upgradeCurveInt, upgradeCurveFloat);
}

namespace {

// A reader without the curve it is asked for reads 0 rather than failing mid-round.
int32_t readInt(const sk::Ref<UpgradeProgressionCurveInt>& curve, int32_t level) {
    return curve ? curve->GetValueAtLevel(level) : 0;
}
float readFloat(const sk::Ref<UpgradeProgressionCurveFloat>& curve, int32_t level) {
    return curve ? curve->GetValueAtLevel(level) : 0.0f;
}

}  // namespace

// A missing level asset counts as level 0, and the curve is still asked for its value there, so
// the result need not be 0.
int32_t CurveReader::GetMyLevel() const { return level ? level->Value : 0; }
int32_t CurveReader::GetMyValueInt() const { return readInt(upgradeCurveInt, GetMyLevel()); }
float CurveReader::GetMyValueFloat() const { return readFloat(upgradeCurveFloat, GetMyLevel()); }
// The custom reads ignore the level asset and pass the caller's number to the curve unchecked.
int32_t CurveReader::GetMyValueCustomInt(int32_t customLvel) const { return readInt(upgradeCurveInt, customLvel); }
float CurveReader::GetMyValueCustomFloat(int32_t customLevel) const { return readFloat(upgradeCurveFloat, customLevel); }

int32_t UpgradableValue::GetMyValueInt() const { return readInt(upgradeCurveInt, level ? level->Value : 0); }
float UpgradableValue::GetMyValueFloat() const { return readFloat(upgradeCurveFloat, level ? level->Value : 0); }

}  // namespace game
