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
    t.field("UseConstant", &IntReferenceValue::UseConstant);
    t.field("ConstantValue", &IntReferenceValue::ConstantValue);
    t.field("Variable", &IntReferenceValue::Variable);
}

SK_REFLECT(FloatReferenceValue) {
    t.field("UseConstant", &FloatReferenceValue::UseConstant);
    t.field("ConstantValue", &FloatReferenceValue::ConstantValue);
    t.field("Variable", &FloatReferenceValue::Variable);
}

}  // namespace game
