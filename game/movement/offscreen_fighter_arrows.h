#pragma once
// Small arrows at the screen's edge for live fighters the camera does not show, each pointing
// the way to its fighter, so nobody is lost off-screen: the opponents, or (an arrow of its own
// look) the player's fighter.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "game/core/contracts.h"

namespace sk {
class Camera;
class GameObject;
}  // namespace sk

namespace game {

class OffscreenFighterArrows : public sk::Component {
    SK_OBJECT(OffscreenFighterArrows, sk::Component)
public:
    sk::Ref<sk::GameObject> arrowTemplate;  // a canvas element whose up axis is the arrow's point
    float margin = 48;                      // screen pixels from the edge
    float refreshInterval = 0.5f;           // seconds between looks for new fighters
    bool forThePlayer = false;              // the player's own fighter instead of its opponents

    int shownCount() const;
    // Where the arrow for a point beyond the view goes and the way it points, for a screen of
    // this size; false when the point is on screen.
    static bool EdgePlacement(sk::Vector3 viewport, sk::Vector2 screen, float margin, sk::Vector2& at,
                              sk::Vector2& direction);

    void LateUpdate() override;

private:
    void refresh();

    sk::Ref<sk::Camera> camera_;
    std::vector<sk::Ref<ITarget>> fighters_;
    std::vector<sk::Ref<sk::GameObject>> arrows_;
    float nextRefresh_ = 0;
};

}  // namespace game
