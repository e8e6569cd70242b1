#pragma once
// Tells the unlock screen where it stands, once, when it starts.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class GameEvent;

class UnlockModelPositioner : public sk::Component {
    SK_OBJECT(UnlockModelPositioner, sk::Component)
public:
    sk::Ref<GameEvent> UnlockModelPositioner_vector3;

    void Start() override;
};

}  // namespace game
