#pragma once
// Shows a fighter's shield for a while after an armour pickup and clears the armour when the
// time runs out.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace sk {
class GameObject;
}

namespace game {

class IHealthHandler;

class ShieldHandler : public sk::Component {
    SK_OBJECT(ShieldHandler, sk::Component)
public:
    sk::Ref<sk::GameObject> myElements;  // the shield's look

    void ActivateShield(float timer);
    void DeactivateShield();
    float timercounter() const { return timercounter_; }

    void Start() override;

private:
    sk::Routine OnShieldActivated();

    sk::Ref<IHealthHandler> healthHandler_;
    float timercounter_ = 0;
};

}  // namespace game
