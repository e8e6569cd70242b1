/*
 * Runs the sliding switches. A press only sets a flag; Update then moves colour and knob a step
 * each frame until the shared progress passes 1, when isOn flips and OnSwitched lets the concrete
 * class pass the new state on. Awake must have measured the knob's two resting places before
 * ShowState can place it, which is why the first drawing waits for Start. The privacy switches
 * read the consent record at Start and write only its fields in memory, so a choice reaches the
 * file with the record's next Save.
 */
#include "game/services/toggle_controller.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/per_world.h"
#include "game/services/persistent_data.h"

namespace game {

SK_REFLECT(ToggleControllerBase) {
    SK_FIELDS(isOn, onColorBg, offColorBg, toggleBgImage, toggle, handle, handleOffset, speed);
    SK_METHODS(Switching);
}
SK_REFLECT(ToggleController) { SK_FIELDS(hasAccepted); }
SK_REFLECT(ToggleControllerAnalytics) {
    SK_FIELDS(data);
    SK_METHODS(CheckAnalyticsChoice);
}
SK_REFLECT(ToggleControllerPersonalisedAds) {
    SK_FIELDS(data, seePersonalisedAds);
    SK_METHODS(CheckPersonalisedAds);
}

// The class given as template argument keeps one number per kind of switch, so a sliding analytics
// switch does not advance an age switch.
float& ToggleController::t(sk::World& world) { return WorldValue<ToggleController, float>(world); }
float& ToggleControllerAnalytics::t(sk::World& world) { return WorldValue<ToggleControllerAnalytics, float>(world); }
float& ToggleControllerPersonalisedAds::t(sk::World& world) {
    return WorldValue<ToggleControllerPersonalisedAds, float>(world);
}

namespace {

void setKnobX(sk::RectTransform* knob, float x) {
    if (!knob) return;
    sk::Vector2 p = knob->anchoredPosition();
    p.x = x;
    knob->setAnchoredPosition(p);
}

// The record on the switch's `data` object, or the persistent one when that object is the
// reloaded scene's copy on its way out.
PersistentData* recordOf(sk::World& world, sk::GameObject* data) {
    if (PersistentData::Instance && &PersistentData::Instance->world() == &world) return PersistentData::Instance.get();
    return data ? data->GetComponent<PersistentData>() : PersistentData::Find(world);
}

}  // namespace

void ToggleControllerBase::Awake() {
    handleTransform_ = handle ? handle->GetComponent<sk::RectTransform>() : nullptr;
    handleSize_ = handleTransform_ ? handleTransform_->rect().width : 0;
    const float width = toggle ? toggle->rect().width : 0;
    // The places lie evenly about zero: a track 100 wide, a knob 40 wide and an offset of 6 give
    // 50 - 20 - 6 = 24 for on and -24 for off.
    onPosX_ = width / 2 - handleSize_ / 2 - handleOffset;
    offPosX_ = -onPosX_;
}

void ToggleControllerBase::Switching() { switching_ = true; }

void ToggleControllerBase::Update() {
    if (switching_) Toggle(isOn);
}

// `on` is the side being left. Progress grows twice a frame, so at speed 4 and 60 frames a second
// it gains about 0.133 a frame and passes 1 on the eighth.
void ToggleControllerBase::Toggle(bool on) {
    float& t = progress();
    const float dt = sk::Time::deltaTime();
    // Colour first, then the knob, each advancing the shared progress.
    t += speed * dt;
    if (toggleBgImage)
        toggleBgImage->color = sk::Color::Lerp(on ? onColorBg : offColorBg, on ? offColorBg : onColorBg, std::clamp(t, 0.0f, 1.0f));
    t += speed * dt;
    setKnobX(handleTransform_.get(), std::lerp(on ? onPosX_ : offPosX_, on ? offPosX_ : onPosX_, std::clamp(t, 0.0f, 1.0f)));
    if (t > 1) {
        switching_ = false;
        t = 0;
        // Flipped before OnSwitched, whose overrides read isOn as the new state.
        isOn = !isOn;
        OnSwitched();
    }
}

void ToggleControllerBase::CancelSlide() {
    // With no slide of its own this switch must leave the progress alone, as another of its class
    // may be using it.
    if (!switching_) return;
    switching_ = false;
    progress() = 0;
}

void ToggleControllerBase::ShowState() {
    if (toggleBgImage) toggleBgImage->color = isOn ? onColorBg : offColorBg;
    setKnobX(handleTransform_.get(), isOn ? onPosX_ : offPosX_);
}

void ToggleController::Start() { ShowState(); }

void ToggleControllerAnalytics::Start() { CheckAnalyticsChoice(); }

void ToggleControllerAnalytics::CheckAnalyticsChoice() {
    persistentData_ = recordOf(world(), data.get());
    // Without a record the switch keeps its own isOn, and OnSwitched has nothing to write to.
    if (!persistentData_) return;
    isOn = persistentData_->analyticsOn;
    // The knob follows the record too, or the switch would show one choice and hold another.
    ShowState();
}

void ToggleControllerAnalytics::OnSwitched() {
    if (persistentData_) persistentData_->analyticsOn = isOn;
}

void ToggleControllerPersonalisedAds::Start() { CheckPersonalisedAds(); }

void ToggleControllerPersonalisedAds::CheckPersonalisedAds() {
    persistentData_ = recordOf(world(), data.get());
    if (!persistentData_) return;
    isOn = persistentData_->personalisedAds;
    ShowState();
    setLabel();
}

void ToggleControllerPersonalisedAds::OnSwitched() {
    if (persistentData_) persistentData_->personalisedAds = isOn;
    setLabel();
}

// Words the label from isOn, so it has to be called after isOn changes.
void ToggleControllerPersonalisedAds::setLabel() {
    if (!seePersonalisedAds) return;
    if (auto* text = seePersonalisedAds->GetComponentInChildren<sk::Text>(true)) text->text = isOn ? kOnLabel : kOffLabel;
}

}  // namespace game
