#pragma once
// A target for a clip's end that passes it on to the designer's response list.
#include "engine/core/component.h"
#include "engine/core/response_list.h"

namespace game {

class OnAnimationEnd : public sk::Component {
    SK_OBJECT(OnAnimationEnd, sk::Component)
public:
    sk::ResponseList<> OnAnimationEndEvent;

    void OnAnimationEnded();
};

}  // namespace game
