#pragma once
// Shows one value asset on a canvas widget (a text, a bar's fill or a slider) and rewrites it on
// every change of the value; an integer level may be shown through an upgrade curve.
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/response_list.h"
#include "game/core/reference_values.h"

namespace sk {
class Image;
class Slider;
class Text;
}  // namespace sk

namespace game {

class UpgradeProgressionCurveInt;
class UpgradeProgressionCurveFloat;

class WriteUIScriptable : public sk::Component {
    SK_OBJECT(WriteUIScriptable, sk::Component)
public:
    sk::Ref<sk::Text> myTextField;
    bool useSlider = false;
    bool useDefault = false;
    sk::Ref<sk::Slider> defaultSlider;
    sk::Ref<sk::Image> fillImage;
    bool useInt = false;
    bool animateValueChage = false;
    bool useCurve = false;
    std::string prefix;
    std::string suFix;
    FloatReferenceValue floatValue;
    IntReferenceValue intValue;
    bool intCurve = true;
    sk::Ref<UpgradeProgressionCurveInt> progressionCurveInt;
    sk::Ref<UpgradeProgressionCurveFloat> progressionCurveFloat;
    sk::ResponseList<> OnValueUpdated;
    bool autSubscribe = true;

    void OnEnable() override;
    void OnDisable() override;

    void SetMeUp();
    void ReadValueOnChange();
    void MyValueChangedListenerFloat(float value);
    void MyValueChangedListenerInt(int32_t value);
    void SetSlider(float sliderValue);
    void SetText(const std::string& pre, const std::string& value, const std::string& suffix);

private:
    void subscribe();
    void unsubscribe();
    void writeText();
    sk::Routine ValueUpdate(float newValue);
    float oldValue_ = 0;
    sk::CallbackId floatSub_ = 0, intSub_ = 0;
    sk::Ref<FloatValue> floatSubscribed_;
    sk::Ref<IntValue> intSubscribed_;
};

// The text of a float with one decimal.
std::string FormatF1(float value);

}  // namespace game
