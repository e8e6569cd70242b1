// Contact and trigger callbacks: sequences, data, order, and destruction inside callbacks.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/reflection.h"
#include "engine/core/type_builder.h"
#include "tests/engine/physics/physics_fixture.h"

namespace sk::testing {
namespace {


std::vector<std::string> Only(const std::vector<std::string>& log, const std::string& prefix) {
    std::vector<std::string> out;
    std::string last;
    for (auto& line : log)
        if (line.rfind(prefix, 0) == 0 && line != last) out.push_back(last = line);  // collapse repeats
    return out;
}

TEST(Contacts, OnlyTheHooksAComponentTypeOverridesAreCalled) {
    struct Case {
        const TypeInfo& type;
        uint8_t hooks;
    };
    const uint8_t all = kCollisionEnterHook | kCollisionStayHook | kCollisionExitHook | kTriggerEnterHook |
                        kTriggerStayHook | kTriggerExitHook;
    for (const Case& c : {Case{ContactLog::StaticType(), all}, Case{EnterLog::StaticType(), kTriggerEnterHook},
                          Case{EnterAndStayLog::StaticType(), kTriggerEnterHook | kTriggerStayHook},
                          Case{StayViaBaseLog::StaticType(), kTriggerEnterHook | kTriggerStayHook},
                          Case{Rigidbody::StaticType(), 0}, Case{Component::StaticType(), 0}}) {
        SCOPED_TRACE(c.type.name);
        EXPECT_EQ(c.type.contactHooks, c.hooks);
    }
    // A trigger whose object has only non-listeners beside one listener still reaches it, with
    // its stays counted once per step.
    World w;
    GameObject* zone = MakeBox(w, "Zone", {0, 0, 0}, {2, 2, 2});
    zone->GetComponent<BoxCollider>()->setIsTrigger(true);
    zone->AddComponent<EnterLog>();
    auto* listener = zone->AddComponent<StayViaBaseLog>();
    GameObject* ball = MakeSphere(w, "Ball", {0, 0, 0}, 0.3f, true);
    ball->GetComponent<Rigidbody>()->setUseGravity(false);
    auto* ballLog = ball->AddComponent<EnterLog>();
    for (int i = 0; i < 5; ++i) w.Step(kStep);
    EXPECT_EQ(listener->enters, 1);
    EXPECT_EQ(listener->stays, 4);
    EXPECT_EQ(zone->GetComponent<EnterLog>()->enters, 1);
    EXPECT_EQ(ballLog->enters, 1);
}

// Acts on a trigger stay only every third step, and says so beforehand.
class EveryThirdStepStay : public Component {
    SK_OBJECT(EveryThirdStepStay, Component)
public:
    int asked = 0, stays = 0, unwanted = 0;
    bool WantsTriggerStay() const override { return PhysicsWorld::Of(world()).steps() % 3 == 0; }
    void OnTriggerStay(Collider*) override {
        ++stays;
        if (!WantsTriggerStay()) ++unwanted;
    }
};
SK_REFLECT(EveryThirdStepStay) {}

TEST(Contacts, StaysReachOnlyListenersThatWantThemAndComponentsAddedLaterHearThem) {
    World w;
    GameObject* zone = MakeBox(w, "Zone", {0, 0, 0}, {2, 2, 2});
    zone->GetComponent<BoxCollider>()->setIsTrigger(true);
    auto* picky = zone->AddComponent<EveryThirdStepStay>();
    GameObject* ball = MakeSphere(w, "Ball", {0, 0, 0}, 0.3f, true);
    ball->GetComponent<Rigidbody>()->setUseGravity(false);
    auto* eager = ball->AddComponent<EnterAndStayLog>();
    for (int i = 0; i < 10; ++i) w.Step(kStep);
    // Steps 2..10 have stays (the first one enters); of those 3, 6 and 9 are wanted.
    EXPECT_EQ(picky->stays, 3);
    EXPECT_EQ(picky->unwanted, 0);
    EXPECT_EQ(eager->stays, 9);  // the other side is not held back by the picky one
    // A listener added to a pair already going on hears its next stay, and a later exit.
    std::vector<std::string> log;
    auto* late = zone->AddComponent<ContactLog>();
    late->log = &log;
    w.Step(kStep);
    ball->transform()->setPosition({5, 0, 0});
    w.Step(kStep);
    EXPECT_EQ(log, (std::vector<std::string>{"Zone:TriggerStay:Ball", "Zone:TriggerExit:Ball"}));
    EXPECT_EQ(picky->stays, 3);  // step 11 went to the new listener alone
    EXPECT_EQ(picky->unwanted, 0);
}

TEST(Contacts, CollisionEnterStayExitWithContactData) {
    World w;
    std::vector<std::string> log;
    GameObject* floor = MakeBox(w, "Floor", {0, -0.5f, 0}, {20, 1, 20});
    floor->AddComponent<ContactLog>()->log = &log;
    GameObject* ball = MakeSphere(w, "Ball", {0, 2, 0}, 0.5f, true);
    auto* ballLog = ball->AddComponent<ContactLog>();
    ballLog->log = &log;
    w.RunSeconds(1.5f, kStep);
    ASSERT_FALSE(ballLog->collisions.empty());
    const Collision& c = ballLog->collisions.front();
    EXPECT_EQ(c.gameObject, floor);
    EXPECT_EQ(c.rigidbody, nullptr);
    ASSERT_GT(c.contactCount(), 0);
    EXPECT_NEAR(c.contacts[0].normal.y, 1, 1e-3f);  // from the floor towards the ball
    EXPECT_NEAR(c.contacts[0].point.y, 0, 0.02f);
    // Fell 1.5 m: about 5.4 m/s, the floor's velocity minus the ball's points up.
    EXPECT_NEAR(c.relativeVelocity.y, std::sqrt(2 * 9.81f * 1.5f), 0.4f);
    EXPECT_GT(c.impulse.y, 0);

    ball->transform()->setPosition({0, 5, 0});  // lift it off
    w.Step(kStep);
    w.Step(kStep);
    EXPECT_EQ(Only(log, "Ball:"), (std::vector<std::string>{"Ball:CollisionEnter:Floor", "Ball:CollisionStay:Floor",
                                                           "Ball:CollisionExit:Floor"}));
    EXPECT_EQ(Only(log, "Floor:"), (std::vector<std::string>{"Floor:CollisionEnter:Ball", "Floor:CollisionStay:Ball",
                                                            "Floor:CollisionExit:Ball"}));
}

TEST(Contacts, TriggerEnterStayExitAndBodyObjectAlsoHears) {
    World w;
    std::vector<std::string> log;
    GameObject* zone = MakeBox(w, "Zone", {0, 0, 0}, {2, 2, 2});
    zone->GetComponent<BoxCollider>()->setIsTrigger(true);
    zone->AddComponent<ContactLog>()->log = &log;
    // A body whose collider sits on a child: both the child and the body's object hear it.
    GameObject* body = w.CreateGameObject("Body");
    body->transform()->setPosition({-3, 0, 0});
    auto* rb = body->AddComponent<Rigidbody>();
    rb->setUseGravity(false);
    body->AddComponent<ContactLog>()->log = &log;
    GameObject* part = w.CreateGameObject("Part", body->transform());
    part->AddComponent<SphereCollider>()->setRadius(0.25f);
    part->AddComponent<ContactLog>()->log = &log;
    rb->setVelocity({5, 0, 0});
    w.RunSeconds(1.6f, kStep);
    const std::vector<std::string> expected{"Zone:TriggerEnter:Part", "Zone:TriggerStay:Part",
                                            "Zone:TriggerExit:Part"};
    EXPECT_EQ(Only(log, "Zone:"), expected);
    EXPECT_EQ(Only(log, "Part:"), (std::vector<std::string>{"Part:TriggerEnter:Zone", "Part:TriggerStay:Zone",
                                                           "Part:TriggerExit:Zone"}));
    EXPECT_EQ(Only(log, "Body:"), (std::vector<std::string>{"Body:TriggerEnter:Zone", "Body:TriggerStay:Zone",
                                                           "Body:TriggerExit:Zone"}));
    EXPECT_EQ(std::count(log.begin(), log.end(), "Zone:TriggerEnter:Part"), 1);
    // Enter comes before the first stay within a step, and each pair reports once per step.
    const auto stays = std::count(log.begin(), log.end(), "Zone:TriggerStay:Part");
    EXPECT_GT(stays, 5);
}

TEST(Contacts, BodyDestroyedInsideATriggerIsHeardLeavingButHearsNothing) {
    World w;
    std::vector<std::string> log;
    ContactLog::lateCalls = 0;
    GameObject* zone = MakeBox(w, "Zone", {0, 0, 0}, {4, 4, 4});
    zone->GetComponent<BoxCollider>()->setIsTrigger(true);
    zone->AddComponent<ContactLog>()->log = &log;
    GameObject* a = MakeSphere(w, "A", {0, 0, 0}, 0.3f, true);
    GameObject* b = MakeSphere(w, "B", {1, 0, 0}, 0.3f, true);
    for (GameObject* o : {a, b}) {
        o->GetComponent<Rigidbody>()->setUseGravity(false);
        o->AddComponent<ContactLog>()->log = &log;
    }
    w.RunFrames(3, kStep);
    w.Destroy(a);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 3, 0}, {0, -1, 0}, hit, 10, LayerMask::Everything(),
                                  QueryTriggerInteraction::Ignore));  // gone from queries at once
    log.clear();
    w.RunFrames(3, kStep);
    EXPECT_EQ(ContactLog::lateCalls, 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Zone:TriggerExit:A"), 1);
    for (auto& line : log) {
        if (line != "Zone:TriggerExit:A") {
            EXPECT_EQ(line.find("A"), std::string::npos) << line;
        }
    }
    EXPECT_NE(std::find(log.begin(), log.end(), "Zone:TriggerStay:B"), log.end());  // the other stays on
}

