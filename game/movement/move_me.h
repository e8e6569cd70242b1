#pragma once
// A small mover for decoration and menus: constant, back-and-forth between two bounds, or led
// by a finger (dragging, or a swipe that adds up).
#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/enum_names.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace sk {
struct Finger;
class Rigidbody;
}  // namespace sk

namespace game {

// The width of the screen the finger is on, in pixels.
float ScreenWidth(const sk::Finger& finger);

enum class Directions { X = 0, Y = 1, Z = 2 };

class MoveMe : public sk::Component {
    SK_OBJECT(MoveMe, sk::Component)
public:
    sk::Ref<sk::Rigidbody> myRigidBody;
    float movementSpeed = 1;
    bool DualJoystic = false;
    bool useRigidBody = false;
    bool constantMovement = false;
    bool repetitive = false;
    bool swipeMovement = false;
    float swipeSensitivity = 1;
    float minMaxRepetitive = 1;
    Directions myDirection = Directions::X;
    float xSwipeMovement = 0;

    virtual void Move(sk::Finger& finger);
    virtual void SwipeMove(sk::Finger& finger);

    sk::Vector3 moveAxis() const { return moveAxis_; }
    bool changeDirection() const { return changeDirection_; }
    // One frame of constant movement.
    void MoveConstantly(float dt);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    sk::Routine constantMovementRoutine();
    void subscribe();
    void filter(sk::Finger& finger);

    sk::Vector3 moveAxis_{1, 0, 0};
    bool changeDirection_ = false;
    bool started_ = false;
    sk::CallbackId subscription_ = 0;
};

}  // namespace game

SK_ENUM_NAMES(game::Directions, {game::Directions::X, "X"}, {game::Directions::Y, "Y"}, {game::Directions::Z, "Z"})
