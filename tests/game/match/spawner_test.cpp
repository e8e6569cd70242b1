/*
 * Checks how a round's opponents are placed, coloured and graded by slot, and how triggers,
 * timers, activators and object pools respond. The spawning tests share one order: the fixture
 * draws a roster and builds inactive templates, the test makes an arena and then a spawner, and
 * simulated time carries the world past the 0.04 s wait before results are read. The roster, the
 * onboarding value and the templates are shared by the fixture and each spawner it makes, so a
 * test changes them before making the spawner that should see them. The tool tests build their own
 * objects and count responses through a small recording component.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/type_builder.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "game/combat/abilities_reader.h"
#include "game/core/curve_reader.h"
#include "game/match/activator_action.h"
#include "game/match/enemy_knockout_material_assign_handler.h"
#include "game/match/enemy_spawner.h"
#include "game/match/object_pooler.h"
#include "game/match/timer_action.h"
#include "game/match/trigger_action.h"
#include "tests/game/match/match_fixture.h"

namespace game {

// Records the calls responses make.
class Calls : public sk::Component {
    SK_OBJECT(Calls, sk::Component)
public:
    int count = 0;
    void Hit() { ++count; }
};

// Responses are bound by the string "Hit" in AddCall, so the method is registered under that name
// here. Renaming one without the other would break the binding.
SK_REFLECT(Calls) { SK_METHODS(Hit); }

namespace {

class Spawning : public testing::MatchWorld {
protected:
    // Onboarding starts at 1, so a spawner sends an ordinary round unless a test sets it to 0
    // first. The roster is drawn here because the tests compare opponents with its round slots.
    Spawning() {
        onboarding = MakeInt("Onboarding", 1);
        knockout->ResetMyData();
        knockout->Chose12RandomEnemies();
        // Two templates: a body with a suit renderer and the identity handler.
        enemy = MakeEnemyTemplate("Enemy");
        onboardingEnemy = MakeEnemyTemplate("EnemyOnboarding");
    }

    // The renderer sits on a child while the identity handler sits on the root, so the handler is
    // given the renderer explicitly through its list. Tests read that same renderer back as entry
    // 0 of a copy's list.
    sk::GameObject* MakeEnemyTemplate(const char* name) {
        sk::World::WakeBatch batch(*world);
        sk::GameObject* t = world->CreateGameObject(name);
        sk::GameObject* chest = world->CreateGameObject("Chest", t->transform());
        auto* renderer = chest->AddComponent<sk::MeshRenderer>();
        auto* identity = t->AddComponent<EnemyKnockoutMaterialAssignHandler>();
        identity->knockout = knockout;
        identity->myMeshrenderers.emplace_back(renderer);
        t->SetActive(false);  // a stand-in template: copies are made active below
        return t;
    }

    // Point i stands at (3i, i, 0), for example point 2 at (6, 2, 0). No two points share a
    // position, so a position is enough to tell which point a fighter was given.
    void MakeArena(int points) {
        sk::World::WakeBatch batch(*world);
        sk::GameObject* arena = world->CreateGameObject("TestArena");
        for (int i = 0; i < points; ++i) {
            sk::GameObject* p = world->CreateGameObject("SpawnPoint" + std::to_string(i), arena->transform());
            p->setTag("SpawnPoint");
            p->transform()->setPosition({static_cast<float>(i * 3), static_cast<float>(i), 0});
        }
    }

    // Call it after MakeArena, as the tests here do. Each call makes a new player and overwrites
    // the player field, while an earlier spawner and its player stay in the world.
    EnemySpawner* MakeSpawner() {
        sk::World::WakeBatch batch(*world);
        player = world->CreateGameObject("Player");
        auto* s = world->CreateGameObject("Spawner")->AddComponent<EnemySpawner>();
        s->knockOut = knockout;
        s->aiEnemy = enemy;
        s->aiEnemyOnboarding = onboardingEnemy;
        s->player = player;
        s->onboarding = onboarding;
        return s;
    }

    // Opponents standing on the same point collapse into one entry, so a size below the number
    // spawned means points were shared. Leaving z out loses nothing, since the arena's points all
    // have z 0.
    std::set<std::pair<float, float>> Positions(const EnemySpawner& s) const {
        std::set<std::pair<float, float>> out;
        for (auto& e : s.spawned()) out.insert({e->transform()->position().x, e->transform()->position().y});
        return out;
    }

    IntValue* onboarding;
    sk::GameObject* enemy;
    sk::GameObject* onboardingEnemy;
    // Null until MakeSpawner runs, so a test must not read the player's position before that.
    sk::GameObject* player = nullptr;
};

TEST_F(Spawning, ARoundPutsThreeColouredOpponentsOnPointsOfTheirOwn) {
    MakeArena(6);
    EnemySpawner* spawner = MakeSpawner();
    world->RunFrames(1);
    EXPECT_TRUE(spawner->spawned().empty()) << "opponents wait 0.04 s";
    world->RunSeconds(0.1f);
    ASSERT_EQ(spawner->spawned().size(), 3u);
    auto taken = Positions(*spawner);
    EXPECT_EQ(taken.size(), 3u);
    // The player occupies a point too, and no opponent may be given that one.
    EXPECT_EQ(taken.count({player->transform()->position().x, player->transform()->position().y}), 0u);
    for (size_t k = 0; k < 3; ++k) {
        auto* identity = spawner->spawned()[k]->GetComponent<EnemyKnockoutMaterialAssignHandler>();
        ASSERT_NE(identity, nullptr);
        // The order of spawned() is the slot order: entry k must carry slot number k and the
        // identity in the roster's round slot k.
        EXPECT_EQ(identity->firstOrSecond, static_cast<int>(k));
        EXPECT_EQ(identity->myId, knockout->roundEnemies[k].myId);
        // Pointers are compared, so the renderer must hold the roster's own material for that
        // identity and not a lookalike copy.
        EXPECT_EQ(identity->myMeshrenderers[0]->sharedMaterial.get(), knockout->MaterialOf(identity->myId));
        // Turned round to face into the arena.
        EXPECT_NEAR(std::abs(sk::EulerFromQuaternion(spawner->spawned()[k]->transform()->rotation()).y - 180), 0, 0.01);
    }
}

// The difficulty ramp: each opponent's reader takes the slot the spawner gave it, so with a
// run of victories the second and third opponents are stronger than the first.
TEST_F(Spawning, OpponentsOfARoundGrowStrongerBySlotWithTheRunOfVictories) {
    MakeArena(6);
    auto* damageLevel = MakeInt("DamageLevel", 4);
    auto* healthLevel = MakeInt("HealthLevel", 2);
    auto* victories = MakeInt("VictoriesInARow", 3);
    auto* damage = world->assets().Create<CurveReader>("OpponentDamageReader");
    auto* health = world->assets().Create<CurveReader>("OpponentHealthReader");
    damage->level = damageLevel;
    health->level = healthLevel;
    {
        // The reader goes onto the template before the spawner exists, so each opponent copied
        // from it brings a reader wired to the same level and victory values.
        sk::World::WakeBatch batch(*world);
        auto* reader = enemy->AddComponent<aiAbilityReader>();
        reader->Damage = damage;
        reader->Health = health;
        reader->currentVictories = victories;
    }
    EnemySpawner* spawner = MakeSpawner();
    world->RunSeconds(0.1f);
    ASSERT_EQ(spawner->spawned().size(), 3u);
    for (auto& e : spawner->spawned()) e->SetActive(true);  // copies of the stand-in template
    world->RunFrames(1);                                    // the readers start
    // With base levels 4 and 2 and three victories, slot 0 stays at the base, slot 1 gets 4 + 3 =
    // 7 and 2 + 3 = 5, and slot 2 gets the raised damage 7 but the base health 2.
    const std::pair<int, int> want[] = {{4, 2}, {7, 5}, {7, 2}};  // damage and health levels by slot
    for (size_t k = 0; k < 3; ++k) {
        auto* reader = spawner->spawned()[k]->GetComponent<aiAbilityReader>();
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->difficultyLevelDmg(), want[k].first) << "slot " << k;
        EXPECT_EQ(reader->difficultyLevelHP(), want[k].second) << "slot " << k;
    }
}

TEST_F(Spawning, OnboardingSendsOneOpponentOnlyWhenAskedAndOnlyOnce) {
    MakeArena(6);
    // Set before the spawner is made, so that no ordinary round is sent: 0.2 s is well past the
    // usual wait and still nobody may appear.
    onboarding->Value = 0;
    EnemySpawner* spawner = MakeSpawner();
    world->RunSeconds(0.2f);
    EXPECT_TRUE(spawner->spawned().empty());
    spawner->SpawnOnboarding();
    spawner->SpawnOnboarding();
    ASSERT_EQ(spawner->spawned().size(), 1u);
    EXPECT_EQ(spawner->spawned()[0]->name(), "EnemyOnboarding");

    onboarding->Value = 1;
    EnemySpawner* later = MakeSpawner();
    world->RunSeconds(0.2f);
    // Counted after the ordinary round has had time to arrive, so any later growth could come only
    // from the onboarding request, which must be ignored once the value is 1.
    const size_t before = later->spawned().size();
    later->SpawnOnboarding();
    EXPECT_EQ(later->spawned().size(), before);
}

TEST_F(Spawning, WhenPointsRunOutOpponentsShareTheOnesGivenToOpponents) {
    MakeArena(3);  // the player and two opponents
    EnemySpawner* spawner = MakeSpawner();
    // Capturing starts before time runs, because the points already run out in the first round:
    // three opponents have two points between them.
    sk::LogCapture log;
    world->RunSeconds(0.1f);
    // A second round of three brings the total to six on the same two points. The player's point
    // must stay unshared even then.
    spawner->OnEnemyReadyToInstantiate();
    ASSERT_EQ(spawner->spawned().size(), 6u);
    const sk::Vector3 playerAt = player->transform()->position();
    for (auto& e : spawner->spawned()) EXPECT_NE(e->transform()->position(), playerAt);
    EXPECT_EQ(Positions(*spawner).size(), 2u);
    EXPECT_TRUE(log.Contains(sk::LogLevel::Warning, "TestArena has run out of spawn points"));
}

TEST_F(Spawning, AnEmptyRosterSlotLeavesTheTemplatesSuit) {
    // Empties the roster the fixture drew, so slot 0 has no entry to take an identity from.
    knockout->ResetMyData();
    sk::GameObject* copy = world->Instantiate(enemy);
    copy->SetActive(true);
    auto* identity = copy->GetComponent<EnemyKnockoutMaterialAssignHandler>();
    identity->SetEnemy(0);
    EXPECT_EQ(identity->myId, -1);
    // The template's renderer was never given a material, so null here means the handler left it
    // untouched.
    EXPECT_EQ(identity->myMeshrenderers[0]->sharedMaterial.get(), nullptr);
}

class ArenaTools : public testing::MatchWorld {};

TEST_F(ArenaTools, ATriggerFiresOnceForThePlayersSolidBodyOnly) {
    struct Case {
        const char* what;
        bool player, inMask, trigger;
        int fires;
    } cases[] = {
        {"the player's body", true, true, false, 1},
        {"an opponent", false, true, false, 0},
        {"a layer outside the mask", true, false, false, 0},
        {"the player's own trigger volume", true, true, true, 0},
    };
    for (const Case& c : cases) {
        sk::GameObject* volume;
        TriggerAction* action;
        Calls* calls;
        sk::Collider* collider;
        {
            sk::World::WakeBatch batch(*world);
            volume = world->CreateGameObject("Volume");
            action = volume->AddComponent<TriggerAction>();
            // The mask holds bit 8 alone, so a fighter on layer 8 is inside it and one on layer 9
            // is outside.
            action->detectionLayer.value = 1u << 8;
            calls = volume->AddComponent<Calls>();
            action->OnTriggerAction.AddCall(calls, "Hit");
            sk::GameObject* fighter = world->CreateGameObject("Fighter");
            fighter->setLayer(c.inMask ? 8 : 9);
            auto* target = fighter->AddComponent<testing::FakeTarget>();
            target->player = c.player;
            // The collider sits on a child while the target sits on the fighter above it, so the
            // action has to get from the part that entered to its owner.
            auto* part = world->CreateGameObject("Part", fighter->transform());
            auto* box = part->AddComponent<sk::BoxCollider>();
            box->setIsTrigger(c.trigger);
            collider = box;
        }
        world->RunFrames(1);
        action->OnTriggerEnter(collider);
        // The second entry shows the single shot: the player's body still counts 1 and not 2, and
        // the refused cases stay at 0.
        action->OnTriggerEnter(collider);
        EXPECT_EQ(calls->count, c.fires) << c.what;
        // A refused entry must not use up the trigger, so done() stays false for those cases.
        EXPECT_EQ(action->done(), c.fires > 0) << c.what;
    }
}

TEST_F(ArenaTools, TimersAndActivatorsRunTheirResponses) {
    TimerAction* timer;
    ActivatorAction* activator;
    Calls* calls;
    {
        sk::World::WakeBatch batch(*world);
        sk::GameObject* o = world->CreateGameObject("Tools");
        timer = o->AddComponent<TimerAction>();
        timer->timer = 0.5f;
        activator = o->AddComponent<ActivatorAction>();
        calls = o->AddComponent<Calls>();
        // Timer and activator feed the same counter, so the expected values add up: 0 at 0.4 s, 1
        // from the timer after 0.5 s, then 2 once the activator is called.
        timer->OnTimerAction.AddCall(calls, "Hit");
        activator->OnActivate.AddCall(calls, "Hit");
    }
    world->RunSeconds(0.4f);
    EXPECT_EQ(calls->count, 0);
    world->RunSeconds(0.2f);
    EXPECT_EQ(calls->count, 1);
    world->RunSeconds(2);
    EXPECT_EQ(calls->count, 1) << "a timer fires once";
    activator->ActivateMe();
    EXPECT_EQ(calls->count, 2);
}

TEST_F(ArenaTools, APoolHandsOutFreeObjectsInOrderThenEmptyOnes) {
    sk::GameObject* ball;
    ObjectPooler* pooler;
    {
        sk::World::WakeBatch batch(*world);
        ball = world->CreateGameObject("Ball");
        pooler = world->CreateGameObject("Pooler")->AddComponent<ObjectPooler>();
        // With this off, pool 1 is the one that fills. The two pools have different sizes, 5 and
        // 3, so filling the wrong one would show in the counts.
        pooler->useCUbe = false;
        pooler->poolObjects.resize(2);
        pooler->poolObjects[1].objectToPool = ball;
        pooler->poolObjects[1].maxCount = 5;
        pooler->poolObjects[0].objectToPool = ball;
        pooler->poolObjects[0].maxCount = 3;
    }
    world->RunFrames(1);
    EXPECT_TRUE(pooler->poolObjects[0].pooledObjects.empty()) << "only the chosen pool fills";
    ASSERT_EQ(pooler->poolObjects[1].pooledObjects.size(), 5u);
    sk::GameObject* holder = world->CreateGameObject("Holder");
    for (int i = 0; i < 5; ++i) {
        sk::GameObject* got = pooler->GetObjectFromPool(1);
        EXPECT_EQ(got, pooler->poolObjects[1].pooledObjects[i].get());
        // Waiting objects are parked at y = -100. The height is read before the object gets a
        // parent.
        EXPECT_EQ(got->transform()->position().y, -100);
        // Having a parent is what marks an object as taken. Without this line the pool would see
        // entry 0 as free again on the next request.
        got->transform()->SetParent(holder->transform());
    }
    // All five are taken by now, so the sixth request must yield a childless object that is not in
    // the pool's list, rather than null or one already in use.
    sk::GameObject* extra = pooler->GetObjectFromPool(1);
    EXPECT_EQ(extra->transform()->childCount(), 0);
    EXPECT_EQ(std::count_if(pooler->poolObjects[1].pooledObjects.begin(), pooler->poolObjects[1].pooledObjects.end(),
                            [&](auto& r) { return r.get() == extra; }),
              0);
    // Given back by detaching: the first free one again.
    pooler->poolObjects[1].pooledObjects[2]->transform()->SetParent(nullptr);
    // Entry 2 is the one pooled object without a parent, so the search must pass over the taken
    // entries 0 and 1 to reach it.
    EXPECT_EQ(pooler->GetObjectFromPool(1), pooler->poolObjects[1].pooledObjects[2].get());
}

}  // namespace
}  // namespace game
