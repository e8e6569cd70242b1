#pragma once
// A praise word on screen when the player kills an opponent.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace sk {
class Text;
class Animator;
}  // namespace sk

namespace game {

class KillFeedback : public sk::Component {
    SK_OBJECT(KillFeedback, sk::Component)
public:
    sk::Ref<sk::Text> feedbackText;
    std::vector<std::string> feedbackWords;
    sk::Ref<sk::Animator> textAnimator;  // enabling it plays the text's animation

    void OnKillfeedback();
};

}  // namespace game