// Every way a collider can leave a touching pair: the partner that stays hears one exit, the
// one that left hears nothing more, and no exit is heard inside the call that made it leave.
TEST(Contacts, LeavingColliderGivesThePartnerThatStaysOneExit) {
    struct Case {
        const char* name;
        bool zoneLeaves;  // else the body inside it leaves
        void (*leave)(World&, GameObject*);
    };
    const Case cases[] = {
        {"destroy object", false, [](World& w, GameObject* o) { w.Destroy(o); }},
        {"destroy collider", false,
         [](World& w, GameObject* o) { w.Destroy(o->GetComponentInChildren<Collider>()); }},
        {"disable collider", false,
         [](World&, GameObject* o) { o->GetComponentInChildren<Collider>()->setEnabled(false); }},
        {"deactivate object", false, [](World&, GameObject* o) { o->SetActive(false); }},
        {"deactivate collider's child", false,
         [](World&, GameObject* o) { o->transform()->GetChild(0)->gameObject()->SetActive(false); }},
        {"destroy zone", true, [](World& w, GameObject* o) { w.Destroy(o); }},
        {"disable zone", true,
         [](World&, GameObject* o) { o->GetComponent<Collider>()->setEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        std::vector<std::string> log;
        ContactLog::lateCalls = 0;
        GameObject* zone = MakeBox(w, "Zone", {0, 0, 0}, {4, 4, 4});
        zone->GetComponent<BoxCollider>()->setIsTrigger(true);
        zone->AddComponent<ContactLog>()->log = &log;
        // The collider sits on a child of the body, so both objects hear.
        GameObject* body = w.CreateGameObject("Body");
        body->AddComponent<Rigidbody>()->setUseGravity(false);
        body->AddComponent<ContactLog>()->log = &log;
        GameObject* part = w.CreateGameObject("Part", body->transform());
        part->AddComponent<SphereCollider>()->setRadius(0.3f);
        part->AddComponent<ContactLog>()->log = &log;
        w.RunFrames(3, kStep);
        ASSERT_EQ(std::count(log.begin(), log.end(), "Zone:TriggerEnter:Part"), 1);
        log.clear();
        c.leave(w, c.zoneLeaves ? zone : body);
        EXPECT_TRUE(log.empty()) << log.front();
        w.RunFrames(3, kStep);
        EXPECT_EQ(ContactLog::lateCalls, 0);
        const std::vector<std::string> expected =
            c.zoneLeaves ? std::vector<std::string>{"Part:TriggerExit:Zone", "Body:TriggerExit:Zone"}
                         : std::vector<std::string>{"Zone:TriggerExit:Part"};
        EXPECT_EQ(log, expected);
    }
}

TEST(Contacts, DestroyedFloorGivesTheBallACollisionExit) {
    World w;
    std::vector<std::string> log;
    GameObject* floor = MakeBox(w, "Floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* ball = MakeSphere(w, "Ball", {0, 0.5f, 0}, 0.5f, true);
    auto* ballLog = ball->AddComponent<ContactLog>();
    ballLog->log = &log;
    w.RunFrames(5, kStep);
    ASSERT_NE(std::find(log.begin(), log.end(), "Ball:CollisionStay:Floor"), log.end());
    log.clear();
    w.Destroy(floor);
    w.Step(kStep);  // heard before the floor is freed: the log line reads its name
    EXPECT_EQ(log, (std::vector<std::string>{"Ball:CollisionExit:Floor"}));
    ASSERT_EQ(ballLog->exits.size(), 1u);
    EXPECT_EQ(ballLog->exits[0].gameObject, floor);
    EXPECT_EQ(ballLog->exits[0].rigidbody, nullptr);
    EXPECT_EQ(ballLog->exits[0].contactCount(), 0);
}

TEST(Contacts, ResizeCarriesOnComebackReentersPartnersLeavingTogetherHearNothing) {
    World w;
    std::vector<std::string> log;
    GameObject* zone = MakeBox(w, "Zone", {0, 0, 0}, {4, 4, 4});
    zone->GetComponent<BoxCollider>()->setIsTrigger(true);
    zone->AddComponent<ContactLog>()->log = &log;
    GameObject* a = MakeSphere(w, "A", {0, 0, 0}, 0.3f, true);
    GameObject* b = MakeSphere(w, "B", {1, 0, 0}, 0.3f, true);
    for (GameObject* o : {a, b}) {
        o->GetComponent<Rigidbody>()->setUseGravity(false);
        o->AddComponent<ContactLog>()->log = &log;
    }
    w.RunFrames(3, kStep);
    // A new size rebuilds the collider: its contacts carry on, no exit and no second enter.
    log.clear();
    auto* bCollider = b->GetComponent<SphereCollider>();
    bCollider->setRadius(0.4f);
    w.Step(kStep);
    EXPECT_EQ(Only(log, "Zone:"), (std::vector<std::string>{"Zone:TriggerStay:A", "Zone:TriggerStay:B"}));
    // Off and on again within one frame: an exit, then a fresh enter.
    log.clear();
    bCollider->setEnabled(false);
    bCollider->setEnabled(true);
    w.Step(kStep);
    EXPECT_EQ(Only(log, "Zone:"), (std::vector<std::string>{"Zone:TriggerExit:B", "Zone:TriggerStay:A",
                                                           "Zone:TriggerEnter:B"}));
    // The zone and A go in the same frame: neither hears of the other; B hears the zone leave.
    log.clear();
    w.Destroy(zone);
    w.Destroy(a);
    w.RunFrames(2, kStep);
    EXPECT_EQ(log, (std::vector<std::string>{"B:TriggerExit:Zone"}));
}

TEST(Contacts, CallbacksMayDestroyAndCreateObjects) {
    World w;
    std::vector<std::string> log;
    GameObject* zone = MakeBox(w, "Zone", {0, 0, 0}, {2, 2, 2});
    zone->GetComponent<BoxCollider>()->setIsTrigger(true);
    auto* zl = zone->AddComponent<ContactLog>();
    zl->log = &log;
    zl->destroyOtherOnTriggerEnter = true;
    std::vector<Ref<GameObject>> balls;
    for (int i = 0; i < 5; ++i) {
        GameObject* b = MakeSphere(w, "Ball" + std::to_string(i), {-0.5f + 0.25f * i, 0, 0}, 0.1f, true);
        b->AddComponent<ContactLog>()->log = &log;
        balls.emplace_back(b);
    }
    w.RunFrames(3, kStep);
    for (auto& b : balls) EXPECT_FALSE(b) << "destroyed by the trigger";
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](auto& l) { return l.rfind("Zone:TriggerEnter", 0) == 0; }), 5);
    // Pairs report in the order of their instance ids: the zone (older) hears first, Ball0 first.
    EXPECT_EQ(log.front(), "Zone:TriggerEnter:Ball0");
}

