// Fixed object arguments of response calls: weak, looked up at each call, and pointed into
// the copy when their hierarchy is instantiated.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/response_list.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"

namespace sk::responsetest {

class Receiver : public Component {
    SK_OBJECT(Receiver, Component)
public:
    // Reads through the pointer, as real operations do: a dangling one is a use after free.
    void Take(Transform* t) { taken.push_back(t ? t->gameObject()->name() + "@" + std::to_string(t->position().x) : "none"); }
    void Note(int v) { taken.push_back(std::to_string(v)); }
    std::vector<std::string> taken;
};

class Relay : public Component {
    SK_OBJECT(Relay, Component)
public:
    ResponseList<> onPing;
};

SK_REFLECT(Receiver) { SK_METHODS(Take, Note); }
SK_REFLECT(Relay) { SK_FIELDS(onPing); }

namespace {

struct Rig {
    World world;
    GameObject* root = world.CreateGameObject("Root");
    GameObject* marker = world.CreateGameObject("Marker", root->transform());
    Receiver* receiver = root->AddComponent<Receiver>();
    Relay* relay = root->AddComponent<Relay>();
    Rig() { marker->transform()->setLocalPosition({1, 0, 0}); }
};

TEST(ResponseFixedObjects, ADestroyedFixedArgumentSkipsTheCallWithAWarning) {
    Rig r;
    GameObject* other = r.world.CreateGameObject("Other");
    ASSERT_TRUE(r.relay->onPing.AddCall(r.receiver, "Take", other->transform()));
    ASSERT_TRUE(r.relay->onPing.AddCall(r.receiver, "Note", 7));
    ASSERT_TRUE(r.relay->onPing.AddCall(r.receiver, "Take", static_cast<Transform*>(nullptr)));
    r.relay->onPing.Invoke();
    EXPECT_EQ(r.receiver->taken, (std::vector<std::string>{"Other@0.000000", "7", "none"}));

    // Copied, so the list carries its holder's name; then its fixed object goes away.
    GameObject* copy = r.world.Instantiate(r.root);
    copy->setName("Copy");
    auto* copied = copy->GetComponent<Receiver>();
    r.world.Destroy(other);
    r.world.Step(1.0f / 60);
    LogCapture log;
    r.receiver->taken.clear();
    copy->GetComponent<Relay>()->onPing.Invoke();
    EXPECT_EQ(copied->taken, (std::vector<std::string>{"7", "none"}))
        << "the destroyed argument's call is skipped, the others run";
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Copy: Relay.onPing: the call Take(Transform) on \"Copy\" is skipped"))
        << log.lines().size() << " lines logged";
    r.relay->onPing.Invoke();
    EXPECT_EQ(r.receiver->taken, (std::vector<std::string>{"7", "none"}));
}

TEST(ResponseFixedObjects, InstantiatePointsFixedObjectsIntoTheCopy) {
    Rig r;
    ASSERT_TRUE(r.relay->onPing.AddCall(r.receiver, "Take", r.marker->transform()));
    GameObject* copy = r.world.Instantiate(r.root, Vector3(10, 0, 0), Quaternion(1, 0, 0, 0));
    r.world.Destroy(r.root);  // the original and its marker go
    r.world.Step(1.0f / 60);
    copy->GetComponent<Relay>()->onPing.Invoke();
    EXPECT_EQ(copy->GetComponent<Receiver>()->taken, (std::vector<std::string>{"Marker@11.000000"}));
}

TEST(ResponseFixedObjects, AnArgumentOfAnotherTypeIsRefused) {
    Rig r;
    LogCapture log;
    EXPECT_FALSE(r.relay->onPing.AddCall(r.receiver, "Take", r.root));
    EXPECT_TRUE(log.Contains("the argument is not a Transform"));
    EXPECT_TRUE(r.relay->onPing.empty());
}

}  // namespace
}  // namespace sk::responsetest
