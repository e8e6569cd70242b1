#pragma once
// A hazard that throws a fighter back on contact, away from where it was touched.
#include "engine/core/component.h"

namespace game {

class KnockBackHandler : public sk::Component {
    SK_OBJECT(KnockBackHandler, sk::Component)
public:
    float knockBackForce = 5;       // from the contact offset to the pelvis velocity
    float knockBackDuration = 0.5f;  // seconds of the fighter's knock-back state

    void OnCollisionEnter(const sk::Collision& collision) override;
};

}  // namespace game
