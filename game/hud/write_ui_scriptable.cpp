/*
 * Draws a float or an integer value on a text, a slider or an image's fill, and draws it again
 * when the value's asset reports a change. Enabling the component, or calling SetMeUp, draws the
 * current value first and then subscribes; disabling it unsubscribes. The first draw and both
 * listeners choose the output in the same order: the bar first, then the counting animation, then
 * plain text.
 */
#include "game/hud/write_ui_scriptable.h"

#include <cmath>
#include <fmt/format.h>

#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/core/upgrade_progression_curve.h"

namespace game {

SK_REFLECT(WriteUIScriptable) {
    SK_FIELDS(myTextField, useSlider, useDefault, defaultSlider, fillImage, useInt, animateValueChage, useCurve, prefix,
              suFix, floatValue, intValue, intCurve, progressionCurveInt, progressionCurveFloat, OnValueUpdated,
              autSubscribe);
    SK_METHODS(SetMeUp, ReadValueOnChange, MyValueChangedListenerFloat, MyValueChangedListenerInt, SetSlider);
}

std::string FormatF1(float value) { return fmt::format("{:.1f}", value); }

void WriteUIScriptable::OnEnable() {
    if (!autSubscribe) return;
    ReadValueOnChange();
    subscribe();
}

void WriteUIScriptable::OnDisable() { unsubscribe(); }

void WriteUIScriptable::SetMeUp() {
    ReadValueOnChange();
    subscribe();
}

// Dropping the old subscription first lets SetMeUp run after OnEnable without leaving two
// listeners behind. Only the value selected by useInt is followed, and a constant has no asset to
// listen to.
void WriteUIScriptable::subscribe() {
    unsubscribe();
    if (!useInt) {
        if (!floatValue.UseConstant && floatValue.Variable) {
            // The asset is remembered beside the callback id, so unsubscribe removes the listener
            // from the asset it was added to, even if floatValue points to another one by then.
            floatSubscribed_ = floatValue.Variable;
            floatSub_ = floatValue.Variable->MyValueChanged.Add(this, [this](float v) { MyValueChangedListenerFloat(v); });
        }
    } else if (!intValue.UseConstant && intValue.Variable) {
        intSubscribed_ = intValue.Variable;
        intSub_ = intValue.Variable->MyValueChanged.Add(this, [this](int32_t v) { MyValueChangedListenerInt(v); });
    }
}

void WriteUIScriptable::unsubscribe() {
    if (FloatValue* f = floatSubscribed_.get()) f->MyValueChanged.Remove(floatSub_);
    if (IntValue* i = intSubscribed_.get()) i->MyValueChanged.Remove(intSub_);
    floatSubscribed_.reset();
    intSubscribed_.reset();
    // With the references and ids cleared, a second call finds nothing to remove.
    floatSub_ = intSub_ = 0;
}

// With useCurve the integer is a level, and the text is what the curve gives for that level;
// intCurve picks which of the two curves is read. A missing curve leaves just the prefix and
// suffix.
void WriteUIScriptable::writeText() {
    std::string text;
    if (!useInt) {
        text = FormatF1(floatValue.Value());
    } else if (!useCurve) {
        text = std::to_string(intValue.Value());
    } else if (intCurve) {
        text = progressionCurveInt ? std::to_string(progressionCurveInt->GetValueAtLevel(intValue.Value())) : "";
    } else {
        text = progressionCurveFloat ? FormatF1(progressionCurveFloat->GetValueAtLevel(intValue.Value())) : "";
    }
    SetText(prefix, text, suFix);
}

void WriteUIScriptable::ReadValueOnChange() {
    if (useSlider) {
        SetSlider(floatValue.Value());
    } else if (animateValueChage) {
        // This can be called while the component is inactive, and then no count is started.
        if (isActiveAndEnabled())
            StartRoutine(ValueUpdate(useInt ? static_cast<float>(intValue.Value()) : floatValue.Value()));
    } else {
        writeText();
    }
}

void WriteUIScriptable::MyValueChangedListenerFloat(float value) {
    if (useSlider) SetSlider(floatValue.Value());
    else if (animateValueChage) StartRoutine(ValueUpdate(value));
    else SetText(prefix, FormatF1(floatValue.Value()), suFix);
}

void WriteUIScriptable::MyValueChangedListenerInt(int32_t value) {
    if (useSlider) SetSlider(floatValue.Value());
    else if (animateValueChage) StartRoutine(ValueUpdate(static_cast<float>(value)));
    else writeText();
}

// The value goes to the widget unscaled. A missing slider or image is skipped.
void WriteUIScriptable::SetSlider(float sliderValue) {
    if (useDefault) {
        if (defaultSlider) defaultSlider->setValue(sliderValue);
    } else if (fillImage) {
        fillImage->fillAmount = sliderValue;
    }
}

void WriteUIScriptable::SetText(const std::string& pre, const std::string& value, const std::string& suffix) {
    if (myTextField) myTextField->text = pre + value + suffix;
}

// Counts up by one every 0.03 seconds: from 0 to a new value of 5 it writes 1, 2, 3, 4 and 5, with
// OnValueUpdated invoked after each. oldValue_ outlives the routine, so the next count goes on
// from the last number reached.
sk::Routine WriteUIScriptable::ValueUpdate(float newValue) {
    while (oldValue_ < newValue) {
        oldValue_ += 1;
        if (myTextField) myTextField->text = fmt::format("{}", static_cast<int64_t>(oldValue_));
        OnValueUpdated.Invoke();
        co_await sk::Seconds(0.03f);
    }
}

}  // namespace game
