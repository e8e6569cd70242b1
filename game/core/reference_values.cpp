/*
 * Registers the fields of ReferenceValue once as a template, then instantiates that for the
 * integer and float settings.
 */
#include "game/core/reference_values.h"

#include "engine/core/type_builder.h"

namespace game {

SK_REFLECT_TEMPLATE((class V), ReferenceValue<V>) {
    SK_FIELDS(UseConstant, ConstantValue, Variable);
}
SK_REFLECT_INSTANCE(ReferenceValue<IntValue>);
SK_REFLECT_INSTANCE(ReferenceValue<FloatValue>);

}  // namespace game
