// Fights with the shipped fighters in the shipped arena: real physics, navigation and content.
#include <gtest/gtest.h>

#include <set>

#include <cmath>

#include <algorithm>
#include <new>

#include "game/ai/ai_player_detection_handler.h"
#include "game/ai/tactical_evasion_positions_calculator.h"
#include "game/combat/bullet_shoot_handler.h"
#include "game/combat/health_handler.h"
#include "engine/input/joystick.h"
#include "game/core/game_event.h"
#include "game/host/progress.h"
#include "engine/nav/nav_mesh_agent.h"
#include "game/movement/follow_nav_agent.h"
#include "game/movement/player_input_handler.h"
#include "game/movement/relative_hand_force_aimer.h"
#include "game/movement/to_target_positioner.h"
#include "tests/game/ai/fight_fixture.h"

namespace game::testing {
namespace {

// The angle between where the fighter's gun points and the way to the point, in degrees.
float AimError(WeaponAttachHandler* hand, sk::Vector3 at) {
    sk::Transform* point = hand->weaponAttachmentPoint.get();
    sk::Vector3 want = at - point->position();
    want.z = 0;
    sk::Vector3 have = point->forward();
    have.z = 0;
    const float c = glm::dot(glm::normalize(want), glm::normalize(have));
    return glm::degrees(std::acos(std::clamp(c, -1.0f, 1.0f)));
}

sk::Vector3 FollowPointOf(AIInputHandler* ai) { return ai->followNavAgent->agentTofollow()->position(); }

TEST_F(FightFixture, AnOpponentGoesRoundThePillarToAGunItNoticesAndPicksItUp) {
    Keep({"Opponent1"});
    Place("Opponent1", {-3.5f, 2, 0});
    sk::GameObject* gun =
        world.Instantiate(world.assets().FindTemplate("guns/Pistol"), {2.5f, 1.5f, 0}, sk::Quaternion(1, 0, 0, 0));
    Start();
    auto* ai = Fighter("Opponent1")->GetComponent<AIInputHandler>();
    float highest = 0;
    for (int i = 0; i < 12 * 60 && !HandOf("Opponent1")->weaponAttached(); ++i) {
        world.Step(kFrame);
        highest = std::max(highest, PelvisOf("Opponent1")->position().y);
    }
    EXPECT_TRUE(ai->weaponFound);
    ASSERT_TRUE(HandOf("Opponent1")->weaponAttached());
    EXPECT_EQ(HandOf("Opponent1")->heldWeapon(), gun);
    EXPECT_GT(highest, 5.0f) << "the way to the gun goes over the pillar";
    // Armed, it roams or attacks instead of searching.
    Run(0.1f);
    EXPECT_TRUE(ai->weaponPickedUp);
    EXPECT_FALSE(ai->searchingForWeapon);
}

TEST_F(FightFixture, AnArmedOpponentFiresAlongItsGunOnlyWithTheWayClear) {
    struct Case {
        const char* name;
        bool pillar;  // the centre pillar stands between them
        bool fires;
    };
    for (const Case c : {Case{"clear line", false, true}, Case{"behind the pillar", true, false}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        world.~World();
        new (&world) sk::World();
        SetUp();
        Keep({"Player", "Opponent1"});
        if (!c.pillar) world.Destroy(world.Find("CentrePillar"));
        Arm("Opponent1");
        // Before the start the brain stays put, so only the trigger finger acts.
        Place("Opponent1", {-4, 2.2f, 0});
        Place("Player", {4, 2.2f, 0});
        Run(2.5f);
        auto* sight = Fighter("Opponent1")->GetComponentInChildren<AIPlayerDetectionHandler>();
        auto* health = Fighter("Player")->GetComponent<HealthHandler>();
        if (c.fires) {
            EXPECT_GE(sight->shotsFired(), 2);
            EXPECT_LT(health->Health(), 100) << "its bullets hit";
        } else {
            EXPECT_EQ(sight->shotsFired(), 0);
            EXPECT_EQ(health->Health(), 100);
        }
    }
}

TEST_F(FightFixture, ThePlayerAimsAtTheNearestLiveOpponentAndSwitchesWhenItDies) {
    Keep({"Player", "Opponent1", "Opponent2"});
    Arm("Player");
    Place("Player", {-6, 16, 0});
    Place("Opponent1", {-1, 16, 0});
    Place("Opponent2", {4, 17, 0});
    Run(1.0f);
    auto* provider = Fighter("Player")->GetComponentInChildren<ITargetProvider>();
    auto* marker = Fighter("Player")->GetComponentInChildren<ToTargetPositioner>();
    ITarget* first = Fighter("Opponent1")->GetComponent<ITarget>();
    ITarget* second = Fighter("Opponent2")->GetComponent<ITarget>();
    ASSERT_EQ(provider->GetTarget(), first);
    EXPECT_EQ(marker->target(), first->GetMyBodyTarget());
    EXPECT_LT(AimError(HandOf("Player"), first->GetMyBodyTarget()->position()), 20);
    auto* ready = world.assets().Find<BoolValue>("AutoShootReady");
    EXPECT_TRUE(ready->Value);

    Fighter("Opponent1")->GetComponent<HealthHandler>()->Damage(1000, nullptr);
    Run(1.0f);
    EXPECT_EQ(provider->GetTarget(), second);
    EXPECT_EQ(marker->target(), second->GetMyBodyTarget());
    EXPECT_LT(AimError(HandOf("Player"), second->GetMyBodyTarget()->position()), 20);

    Fighter("Opponent2")->GetComponent<HealthHandler>()->Damage(1000, nullptr);
    Run(0.5f);
    EXPECT_EQ(provider->GetTarget(), nullptr);
    EXPECT_FALSE(ready->Value) << "no target: automatic fire holds";
}

TEST_F(FightFixture, TheLeashKeepsTheRagdollWithinReachOfItsAgentRoundTheLedges) {
    Keep({"Opponent1"});
    Place("Opponent1", {-8, 3, 0});
    Start();
    auto* ai = Fighter("Opponent1")->GetComponent<AIInputHandler>();
    sk::Rigidbody* pelvis = PelvisOf("Opponent1");
    float worst = 0, travelled = 0;
    sk::Vector3 last = pelvis->position();
    for (int i = 0; i < 20 * 60; ++i) {
        world.Step(kFrame);
        worst = std::max(worst, glm::distance(pelvis->position(), FollowPointOf(ai)));
        travelled += glm::distance(pelvis->position(), last);
        last = pelvis->position();
        for (sk::Rigidbody* b : Fighter("Opponent1")->GetComponentsInChildren<sk::Rigidbody>())
            if (!b->isKinematic()) {
                ASSERT_LT(std::abs(b->position().z), 0.05f);
            }
    }
    EXPECT_GT(travelled, 20.0f) << "it wandered";
    EXPECT_LT(worst, 1.5f);
    const sk::Vector3 p = pelvis->position();
    EXPECT_TRUE(std::abs(p.x) < 14 && p.y > 0 && p.y < 30);
}

TEST_F(FightFixture, AKnockedBackOpponentFliesFreeThenTheLeashResumesWhereItLanded) {
    Keep({"Opponent1"});
    Place("Opponent1", {0, 20, 0});
    Run(0.2f);
    auto* ai = Fighter("Opponent1")->GetComponent<AIInputHandler>();
    sk::Rigidbody* pelvis = PelvisOf("Opponent1");
    // As a knock-back source does: the state first, then the push.
    ASSERT_FALSE(ai->CanKnock());
    const sk::Vector3 hitAt = pelvis->position();
    ai->MyAction(0.6f);
    pelvis->setVelocity({30, 6, 0});
    Run(0.3f);
    EXPECT_TRUE(ai->CanKnock());
    EXPECT_TRUE(ai->followNavAgent->knockStop);
    EXPECT_LT(glm::distance(ai->agentObject()->transform()->position(), ai->neckPoint->position()), 0.2f)
        << "the agent rides along";
    Run(0.5f);
    EXPECT_FALSE(ai->CanKnock());
    EXPECT_FALSE(ai->followNavAgent->knockStop);
    const sk::Vector3 landed = pelvis->position();
    EXPECT_GT(landed.x, hitAt.x + 1.0f) << "the push carried it";
    Run(1.0f);
    EXPECT_LT(glm::distance(pelvis->position(), FollowPointOf(ai)), 0.5f);
    EXPECT_LT(glm::distance(pelvis->position(), landed), 2.0f) << "not pulled back to where it was hit";
    EXPECT_LE(glm::length(pelvis->velocity()), ai->followNavAgent->topSpeed + 1e-3f);
}

TEST_F(FightFixture, AnAttackerHopsEveryOneToFourSecondsAndRoamsOnceItsTargetDies) {
    Keep({"Player", "Opponent1"});
    Arm("Opponent1");
    Place("Player", {-4, 10, 0});
    Place("Opponent1", {4, 10, 0});
    Fighter("Player")->GetComponent<HealthHandler>()->INDESTRUCTABLE = true;  // stays the target
    Start();
    auto* ai = Fighter("Opponent1")->GetComponent<AIInputHandler>();
    Run(0.5f);
    ASSERT_TRUE(ai->attacking);
    // A clip that outlasts the test: an empty gun would break the attack off to fetch the next.
    HandOf("Opponent1")->heldWeapon()->GetComponent<BulletShootHandler>()->clipSize = 100000;
    const int first = ai->evasions();
    EXPECT_GE(first, 1);
    Run(8.0f);
    EXPECT_GE(ai->evasions() - first, 2) << "at least one hop every four seconds";
    EXPECT_LE(ai->evasions() - first, 9) << "at most one a second";
    // Without obstacles there are no spots: each hop goes to a point drawn around the target.
    for (sk::GameObject* o : world.FindGameObjectsWithTag("Obstacles")) world.Destroy(o);
    Fighter("Opponent1")->GetComponent<TacticalEvasionPositionsCalculator>()->OnObstacleDestrioyed();
    Run(0.5f);
    EXPECT_TRUE(Fighter("Opponent1")->GetComponent<TacticalEvasionPositionsCalculator>()->tacticalEvasionPositions.empty());
    std::set<std::pair<float, float>> hops;
    for (int hop = 0; hop < 3; ++hop) {
        const int before = ai->evasions();
        for (int i = 0; i < 5 * 60 && ai->evasions() == before; ++i) world.Step(kFrame);
        ASSERT_GT(ai->evasions(), before) << "still attacking";
        const sk::Vector3 target = Fighter("Player")->transform()->Find("Pelvis")->position();
        const sk::Vector3 to = ai->nextPoint();
        // At most 5 units off on each axis, plus the step onto the walkable floor.
        EXPECT_LT(glm::length(sk::Vector3(to.x - target.x, to.y - target.y, 0)), 9.0f) << "hop " << hop;
        hops.insert({to.x, to.y});
    }
    EXPECT_GE(hops.size(), 2u) << "drawn afresh, not one fixed point";
    // The target dies: roaming from the next frame on.
    Fighter("Player")->GetComponent<HealthHandler>()->INDESTRUCTABLE = false;
    Fighter("Player")->GetComponent<HealthHandler>()->Damage(1000, nullptr);
    world.Step(kFrame);
    world.Step(kFrame);
    EXPECT_FALSE(ai->attacking);
    EXPECT_TRUE(ai->randomRoaming);
    // A knock-back of no length still runs its frame once.
    ai->MyAction(0);
    EXPECT_TRUE(ai->followNavAgent->knockStop);
    world.Step(kFrame);
    world.Step(kFrame);
    EXPECT_FALSE(ai->followNavAgent->knockStop);
}

TEST_F(FightFixture, TheScenesJoystickStartsTheRoundAndTheRoundsEndStopsThePlayersFingers) {
    auto* stick = world.FindObjectOfType<sk::Joystick>();
    ASSERT_NE(stick, nullptr);
    EXPECT_FALSE(gameStarted->Value);
    stick->ONPointerDownEvent.Invoke();
    EXPECT_TRUE(gameStarted->Value);
    EXPECT_FALSE(world.Find("Canvas")->transform()->Find("StartPrompt")->gameObject()->activeSelf());
    auto* input = Fighter("Player")->GetComponent<PlayerInputHandler>();
    ASSERT_NE(input, nullptr);
    EXPECT_FALSE(input->roundDone());
    world.assets().Find<GameEvent>("OnRoundLost")->Raise();
    EXPECT_TRUE(input->roundDone());
}

// Guns on both sides of the pillar are both sensed; the opponent keeps going for the nearer one
// instead of turning round for every farther gun it passes.
TEST_F(FightFixture, AnOpponentKeepsGoingForTheNearerGunWhenItSensesAFartherOne) {
    Keep({"Opponent1"});
    Place("Opponent1", {-3.5f, 2, 0});
    sk::GameObject* near =
        world.Instantiate(world.assets().FindTemplate("guns/Pistol"), {-2, 1.5f, 0}, sk::Quaternion(1, 0, 0, 0));
    Start();
    auto* ai = Fighter("Opponent1")->GetComponent<AIInputHandler>();
    for (int i = 0; i < 30 && ai->fetchedGun() != near; ++i) world.Step(kFrame);
    ASSERT_EQ(ai->fetchedGun(), near);
    ASSERT_FALSE(HandOf("Opponent1")->weaponAttached());
    // Beyond the pillar, but within the sense's reach.
    world.Instantiate(world.assets().FindTemplate("guns/Pistol"), {2, 1.5f, 0}, sk::Quaternion(1, 0, 0, 0));
    for (int i = 0; i < 3 * 60 && !HandOf("Opponent1")->weaponAttached(); ++i) {
        world.Step(kFrame);
        ASSERT_EQ(ai->fetchedGun() ? ai->fetchedGun() : near, near);
    }
    EXPECT_EQ(HandOf("Opponent1")->heldWeapon(), near);
}

// A gun that comes free while the hand already overlaps it (here: the opponent was holding
// another when it landed there) raises no new touch; the opponent steps back and reaches again.
TEST_F(FightFixture, AnOpponentWhoseGunRunsOutCatchesTheFreeGunItIsAlreadyTouching) {
    Keep({"Opponent1"});
    Place("Opponent1", {-8, 3, 0});
    Arm("Opponent1");
    sk::GameObject* held = HandOf("Opponent1")->heldWeapon();
    // Before the start the brain stays put, so the hand stays on the spare gun.
    Run(0.3f);
    const sk::Vector3 catcher = HandOf("Opponent1")->transform()->position();
    sk::GameObject* spare =
        world.Instantiate(world.assets().FindTemplate("guns/Pistol"), catcher, sk::Quaternion(1, 0, 0, 0));
    Run(0.3f);
    ASSERT_EQ(HandOf("Opponent1")->heldWeapon(), held);
    held->GetComponent<InitializeWeaponToShoot>()->WeaponDepleted();
    ASSERT_FALSE(HandOf("Opponent1")->weaponAttached());
    Start();
    for (int i = 0; i < 6 * 60 && !HandOf("Opponent1")->weaponAttached(); ++i) world.Step(kFrame);
    EXPECT_EQ(HandOf("Opponent1")->heldWeapon(), spare);
}

// A gun inside the pillar of Arena04's pit (where a dropped gun once landed) is sensed and is the
// nearest, but no hand gets to it. The opponent gives it up after a few reaches and takes the
// gun it had sensed beyond the pillar all along; it used to stand by the pillar for good.
TEST_F(FightFixture, AnOpponentGivesUpAGunNoHandReachesAndTakesAnotherItHadSensed) {
    // Saved as the game saves it, since the scene loaded again starts from the saved progress.
    world.assets().Find<IntValue>("PlayerLevel")->Value = 3;
    host::RequestSave(world);
    world.scenes().LoadScene(0);
    Run(0.1f);
    ASSERT_NE(world.Find("Arena04"), nullptr);
    auto* spawner = world.FindObjectOfType<EnemySpawner>();
    ASSERT_FALSE(spawner->spawned().empty());
    spawner->spawned()[0]->setName("Opponent1");
    Keep({"Opponent1"});
    Place("Opponent1", {-3, -2, 0});
    sk::GameObject* walledIn =
        world.Instantiate(world.assets().FindTemplate("guns/Pistol"), {0, 0, 0}, sk::Quaternion(1, 0, 0, 0));
    sk::GameObject* beyond =
        world.Instantiate(world.assets().FindTemplate("guns/Pistol"), {1.5f, -2.05f, 0}, sk::Quaternion(1, 0, 0, 0));
    Start();
    auto* ai = Fighter("Opponent1")->GetComponent<AIInputHandler>();
    bool wentForTheWalledIn = false;
    for (int i = 0; i < 25 * 60 && !HandOf("Opponent1")->weaponAttached(); ++i) {
        world.Step(kFrame);
        wentForTheWalledIn = wentForTheWalledIn || ai->fetchedGun() == walledIn;
    }
    EXPECT_TRUE(wentForTheWalledIn) << "the walled-in gun is the nearer, so it is tried first";
    EXPECT_EQ(HandOf("Opponent1")->heldWeapon(), beyond)
        << "at " << PelvisOf("Opponent1")->position().x << ", " << PelvisOf("Opponent1")->position().y;
}

// A dead opponent's guide leaves the navigation mesh, so it no longer walks the narrow ways and
// blocks the living there.
TEST_F(FightFixture, ADeadOpponentsGuideLeavesTheMesh) {
    Keep({"Opponent1", "Opponent2"});
    Start();
    Run(0.2f);
    auto* ai = Fighter("Opponent1")->GetComponent<AIInputHandler>();
    auto* agent = ai->agentObject()->GetComponent<sk::NavMeshAgent>();
    ASSERT_TRUE(agent->isOnNavMesh());
    Fighter("Opponent1")->GetComponent<HealthHandler>()->Damage(1000, nullptr);
    Run(0.1f);
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(ai->searchingForWeapon || ai->randomRoaming || ai->attacking);
    auto* other = Fighter("Opponent2")->GetComponent<AIInputHandler>()->agentObject()->GetComponent<sk::NavMeshAgent>();
    EXPECT_TRUE(other->isOnNavMesh());
}

// Armed with nobody within its senses, an opponent roams towards the nearest live fighter
// until it has it in sight, instead of wandering where it may never meet it.
TEST_F(FightFixture, AnArmedOpponentWithNobodyInSightRoamsTowardsTheNearestFighter) {
    Keep({"Player", "Opponent1"});
    Arm("Opponent1");
    Place("Player", {-11, 1.5f, 0});
    Place("Opponent1", {11, 26, 0});
    Fighter("Player")->GetComponent<HealthHandler>()->INDESTRUCTABLE = true;
    Start();
    auto* ai = Fighter("Opponent1")->GetComponent<AIInputHandler>();
    Run(0.2f);
    ASSERT_TRUE(ai->randomRoaming);
    bool attacked = false;
    for (int i = 0; i < 10 * 60 && !attacked; ++i) {
        world.Step(kFrame);
        attacked = ai->attacking;
    }
    EXPECT_TRUE(attacked) << "still roaming at " << PelvisOf("Opponent1")->position().x << ", "
                          << PelvisOf("Opponent1")->position().y;
}

}  // namespace
}  // namespace game::testing
