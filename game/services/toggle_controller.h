#pragma once
// The sliding switches: a knob that slides across a coloured track when pressed. The age and
// vibration switches keep their state to themselves; the two privacy switches write theirs
// into the consent record (saved later by the window's buttons).
#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace sk {
class Image;
class RectTransform;
}  // namespace sk

namespace game {

class PersistentData;

class ToggleControllerBase : public sk::Component {
    SK_OBJECT(ToggleControllerBase, sk::Component)
public:
    bool isOn = false;
    sk::Color onColorBg{0.2f, 0.75f, 0.4f, 1};
    sk::Color offColorBg{0.6f, 0.6f, 0.65f, 1};
    sk::Ref<sk::Image> toggleBgImage;
    sk::Ref<sk::RectTransform> toggle;
    sk::Ref<sk::GameObject> handle;
    float handleOffset = 6;
    float speed = 4;

    // The button target: starts the slide to the other side.
    void Switching();
    // Ends a slide in progress where it started, so it cannot finish later and write its choice.
    void CancelSlide();
    bool switching() const { return switching_; }
    float onPosX() const { return onPosX_; }
    float offPosX() const { return offPosX_; }

    void Awake() override;
    void Update() override;

protected:
    // One animation step towards the other side of `on`.
    void Toggle(bool on);
    // Puts track colour and knob on the side of `isOn` at once.
    void ShowState();
    // The progress shared by every switch of the concrete class in this world.
    virtual float& progress() = 0;
    virtual void OnSwitched() {}

    sk::Ref<sk::RectTransform> handleTransform_;
    float handleSize_ = 0;
    float onPosX_ = 0, offPosX_ = 0;
    bool switching_ = false;
    sk::Ref<PersistentData> persistentData_;
};

// The age switch, and the vibration switch of the settings panel.
class ToggleController : public ToggleControllerBase {
    SK_OBJECT(ToggleController, ToggleControllerBase)
public:
    bool hasAccepted = false;
    // The slide's progress, from 0 to 1, shared by every switch of this class in `world`.
    static float& t(sk::World& world);

    void Start() override;

protected:
    float& progress() override { return t(world()); }
    void OnSwitched() override { hasAccepted = isOn; }
};

class ToggleControllerAnalytics : public ToggleControllerBase {
    SK_OBJECT(ToggleControllerAnalytics, ToggleControllerBase)
public:
    sk::Ref<sk::GameObject> data;
    // The slide's progress, from 0 to 1, shared by every switch of this class in `world`.
    static float& t(sk::World& world);

    void CheckAnalyticsChoice();
    void Start() override;

protected:
    float& progress() override { return t(world()); }
    void OnSwitched() override;
};

class ToggleControllerPersonalisedAds : public ToggleControllerBase {
    SK_OBJECT(ToggleControllerPersonalisedAds, ToggleControllerBase)
public:
    sk::Ref<sk::GameObject> data;
    sk::Ref<sk::GameObject> seePersonalisedAds;
    // The slide's progress, from 0 to 1, shared by every switch of this class in `world`.
    static float& t(sk::World& world);

    static constexpr const char* kOnLabel = "See ads tailored by your interests";
    static constexpr const char* kOffLabel = "Don't see ads personalised by your interests";

    void CheckPersonalisedAds();
    void Start() override;

protected:
    float& progress() override { return t(world()); }
    void OnSwitched() override;

private:
    void setLabel();
};

}  // namespace game
