#pragma once
// Runs the designer's responses on demand (round dots, panels, animation events).
#include "engine/core/component.h"
#include "engine/core/response_list.h"

namespace game {

class ActivatorAction : public sk::Component {
    SK_OBJECT(ActivatorAction, sk::Component)
public:
    sk::ResponseList<> OnActivate;

    void ActivateMe() { OnActivate.Invoke(); }
};

}  // namespace game
