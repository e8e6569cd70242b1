#pragma once
// Builds the knockout board: one badge per roster entry, in roster order, laid out on a grid
// inside its own rectangle, and hands the badges' readers to the board.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace sk {
class GameObject;
class RectTransform;
}  // namespace sk

namespace game {

class EnemyDataUIReader;
class IntValue;
class KnockoutDataHandler;

class SetGroupNumberBasedOnAllArenaEnemies : public sk::Component {
    SK_OBJECT(SetGroupNumberBasedOnAllArenaEnemies, sk::Component)
public:
    sk::Ref<sk::GameObject> enemyDataDisplay;
    sk::Ref<IntValue> allArenaEnemies;
    sk::Ref<KnockoutDataHandler> knockoutDataHandler;
    // The grid the badges sit on (canvas units), rows filled left to right from the top.
    int columns = 4;
    sk::Vector2 cellSize{180, 180};

    const std::vector<sk::Ref<EnemyDataUIReader>>& readers() const { return readers_; }

    void Start() override;

private:
    sk::Ref<sk::RectTransform> rect_;
    std::vector<sk::Ref<EnemyDataUIReader>> readers_;
};

}  // namespace game
