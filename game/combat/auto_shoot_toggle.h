#pragma once
// The on-screen switch for automatic shooting: flips its flag and slides its knob.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace sk {
class Image;
}

namespace game {

class BoolValue;

class AutoShootToggle : public sk::Component {
    SK_OBJECT(AutoShootToggle, sk::Component)
public:
    sk::Ref<sk::Image> background;  // the track
    sk::Ref<sk::Image> toggle;      // the knob
    sk::Ref<BoolValue> autoShoottoggle;

    void OnAutoShootToggle();

    void Start() override;
};

}  // namespace game
