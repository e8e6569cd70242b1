#pragma once
// Moves a body's centre of mass onto a marker once, when the component starts.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace sk {
class Rigidbody;
class Transform;
}  // namespace sk

namespace game {

class CenterMassChange : public sk::Component {
    SK_OBJECT(CenterMassChange, sk::Component)
public:
    sk::Ref<sk::Rigidbody> centerMass;
    sk::Ref<sk::Transform> newCenterMass;

    void Start() override;
};

}  // namespace game
