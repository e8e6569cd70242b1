#pragma once
// A component setting that is either a constant typed in by the designer or a value asset.
#include <cstdint>

#include "engine/core/ref.h"
#include "engine/core/type_macros.h"
#include "game/core/value_assets.h"

namespace game {

struct IntReferenceValue {
    SK_RECORD(IntReferenceValue)
    bool UseConstant = true;
    int32_t ConstantValue = 0;
    sk::Ref<IntValue> Variable;

    // A variable setting without its asset reads 0 and ignores writes instead of crashing.
    int32_t Value() const;
    // Writing the constant tells nobody; writing the variable notifies its callbacks.
    void Value(int32_t v);
};

struct FloatReferenceValue {
    SK_RECORD(FloatReferenceValue)
    bool UseConstant = true;
    float ConstantValue = 0.0f;
    sk::Ref<FloatValue> Variable;

    float Value() const;
    void Value(float v);
};

}  // namespace game
