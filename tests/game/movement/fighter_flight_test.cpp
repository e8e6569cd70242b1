// The player's fighter in the shipped game scene, flown through the scene's on-screen joystick:
// by the autopilot, as `skyknock --autoplay` does, and by a held stick.
#include "engine/render/render_system.h"
#include "game/host/pilot_seat.h"
#include "pilots/autopilot.h"
#include "game/ai/ai_input_handler.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input_system.h"
#include "engine/input/joystick.h"
#include "engine/ui/canvas.h"
#include "game/movement/joystick_player_example.h"
#include "tests/game/movement/fighter_fixture.h"

namespace game::testing {
namespace {

// A leg of the tour takes at most about 3.5 s; a player waits no longer than this.
constexpr float kLegBound = 5.0f;
constexpr float kFrame = 1.0f / 60;

class FighterFlight : public FighterFixture {
protected:
    void SetUp() override {
        LoadContent();
        if (HasFatalFailure()) return;
        // As the headless program does: the pilot's finger goes through input and the canvas.
        sk::InputSystem::Install(world);
        sk::UiSystem::Install(world);
        sk::RenderSystem::Install(world);  // the pilot sees what is drawn
        world.scenes().LoadScene(0);
        world.Step(kFrame);
        // The flight alone: the scene's opponents would shoot and shove.
        for (AIInputHandler* opponent : world.FindObjectsOfType<AIInputHandler>()) world.Destroy(opponent->gameObject());
        world.Step(kFrame);
        sk::GameObject* player = world.FindWithTag("Player");
        ASSERT_NE(player, nullptr);
        // The spawner put the player on a shuffled spawn point; the tour starts from the floor,
        // and the flight is measured alone, so the spawner sends no opponent.
        player->transform()->setPosition({-5, 0.05f, 0});
        if (sk::GameObject* spawner = world.Find("Spawner")) spawner->SetActive(false);
        Track(player);
        mover = player->GetComponent<JoystickPlayerExample>();
        joystick = world.FindObjectOfType<sk::Joystick>();
        ASSERT_NE(mover, nullptr);
        ASSERT_NE(joystick, nullptr);
        pilot = std::make_unique<pilots::Autopilot>();
    }
    // One frame the way the program runs it with --autoplay.
    void PilotFrame() {
        seat.Play(world, *pilot);
        world.Step(kFrame);
    }
    JoystickPlayerExample* mover = nullptr;
    sk::Joystick* joystick = nullptr;
    std::unique_ptr<pilots::Autopilot> pilot;
    host::PilotSeat seat;
};

TEST_F(FighterFlight, TheMoverFindsTheScenesJoystickAndPushesThePelvis) {
    EXPECT_EQ(mover->variableJoystick.get(), joystick);
    EXPECT_EQ(mover->rb.get(), pelvis);
    EXPECT_GT(mover->speed, 0);
    EXPECT_GT(mover->topSpeed, 0);
}

TEST_F(FighterFlight, ReachesEveryPointOfTheTourPromptly) {
    const size_t points = pilot->tour().size();
    for (int frame = 0; frame < 60 * 60 && pilot->reached() < static_cast<int>(points); ++frame) PilotFrame();
    EXPECT_EQ(pilot->givenUp(), 0);
    ASSERT_EQ(pilot->legTimes().size(), points);
    for (size_t i = 0; i < points; ++i) EXPECT_LT(pilot->legTimes()[i], kLegBound) << "point " << i;
}

TEST_F(FighterFlight, StaysWholeInThePlaneAndInsideForAMinute) {
    float worstZ = 0, worstGap = 0, fastest = 0;
    bool inside = true;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        PilotFrame();
        worstZ = std::max(worstZ, WorstOffPlane());
        worstGap = std::max(worstGap, WorstJointGap());
        inside = inside && AllInsideArena();
        for (sk::Rigidbody* b : bodies) fastest = std::max(fastest, glm::length(b->velocity()));
    }
    EXPECT_GT(pilot->reached(), 15);
    EXPECT_LE(worstZ, 0.01f);
    EXPECT_LT(worstGap, 0.05f) << "no limb comes off its parent";
    EXPECT_LT(fastest, 20.0f) << "no limb flails or explodes";
    EXPECT_TRUE(inside);
}

// Headless runs replay: the same content and the same input give the same flight, to the bit.
TEST(FighterReplay, TheSameInputGivesTheSameFlight) {
    auto fly = [] {
        sk::testing::ScratchStore store;
        sk::World world;
        store.AttachTo(world);
        host::BootSettings settings;
        settings.seed = 11;
        settings.beforeFirstScene = [](sk::World& w, std::string*) {
            sk::InputSystem::Install(w);
            sk::UiSystem::Install(w);
            sk::RenderSystem::Install(w);
            return true;
        };
        const auto content = BootShipped(world, settings);
        if (!content) return std::vector<sk::Vector3>{};
        pilots::Autopilot pilot;
        host::PilotSeat seat;
        for (int frame = 0; frame < 600; ++frame) {
            seat.Play(world, pilot);
            world.Step(kFrame);
        }
        std::vector<sk::Vector3> poses;
        for (sk::Rigidbody* b : world.FindWithTag("Player")->GetComponentsInChildren<sk::Rigidbody>())
            poses.push_back(b->position());
        return poses;
    };
    const std::vector<sk::Vector3> first = fly();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, fly());
}

TEST_F(FighterFlight, StickUpLiftsSidewaysMovesReleasedDriftsDownAndStopPushesNothing) {
    struct Case {
        const char* name;
        sk::Vector3 from;  // the pelvis, in the open, clear of ledges in the direction of travel
        sk::Vector2 stick;
        bool stop;
        sk::Vector2 minMove;  // after two seconds, per axis (a negative bound is an upper bound on the fall)
        sk::Vector2 maxMove;
    };
    const Case cases[] = {
        {"stick up lifts", {-4, 10, 0}, {0, 1}, false, {-0.3f, 4}, {0.3f, 14}},
        {"stick right moves right", {-10, 11, 0}, {1, 0}, false, {4, -2}, {14, 1}},
        {"stick left moves left", {10, 11, 0}, {-1, 0}, false, {-14, -2}, {-4, 1}},
        {"released: it hovers and drifts down gently", {-4, 10, 0}, {0, 0}, false, {-0.3f, -2}, {0.3f, -0.1f}},
        {"stopped, stick up: it only sinks", {-4, 10, 0}, {0, 1}, true, {-0.3f, -2}, {0.3f, 0.05f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sk::Transform* root = pelvis->transform()->root();
        root->setPosition(root->position() + (c.from - pelvis->position()));
        for (sk::Rigidbody* b : bodies) b->setVelocity(sk::Vector3(0));
        joystick->SetDeflection({0, 0});
        mover->stop = false;
        world.RunSeconds(0.5f);
        const sk::Vector3 start = pelvis->position();
        joystick->SetDeflection(c.stick);
        mover->stop = c.stop;
        world.RunSeconds(2.0f);
        const sk::Vector3 moved = pelvis->position() - start;
        EXPECT_GE(moved.x, c.minMove.x);
        EXPECT_LE(moved.x, c.maxMove.x);
        EXPECT_GE(moved.y, c.minMove.y);
        EXPECT_LE(moved.y, c.maxMove.y);
    }
}

}  // namespace
}  // namespace game::testing
