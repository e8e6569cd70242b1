#pragma once
// A component setting that is either a constant typed in by the designer or a value asset.
#include <cstdint>

#include "engine/core/ref.h"
#include "engine/core/type_macros.h"
#include "game/core/value_assets.h"

namespace game {

template <class Variable_>
struct ReferenceValue {
    SK_RECORD_TEMPLATE(ReferenceValue)
    using T = typename Variable_::ValueType;
    bool UseConstant = true;
    T ConstantValue{};
    sk::Ref<Variable_> Variable;

    // A variable setting without its asset reads 0 and ignores writes instead of crashing.
    T Value() const {
        if (UseConstant) return ConstantValue;
        return Variable ? Variable->Value : T{};
    }
    // Writing the constant tells nobody; writing the variable notifies its callbacks.
    void Value(T v) {
        if (UseConstant)
            ConstantValue = v;
        else if (Variable)
            Variable->MyValue(v);
    }
};

using IntReferenceValue = ReferenceValue<IntValue>;
using FloatReferenceValue = ReferenceValue<FloatValue>;
SK_TEMPLATE_NAME(IntReferenceValue, ReferenceValue<IntValue>);
SK_TEMPLATE_NAME(FloatReferenceValue, ReferenceValue<FloatValue>);

}  // namespace game
