#pragma once
// The fighters' health bars: one bound bar per fighter that asks for one. Bars stack downward
// in a column, or, with followFighters, each rides above its own fighter's body on screen.
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace sk {
class GameObject;
class RectTransform;
class Transform;
class Camera;
}  // namespace sk

namespace game {

class FloatValue;
class HealthHandler;

class AddHealthBar : public sk::Component {
    SK_OBJECT(AddHealthBar, sk::Component)
public:
    sk::Ref<sk::GameObject> healthBar;  // one bar, carrying a WriteUIScriptable
    float downwardSpacer = 40;           // UI units between bars in the column
    bool followFighters = false;
    sk::Vector3 followOffset{0, 1.6f, 0};  // world units above the fighter's body

    void AddMyTracker(FloatValue* healthValue, sk::Color myColor);
    int healthBarCounter() const { return healthBarCounter_; }
    const std::vector<sk::Ref<sk::GameObject>>& bars() const { return bars_; }

    void LateUpdate() override;

private:
    struct Follow {
        sk::Ref<sk::GameObject> bar;
        sk::Ref<sk::Transform> body;
        sk::Ref<HealthHandler> fighter;
    };
    sk::Ref<sk::RectTransform> startPos_;
    sk::Ref<sk::Camera> camera_;
    std::vector<sk::Ref<sk::GameObject>> bars_;
    std::vector<Follow> follows_;
    int healthBarCounter_ = 0;
};

}  // namespace game
