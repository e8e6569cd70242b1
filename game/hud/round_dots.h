#pragma once
// A row of dots, one per round of the knockout tournament: rounds won, the round being played
// and the rounds still ahead, each in its own colour.
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace sk {
class GameObject;
class Image;
}  // namespace sk

namespace game {

class KnockoutData;

class RoundDots : public sk::Component {
    SK_OBJECT(RoundDots, sk::Component)
public:
    sk::Ref<KnockoutData> knockoutData;
    sk::Ref<sk::GameObject> dotTemplate;  // an image
    float spacing = 70;                   // canvas units between dot centres
    sk::Color wonColor{1, 0.8f, 0.2f, 1};
    sk::Color currentColor{1, 1, 1, 1};
    sk::Color aheadColor{1, 1, 1, 0.3f};

    int rounds() const { return static_cast<int>(dots_.size()); }
    int roundsWon() const { return won_; }
    const sk::Image* dot(int i) const { return dots_.at(i).get(); }

    void Start() override;
    void Update() override;

private:
    void paint();
    std::vector<sk::Ref<sk::Image>> dots_;
    int won_ = -1;
};

}  // namespace game
