#pragma once
// Hides its object once a progress value is full (an unlock bar that has done its job).
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class FloatValue;

class CheckFIllAmount : public sk::Component {
    SK_OBJECT(CheckFIllAmount, sk::Component)
public:
    sk::Ref<FloatValue> progressionValue;

    void Update() override;
};

}  // namespace game
