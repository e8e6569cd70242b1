#pragma once
// The end-of-round panel: says how the round ended and offers the way to the next one. After a
// won round the button waits until the knockout board has applied the result, so a quick tap
// cannot skip the round's bookkeeping.
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace sk {
class GameObject;
class Text;
}  // namespace sk

namespace game {

class KnockoutDataHandler;

class RoundEndPanel : public sk::Component {
    SK_OBJECT(RoundEndPanel, sk::Component)
public:
    sk::Ref<sk::GameObject> panel;
    sk::Ref<sk::Text> title;
    sk::Ref<sk::GameObject> nextButton;
    sk::Ref<KnockoutDataHandler> board;
    std::string wonText = "Round won!";
    std::string lostText = "You were knocked out";
    std::string knockoutText = "Knockout victory!";

    void ShowRoundWon();
    void ShowRoundLost();
    void ShowKnockoutVictory();
    bool shown() const { return shown_; }

    void Start() override;
    void Update() override;

private:
    void show(const std::string& text, bool waitForBoard);
    bool shown_ = false;
    bool waiting_ = false;
};

}  // namespace game
