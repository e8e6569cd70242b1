/*
 * Exercises a callback list through the lifetimes of its subscribers as well as its calls. A
 * callback added with an owner component is named by an id and goes when that owner is destroyed,
 * while one added alone returns a Connection whose end removes it. The tests invoke the list,
 * change it from outside or from inside a running callback, then compare a log of calls or a
 * running sum. Where an owner is destroyed, the world must be stepped before the callback stops,
 * because destruction finishes at the end of a frame.
 */
#include "engine/core/callback_list.h"

#include <gtest/gtest.h>

#include "engine/core/type_builder.h"
#include "tests/engine/core/probe.h"

namespace sk::coretest {
namespace {

using Callbacks = CoreTest;

TEST_F(Callbacks, RunOnceEachInTheOrderAddedWithTheArguments) {
    CallbackList<int, const std::string&> list;
    Lines calls;
    // The connections have to be stored: dropping one would unsubscribe its callback before
    // Invoke.
    std::vector<Connection> held;
    for (const char* name : {"a", "b", "c"})
        held.push_back(
            list.Add([&calls, name](int n, const std::string& s) { calls.push_back(name + std::to_string(n) + s); }));
    auto same = [&calls](int n, const std::string& s) { calls.push_back("d" + std::to_string(n) + s); };
    held.push_back(list.Add(same));
    held.push_back(list.Add(same));  // added twice, runs twice
    list.Invoke(1, "x");
    EXPECT_EQ(calls, (Lines{"a1x", "b1x", "c1x", "d1x", "d1x"}));
    EXPECT_EQ(list.Count(), 5u);
}

TEST_F(Callbacks, RemoveAndClear) {
    HookProbe* owner = MakeProbe("Owner");
    CallbackList<> list;
    Lines calls;
    const CallbackId a = list.Add(owner, [&] { calls.push_back("a"); });
    const CallbackId b = list.Add(owner, [&] { calls.push_back("b"); });
    Connection c = list.Add([&] { calls.push_back("c"); });
    EXPECT_NE(a, b);
    EXPECT_TRUE(list.Remove(b));
    EXPECT_FALSE(list.Remove(b));
    // 0 is the id that a refused Add returns, so it must match no callback.
    EXPECT_FALSE(list.Remove(0));
    list.Invoke();
    EXPECT_EQ(calls, (Lines{"a", "c"}));
    list.Clear();
    EXPECT_TRUE(list.Empty());
    list.Invoke();
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(Callbacks, ChangesDuringInvoke) {
    CallbackList<> list;
    Lines calls;
    // Declared ahead of the lambdas because these capture them by reference and use them while the
    // list is running.
    Connection first, self, later, last, added;
    first = list.Add([&] { calls.push_back("first"); });
    self = list.Add([&] {
        calls.push_back("removes itself and the next, adds one");
        // The callback unsubscribes itself and then goes on using its captures, so the list must
        // keep the running function alive until it returns.
        self.Disconnect();
        later.Disconnect();
        added = list.Add([&] { calls.push_back("added"); });
    });
    later = list.Add([&] { calls.push_back("later"); });
    last = list.Add([&] { calls.push_back("last"); });

    list.Invoke();
    EXPECT_EQ(calls, (Lines{"first", "removes itself and the next, adds one", "last"}))
        << "a removed callback is skipped and one added meanwhile waits for the next call";
    calls.clear();
    list.Invoke();
    EXPECT_EQ(calls, (Lines{"first", "last", "added"}));

    CallbackList<> clearing;
    calls.clear();
    Connection clears = clearing.Add([&] {
        calls.push_back("clears");
        // Clearing from inside a call also stops the callbacks that the same call had not reached
        // yet.
        clearing.Clear();
    });
    Connection never = clearing.Add([&] { calls.push_back("never"); });
    clearing.Invoke();
    EXPECT_EQ(calls, (Lines{"clears"}));

    CallbackList<int> nested;
    calls.clear();
    Connection nesting = nested.Add([&](int depth) {
        calls.push_back("depth " + std::to_string(depth));
        // The list is invoked again while its outer call is still running. The depth test ends the
        // recursion after one level.
        if (depth == 0) nested.Invoke(1);
    });
    nested.Invoke(0);
    EXPECT_EQ(calls, (Lines{"depth 0", "depth 1"}));
}

TEST_F(Callbacks, OwnerDestroyedIsSkippedAndDropped) {
    HookProbe* listener = MakeProbe("Listener");
    HookProbe* stays = MakeProbe("Stays");
    CallbackList<int> list;
    int heardByListener = 0, heardByStays = 0, heardByNobody = 0;
    list.Add(listener, [&](int v) { heardByListener += v; });
    list.Add(stays, [&](int v) { heardByStays += v; });
    Connection unowned = list.Add([&](int v) { heardByNobody += v; });
    list.Invoke(1);

    // Destroy here is a request that takes effect in Step. The listener therefore still hears 10,
    // for a sum of 1 + 10 = 11, and misses the 100 that follows.
    world.Destroy(listener->gameObject());
    list.Invoke(10);
    EXPECT_EQ(heardByListener, 11) << "alive until the end of the frame";
    world.Step(1.0f / 60);
    list.Invoke(100);
    EXPECT_EQ(heardByListener, 11);
    EXPECT_EQ(heardByStays, 111);
    EXPECT_EQ(heardByNobody, 111);
    EXPECT_EQ(list.Count(), 2u) << "the destroyed owner's callback was dropped";

    // A callback that destroys an owner of a later one: that one still runs this frame.
    list.Add(stays, [&](int) { world.Destroy(stays->gameObject()); });
    // Both callbacks owned by stays run, bringing its sum to 111 + 1000 = 1111. After the next
    // Step both are dropped, which leaves the unowned one and a count of 1.
    list.Invoke(1000);
    EXPECT_EQ(heardByStays, 1111);
    world.Step(1.0f / 60);
    list.Invoke(1);
    EXPECT_EQ(heardByStays, 1111);
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_FALSE(list.Empty());
}

// Listens through a Connection member, as a component may instead of passing itself as owner.
class ConnectedListener : public Component {
    SK_OBJECT(ConnectedListener, Component)
public:
    // The lambda holds a bare this pointer. That works because the connection is a member: it ends
    // with the component, so the callback cannot outlast the object it points to.
    void Listen(CallbackList<int>& list) {
        connection = list.Add([this](int v) { heard.push_back(v); });
    }
    Connection connection;
    std::vector<int> heard;
};
SK_REFLECT(ConnectedListener) {}

TEST_F(Callbacks, ConnectionsEndWithTheirHandle) {
    CallbackList<int> list;
    std::vector<int> heard;
    {
        Connection scoped = list.Add([&](int v) { heard.push_back(v); });
        EXPECT_TRUE(scoped.connected());
        list.Invoke(1);
        // Moving hands the subscription over without a gap: scoped reads as unconnected, yet 2 is
        // still heard. When moved leaves the block the callback goes with it, so 3 is not.
        Connection moved = std::move(scoped);
        EXPECT_FALSE(scoped.connected());
        list.Invoke(2);
    }
    list.Invoke(3);
    EXPECT_EQ(heard, (std::vector<int>{1, 2}));
    EXPECT_EQ(list.Count(), 0u);

    // A dropped handle subscribes nothing; a null owner is refused.
    static_cast<void>(list.Add([&](int v) { heard.push_back(-v); }));
    EXPECT_EQ(list.Add(nullptr, [&](int v) { heard.push_back(-v); }), 0u);
    list.Invoke(4);
    EXPECT_EQ(heard, (std::vector<int>{1, 2}));

    // The list may go first.
    Connection outlives;
    {
        CallbackList<int> shortLived;
        outlives = shortLived.Add([&](int v) { heard.push_back(v); });
        shortLived.Invoke(5);
    }
    EXPECT_FALSE(outlives.connected());
    // Disconnecting after the list has gone must do nothing, as the connection no longer has a
    // list to reach.
    outlives.Disconnect();
    EXPECT_EQ(heard, (std::vector<int>{1, 2, 5}));
}

TEST_F(Callbacks, AComponentsConnectionEndsWithIt) {
    CallbackList<int> list;
    auto* listener = world.CreateGameObject("Listener")->AddComponent<ConnectedListener>();
    listener->Listen(list);
    list.Invoke(1);
    EXPECT_EQ(listener->heard, std::vector<int>{1});
    world.Destroy(listener->gameObject());
    // Finishing the destruction runs the member connection's destructor, and that is what takes
    // the callback off the list.
    world.Step(1.0f / 60);
    list.Invoke(2);  // the listener's memory is gone: its callback must not run
    EXPECT_EQ(list.Count(), 0u);
}

TEST_F(Callbacks, ACallbackMayDestroyTheHolderOfItsList) {
    struct Holder {
        CallbackList<> list;
    };
    auto holder = std::make_unique<Holder>();
    int after = 0;
    // Resetting the holder destroys the list in the middle of its own Invoke, so the call cannot
    // depend on the list object's memory afterwards. Unlike Clear, this lets the remaining
    // callbacks finish.
    Connection first = holder->list.Add([&] { holder.reset(); });
    Connection second = holder->list.Add([&] { ++after; });
    holder->list.Invoke();
    EXPECT_EQ(holder, nullptr);
    EXPECT_EQ(after, 1) << "callbacks listed at the start of the call still run";
}

}  // namespace
}  // namespace sk::coretest
