// The HUD arrows, the gun indicator and the motion scripts.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/input/joystick.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "game/combat/weapon_blip.h"
#include "game/movement/ai_gun_aim_handler.h"
#include "game/movement/canvas_player_direction_pointer_handler.h"
#include "game/movement/move_me.h"
#include "game/movement/offscreen_fighter_arrows.h"
#include "game/movement/player_indicator.h"
#include "game/movement/rotate_me_2axis.h"

namespace game {
namespace {

// Checks small on-screen and motion components by their visible result. Most tests build a bare
// world, wire one component's fields by hand before its first frame, step time, then read a
// transform back; the edge placement test calls a static function and needs no world. Pointer
// input goes in through the input system and takes effect in a later frame, so feeding and
// stepping alternate. The helper here builds a fighter whose tagged head sits two levels below the
// root, as a search has to find it; a null tag leaves the root untagged.
sk::GameObject* FighterWithHead(sk::World& world, const char* name, const char* tag, sk::Vector3 head) {
    sk::GameObject* root = world.CreateGameObject(name);
    if (tag) root->setTag(tag);
    sk::GameObject* body = world.CreateGameObject("Chest", root->transform());
    sk::GameObject* h = world.CreateGameObject("Head", body->transform());
    h->setTag("PlayerHead");
    h->transform()->setPosition(head);
    return root;
}

TEST(CanvasPlayerDirectionPointer, FindsThePlayersOwnHeadAndPointsTheJoysticksWay) {
    sk::World world;
    sk::GameObject* cam = world.CreateGameObject("Camera");
    cam->setTag("MainCamera");
    cam->transform()->setPosition({0, 0, -10});
    cam->AddComponent<sk::Camera>();
    // An opponent first, so the first tagged head is not the player's.
    FighterWithHead(world, "Opponent", nullptr, {5, 3, 0});
    sk::GameObject* player = FighterWithHead(world, "Player", "Player", {0, 0, 0});
    auto* stick = world.CreateGameObject("Joystick")->AddComponent<sk::Joystick>();
    sk::GameObject* pivot = world.CreateGameObject("Pivot");
    auto* rect = pivot->AddComponent<sk::RectTransform>();
    sk::GameObject* arrow = world.CreateGameObject("Arrow", pivot->transform());
    auto* pointer = world.CreateGameObject("Canvas")->AddComponent<CanvasPlayerDirectionPointerHandler>();
    pointer->pointerRotationCenter = rect;
    world.RunFrames(1);
    // The test sets neither the head nor the arrow. The head has to be found under the object
    // tagged Player, and the arrow as the child of the pivot handed in as pointerRotationCenter.
    EXPECT_EQ(pointer->player(), player->transform()->Find("Chest/Head"));
    EXPECT_EQ(pointer->pointer(), arrow->transform());
    EXPECT_EQ(arrow->transform()->localScale(), sk::Vector3(0, 0, 1)) << "released: no arrow";
    // The pivot's position is compared directly with the camera's screen point, so one unit on
    // this canvas is one screen pixel.
    const sk::Vector3 s = sk::Camera::main()->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(pivot->transform()->position().x, s.x, 0.5f);
    EXPECT_NEAR(pivot->transform()->position().y, s.y, 0.5f);

    struct Case {
        sk::Vector2 push;
        sk::Vector3 up;
    };
    // The pivot's up vector must equal the push itself. All three pushes have length 1, for
    // example 0.36 + 0.64 for the diagonal one, so they can stand as unit directions without being
    // normalized.
    for (const Case c : {Case{{1, 0}, {1, 0, 0}}, Case{{0, 1}, {0, 1, 0}}, Case{{-0.6f, -0.8f}, {-0.6f, -0.8f, 0}}}) {
        stick->SetDeflection(c.push);
        world.RunFrames(1);
        // The expected scale comes from the stick's own reading rather than from the push, so the
        // check still holds if the stick reshapes the deflection it is given.
        const float m = glm::length(stick->Direction());
        EXPECT_NEAR(arrow->transform()->localScale().x, m, 1e-4f);
        const sk::Vector3 up = pivot->transform()->up();
        EXPECT_NEAR(up.x, c.up.x, 1e-3f);
        EXPECT_NEAR(up.y, c.up.y, 1e-3f);
    }
}

// The viewport runs from 0 to 1 across the screen, and z is the depth in front of the camera. A
// marker is pushed out from the screen's centre along the line to the fighter until it meets the
// border, 50 pixels inside the edge.
TEST(OffscreenFighterArrows, EdgePlacement) {
    const sk::Vector2 screen{1000, 2000};
    struct Case {
        const char* name;
        sk::Vector3 viewport;
        bool shown;
        sk::Vector2 at, direction;
    };
    // With a 50 pixel margin the marker may go 450 sideways and 950 up or down from the centre
    // (500, 1000). Viewport (2.0, 1.0) lies (1500, 1000) pixels off centre; the side limits it to
    // 450 / 1500 = 0.3, the top only to 0.95, so it stops at (500 + 450, 1000 + 300). Behind the
    // camera the offset changes sign: 100 pixels right becomes left, which gives x = 50.
    const Case cases[] = {
        {"on screen", {0.5f, 0.5f, 10}, false, {}, {}},
        {"to the right", {1.5f, 0.5f, 10}, true, {950, 1000}, {1, 0}},
        {"below", {0.5f, -0.2f, 10}, true, {500, 50}, {0, -1}},
        {"up and right: on the side it meets first", {2.0f, 1.0f, 10}, true, {950, 1300}, {0.83205f, 0.5547f}},
        {"behind the camera, seen mirrored", {0.6f, 0.5f, -5}, true, {50, 1000}, {-1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sk::Vector2 at, dir;
        ASSERT_EQ(OffscreenFighterArrows::EdgePlacement(c.viewport, screen, 50, at, dir), c.shown);
        // For a fighter on screen only the return value counts; the position and direction are not
        // checked.
        if (!c.shown) continue;
        EXPECT_NEAR(at.x, c.at.x, 0.5f);
        EXPECT_NEAR(at.y, c.at.y, 0.5f);
        EXPECT_NEAR(dir.x, c.direction.x, 1e-3f);
        EXPECT_NEAR(dir.y, c.direction.y, 1e-3f);
    }
}

TEST(PlayerIndicator, FollowsAGunLyingAboutThenWhatItIsPointedAt) {
    sk::World world;
    sk::GameObject* gun = world.CreateGameObject("Gun");
    gun->transform()->setPosition({4, 2, 0});
    sk::GameObject* model = world.CreateGameObject("Model", gun->transform());
    model->AddComponent<WeaponBlip>();
    sk::GameObject* indicator = world.CreateGameObject("GunIndicator");
    indicator->setTag("GunIndicator");
    auto* follow = indicator->AddComponent<PlayerIndicator>();
    follow->offset = {0, 1, 0};
    world.RunSeconds(0.1f);
    EXPECT_EQ(follow->target(), nullptr) << "looks for the gun after 0.2 s";
    world.RunSeconds(2.0f);
    // The target is the child that carries the WeaponBlip, not the gun's root. The model has no
    // offset of its own, so the indicator ends at the gun's (4, 2) plus the offset (0, 1).
    EXPECT_EQ(follow->target(), model->transform());
    EXPECT_NEAR(indicator->transform()->position().x, 4, 0.01f);
    EXPECT_NEAR(indicator->transform()->position().y, 3, 0.01f);
    sk::GameObject* head = world.CreateGameObject("Head");
    head->transform()->setPosition({-3, 8, 0});
    // The head is assigned before the next frame runs. From then on this object outranks the gun,
    // although the gun is still in the world.
    world.CreateGameObject("Player")->AddComponent<IndicatorToMe>()->head = head->transform();
    world.RunSeconds(2.0f);
    EXPECT_EQ(follow->target(), head->transform());
    EXPECT_NEAR(indicator->transform()->position().x, -3, 0.01f);
    // The indicator must notice that its target is destroyed and hold its last place, neither
    // following a dead transform nor springing back to the gun at x = 4.
    world.Destroy(head);
    world.RunSeconds(0.5f);
    EXPECT_NEAR(indicator->transform()->position().x, -3, 0.01f) << "stays when its target goes";
}

TEST(MoveMe, BackAndForthTurnsAtTheBoundsAlongItsAxis) {
    for (Directions axis : {Directions::X, Directions::Y, Directions::Z}) {
        SCOPED_TRACE(static_cast<int>(axis));
        sk::World world;
        auto* mover = world.CreateGameObject("Mover")->AddComponent<MoveMe>();
        mover->constantMovement = true;
        mover->repetitive = true;
        mover->minMaxRepetitive = 2;
        mover->movementSpeed = 1;
        mover->myDirection = axis;
        // The enum value doubles as the index of the vector component, so X, Y and Z must keep the
        // values 0, 1 and 2.
        const int k = static_cast<int>(axis);
        float lowest = 0, highest = 0;
        bool turnedLow = false;
        // Nine seconds at speed 1 reach both bounds: from 0 to -2 by 2 s, then to 2 by 6 s, with
        // the rest spent on the way back. A step is 0.02 long, so overshooting a bound by one step
        // stays within the 0.05 allowed below.
        for (int i = 0; i < 9 * 50; ++i) {
            world.Step(0.02f);
            const float x = mover->transform()->localPosition()[k];
            lowest = std::min(lowest, x);
            highest = std::max(highest, x);
            // The flag first turns true at the lower bound. Until then the highest value must
            // still be the 0 it started from, which proves the direction of the first leg.
            if (!turnedLow && mover->changeDirection()) {
                turnedLow = true;
                EXPECT_EQ(highest, 0) << "it first moves back";
            }
        }
        EXPECT_NEAR(lowest, -2, 0.05f);
        EXPECT_NEAR(highest, 2, 0.05f);
    }
}

// A vertical drag pitches the plain rotator and the inverted one opposite ways; a sideways drag
// turns both the same way.
TEST(RotateMe2Axis, InvertingTheAxisTurnsAVerticalDragTheOtherWay) {
    sk::World world;
    auto* input = sk::InputSystem::Install(world);
    RotateMe2Axis* rotators[2];
    for (int i = 0; i < 2; ++i) {
        rotators[i] = world.CreateGameObject(i ? "Inverted" : "Plain")->AddComponent<RotateMe2Axis>();
        rotators[i]->onOff = true;
        rotators[i]->invertAxis = i == 1;
        rotators[i]->rotationSmooth = 1000;  // no smoothing: each frame takes the whole drag
        rotators[i]->rotationSensitivity = 0.2f;
    }
    // Each pointer event gets a frame of its own, so the rotators see a press, then a movement of
    // 40 pixels, then a release.
    world.RunFrames(1);
    input->FeedPointerDown(1, {300, 300});
    world.RunFrames(1);
    input->FeedPointerMove(1, {300, 340});  // up the screen
    world.RunFrames(1);
    input->FeedPointerUp(1, {300, 340});
    world.RunFrames(1);
    // Forward starts level, and turning about the vertical axis keeps it level, so its y shows
    // pitch alone.
    const float plainUp = rotators[0]->transform()->forward().y;
    const float invertedUp = rotators[1]->transform()->forward().y;
    EXPECT_GT(std::abs(plainUp), 0.05f) << "the drag turned nothing";
    EXPECT_LT(plainUp * invertedUp, 0) << plainUp << " and " << invertedUp;
    // Opposite signs are not enough: inverting must leave the size of the turn unchanged.
    EXPECT_NEAR(plainUp, -invertedUp, 1e-3f);
}

// Swipe mode follows the finger's sideways travel; on a two-stick layout the mover takes only
// fingers on the left half of the screen.
TEST(MoveMe, FingerModesSwipeAndTheTwoStickHalf) {
    struct Case {
        const char* what;
        bool swipe, dualStick;
        float fingerX;  // where the finger goes down, in pixels of a 1080-wide screen
        // Read only for the swipe rows, where 40 pixels of travel times the sensitivity 0.1 give
        // 4. The other rows are checked against fixed bounds.
        float wantX;
    };
    for (const Case& c : {Case{"swipe", true, false, 300, 4}, Case{"swipe on the right half", true, false, 800, 4},
                          Case{"follow", false, false, 300, 0}, Case{"two sticks, left half", false, true, 300, 0},
                          Case{"two sticks, right half", false, true, 800, 0}}) {
        SCOPED_TRACE(c.what);
        sk::World world;
        auto* input = sk::InputSystem::Install(world);
        auto* mover = world.CreateGameObject("Mover")->AddComponent<MoveMe>();
        mover->swipeMovement = c.swipe;
        mover->swipeSensitivity = 0.1f;
        mover->DualJoystic = c.dualStick;
        mover->movementSpeed = 1;
        world.RunFrames(1);
        input->FeedPointerDown(1, {c.fingerX, 300});
        world.RunFrames(1);
        input->FeedPointerMove(1, {c.fingerX + 40, 300});
        world.RunSeconds(1.0f);
        const float x = mover->transform()->localPosition().x;
        if (c.swipe) {
            EXPECT_NEAR(x, c.wantX, 1e-3f);
        } else if (c.dualStick && c.fingerX > 540) {
            // Exactly zero, since a finger that went down beyond 540, the middle of the 1080
            // pixels, must not move it at all.
            EXPECT_EQ(x, 0) << "the right half is the other stick's";
        } else {
            EXPECT_GT(x, 10) << "follows the finger to the right";
        }
    }
}

// An opponent's gun turns toward the player's fighter wherever it goes.
TEST(AiGunAimHandler, TheGunTurnsTowardThePlayer) {
    sk::World world;
    sk::GameObject* player = world.CreateGameObject("Player");
    player->setTag("Player");
    player->transform()->setPosition({10, 0, 0});
    auto* aim = world.CreateGameObject("Gun")->AddComponent<AiGunAimHandler>();
    aim->rotationSpeed = 5;
    // The gun keeps its rotation from one position to the next, so it has to turn 90 degrees, then
    // another 90, then 135, each within two seconds.
    for (const sk::Vector3 at : {sk::Vector3(10, 0, 0), sk::Vector3(0, 10, 0), sk::Vector3(-6, -6, 0)}) {
        player->transform()->setPosition(at);
        world.RunSeconds(2.0f);
        // The gun stays at the origin, so the normalized player position is the direction it
        // should face. A dot product above 0.99 means within about 8 degrees.
        EXPECT_GT(glm::dot(aim->transform()->forward(), glm::normalize(at)), 0.99f) << at.x << "," << at.y;
    }
}

TEST(MotionScripts, CoinSpinsFifteenDegreesASecondAndTheWobbleRocks) {
    sk::World world;
    auto* coin = world.CreateGameObject("Coin")->AddComponent<rotateCoin>();
    auto* wobble = world.CreateGameObject("Sign")->AddComponent<rotateBackAndForth>();
    float widest = 0;
    for (int i = 0; i < 50; ++i) {
        world.Step(0.02f);
        float z = wobble->transform()->eulerAngles().z;
        // Euler angles come back from 0 to 360, so a tilt of -25 reads as 335; unwrapped, it would
        // count as the widest swing.
        if (z > 180) z -= 360;
        widest = std::max(widest, std::abs(z));
    }
    const sk::Vector3 fwd = coin->transform()->forward();
    // The 50 steps of 0.02 add up to one second. Taking the absolute x accepts a spin in either
    // direction.
    EXPECT_NEAR(glm::degrees(std::atan2(std::abs(fwd.x), fwd.z)), 15, 0.2f);
    EXPECT_NEAR(widest, 25, 0.5f);
}

}  // namespace
}  // namespace game
