#include "game/core/reference_values.h"

#include "engine/core/type_builder.h"

namespace game {

int32_t IntReferenceValue::Value() const {
    if (UseConstant) return ConstantValue;
    return Variable ? Variable->Value : 0;
}

void IntReferenceValue::Value(int32_t v) {
    if (UseConstant)
        ConstantValue = v;
    else if (Variable)
        Variable->MyValue(v);
}

float FloatReferenceValue::Value() const {
    if (UseConstant) return ConstantValue;
    return Variable ? Variable->Value : 0.0f;
}

void FloatReferenceValue::Value(float v) {
    if (UseConstant)
        ConstantValue = v;
    else if (Variable)
        Variable->MyValue(v);
}

SK_REFLECT(IntReferenceValue) {
    SK_FIELDS(UseConstant, ConstantValue, Variable);
}

SK_REFLECT(FloatReferenceValue) {
    SK_FIELDS(UseConstant, ConstantValue, Variable);
}

}  // namespace game