TEST(Contacts, DisabledColliderStopsTouchingAndReturns) {
    World w;
    MakeBox(w, "Floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* ball = MakeSphere(w, "Ball", {0, 0.5f, 0}, 0.5f, true);
    w.RunFrames(5, kStep);
    auto* floorCollider = w.Find("Floor")->GetComponent<BoxCollider>();
    floorCollider->setEnabled(false);
    w.RunSeconds(0.5f, kStep);
    EXPECT_LT(ball->transform()->position().y, -0.5f);
    floorCollider->setEnabled(true);
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({5, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, floorCollider);
}

// Layers that do not collide make no pair at all, so a layer or matrix change between steps
// must still let a pair that was ruled out start, even with nothing moving (a sleeping body
// is never offered to the broadphase again), for a trigger and for a solid box alike.
TEST(Contacts, LayerChangeStartsAndEndsPairsWithNothingMoving) {
    enum class Change { ObjectLayer, Matrix };
    struct Case {
        Change change;
        bool trigger;
        const char* name;
    };
    const Case cases[] = {{Change::ObjectLayer, true, "trigger, object layer"},
                          {Change::Matrix, true, "trigger, matrix"},
                          {Change::ObjectLayer, false, "solid, object layer"},
                          {Change::Matrix, false, "solid, matrix"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        World w;
        w.layers().setName(8, "Sense");
        w.layers().setName(9, "Limb");
        for (int l = 0; l < LayerTable::kCount; ++l)
            w.layers().setCollides(8, l, l == 9 && k.change == Change::ObjectLayer);
        std::vector<std::string> log;
        // A kinematic volume (as a fighter carries) and a ball at rest inside it.
        GameObject* zone = w.CreateGameObject("Zone");
        zone->setLayer(8);
        zone->AddComponent<Rigidbody>()->setIsKinematic(true);
        auto* box = zone->AddComponent<BoxCollider>();
        box->setSize({4, 4, 4});
        box->setIsTrigger(k.trigger);
        zone->AddComponent<ContactLog>()->log = &log;
        GameObject* ball = w.CreateGameObject("Ball");
        ball->setLayer(k.change == Change::ObjectLayer ? 0 : 9);
        ball->transform()->setPosition({0.5f, 0, 0});
        ball->AddComponent<Rigidbody>()->setUseGravity(false);
        ball->AddComponent<SphereCollider>()->setRadius(0.3f);
        w.RunSeconds(3, kStep);  // long enough for the ball to fall asleep
        EXPECT_TRUE(log.empty());

        if (k.change == Change::ObjectLayer) ball->setLayer(9);
        else w.layers().setCollides(8, 9, true);
        w.RunFrames(3, kStep);
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.front(), k.trigger ? "Zone:TriggerEnter:Ball" : "Zone:CollisionEnter:Ball");
        if (!k.trigger) continue;  // the box pushes the ball out
        EXPECT_EQ(Only(log, "Zone:"), (std::vector<std::string>{"Zone:TriggerEnter:Ball", "Zone:TriggerStay:Ball"}));

        log.clear();
        if (k.change == Change::ObjectLayer) ball->setLayer(0);
        else w.layers().setCollides(8, 9, false);
        w.RunFrames(3, kStep);
        EXPECT_EQ(log, (std::vector<std::string>{"Zone:TriggerExit:Ball"}));
        EXPECT_NEAR(ball->transform()->position().x, 0.5f, 1e-4f);
    }
}

// Where a trigger's edge is: a small ball inside, straddling, within touching distance (2 cm),
// and just clear of a turned box and of a sphere, along a face and off a corner.
TEST(Contacts, TriggerEdgesAreExactForTurnedBoxesAndSpheres) {
    struct Case {
        bool box;
        Vector3 local;  // the ball's centre in the trigger's own frame
        bool enters;
    };
    // Box: half extents 2 x 1 x 1; sphere: radius 2; ball: radius 0.25.
    const Case cases[] = {
        {true, {0, 0, 0}, true},          {true, {2.1f, 0, 0}, true},     {true, {2.26f, 0, 0}, true},
        {true, {2.3f, 0, 0}, false},      {true, {0, 1.3f, 0.5f}, false}, {true, {2.15f, 1.15f, 0}, true},
        {true, {2.2f, 1.2f, 0}, false},   {false, {0, 0, 0}, true},       {false, {2.2f, 0, 0}, true},
        {false, {0, 2.26f, 0}, true},     {false, {0, 0, 2.3f}, false},   {false, {1.6f, 1.6f, 0}, true},
        {false, {1.65f, 1.65f, 0}, false}};
    const Quaternion turn = QuaternionFromEuler({0, 0, 30});
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.box ? "box " : "sphere ") + std::to_string(k.local.x) + " " +
                     std::to_string(k.local.y) + " " + std::to_string(k.local.z));
        World w;
        std::vector<std::string> log;
        GameObject* zone = w.CreateGameObject("Zone");
        zone->transform()->setPosition({1, 2, 0});
        zone->transform()->setRotation(turn);
        if (k.box) {
            auto* box = zone->AddComponent<BoxCollider>();
            box->setSize({4, 2, 2});
            box->setIsTrigger(true);
        } else {
            auto* sphere = zone->AddComponent<SphereCollider>();
            sphere->setRadius(2);
            sphere->setIsTrigger(true);
        }
        zone->AddComponent<ContactLog>()->log = &log;
        GameObject* ball = w.CreateGameObject("Ball");
        ball->transform()->setPosition(Vector3(1, 2, 0) + turn * k.local);
        ball->AddComponent<Rigidbody>()->setIsKinematic(true);
        ball->AddComponent<SphereCollider>()->setRadius(0.25f);
        w.RunFrames(2, kStep);
        EXPECT_EQ(std::count(log.begin(), log.end(), "Zone:TriggerEnter:Ball"), k.enters ? 1 : 0);
    }
}

}  // namespace
}  // namespace sk::testing
