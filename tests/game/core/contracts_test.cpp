/*
 * Checks two behaviours that other game code builds on: input handlers pass their calls to the
 * callbacks added to the matching action, and a singleton is made by the first request for it.
 * Both tests use a bare world without content. The singleton test follows one service through
 * creation, destruction and replacement.
 */
#include <gtest/gtest.h>

#include "engine/core/type_builder.h"
#include "game/core/input_manager.h"
#include "game/core/singleton.h"

namespace game {

// Keeps what Instance() returns while Awake is still running, so the test can tell whether the
// object can be found before its own creation has finished.
class TestService : public Singleton<TestService> {
    SK_OBJECT(TestService, Singleton<TestService>)
public:
    TestService* seenInAwake = nullptr;
    void Awake() override { seenInAwake = Instance(); }
};

SK_REFLECT(TestService) {}

namespace {

TEST(InputManager, HandlersRunTheirListsAndFireWithoutAWeaponDoesNothing) {
    sk::World world;
    auto* input = world.CreateGameObject("Fighter")->AddComponent<InputManager>();
    // Nothing has subscribed yet and no weapon was added, so both calls must simply return.
    input->OnInputUPHandler();
    input->OnInputUpdateHandler({1, 1});

    int shots = 0;
    std::vector<sk::Vector2> moves;
    auto subscription1 = input->OnInputUpAction.Add([&] { ++shots; });
    auto subscription2 = input->OnInputUpdateAction.Add([&](sk::Vector2 v) { moves.push_back(v); });
    // Down moves are stored negated, so one list shows which action delivered each vector: {1, 2}
    // through the down action becomes {-1, -2}.
    auto subscription3 = input->OnInputDownAction.Add([&](sk::Vector2 v) { moves.push_back(-v); });
    input->OnInputUPHandler();
    input->OnInputUpdateHandler({3, 4});
    input->OnInputDownHandler({1, 2});
    EXPECT_EQ(shots, 1);
    EXPECT_EQ(moves, (std::vector<sk::Vector2>{{3, 4}, {-1, -2}}));
}

TEST(Singleton, MadeOnDemandOnceAndAgainAfterItIsDestroyed) {
    sk::World world;
    TestService* first = TestService::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(TestService::Instance(), first);
    EXPECT_EQ(first->gameObject()->name(), "TestService");
    EXPECT_EQ(first->seenInAwake, first) << "an Awake that asks for the instance finds itself";

    // No Step runs between Destroy and the next Instance(), which covers the rest of the frame.
    // The Step further down ends that frame, and the replacement must outlast it as the only
    // instance.
    world.Destroy(first->gameObject());
    TestService* second = TestService::Instance();
    EXPECT_NE(second, first) << "a destroyed instance is not handed out, even before the frame ends";
    world.Step(1.0f / 60);
    EXPECT_EQ(TestService::Instance(), second);
    EXPECT_EQ(world.FindObjectsOfType<TestService>().size(), 1u);
}

}  // namespace
}  // namespace game
