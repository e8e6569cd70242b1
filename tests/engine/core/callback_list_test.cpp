#include "engine/core/callback_list.h"

#include <gtest/gtest.h>

#include "tests/engine/core/probe.h"

namespace sk::coretest {
namespace {

using Callbacks = CoreTest;

TEST_F(Callbacks, RunOnceEachInTheOrderAddedWithTheArguments) {
    CallbackList<int, const std::string&> list;
    Lines calls;
    for (const char* name : {"a", "b", "c"})
        list.Add([&calls, name](int n, const std::string& s) { calls.push_back(name + std::to_string(n) + s); });
    auto same = [&calls](int n, const std::string& s) { calls.push_back("d" + std::to_string(n) + s); };
    list.Add(same);
    list.Add(same);  // added twice, runs twice
    list.Invoke(1, "x");
    EXPECT_EQ(calls, (Lines{"a1x", "b1x", "c1x", "d1x", "d1x"}));
    EXPECT_EQ(list.Count(), 5u);
}

TEST_F(Callbacks, RemoveAndClear) {
    CallbackList<> list;
    Lines calls;
    const CallbackId a = list.Add([&] { calls.push_back("a"); });
    const CallbackId b = list.Add([&] { calls.push_back("b"); });
    list.Add([&] { calls.push_back("c"); });
    EXPECT_NE(a, b);
    EXPECT_TRUE(list.Remove(b));
    EXPECT_FALSE(list.Remove(b));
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
    CallbackId self = 0, later = 0;
    list.Add([&] { calls.push_back("first"); });
    self = list.Add([&] {
        calls.push_back("removes itself and the next, adds one");
        list.Remove(self);
        list.Remove(later);
        list.Add([&] { calls.push_back("added"); });
    });
    later = list.Add([&] { calls.push_back("later"); });
    list.Add([&] { calls.push_back("last"); });

    list.Invoke();
    EXPECT_EQ(calls, (Lines{"first", "removes itself and the next, adds one", "last"}))
        << "a removed callback is skipped and one added meanwhile waits for the next call";
    calls.clear();
    list.Invoke();
    EXPECT_EQ(calls, (Lines{"first", "last", "added"}));

    CallbackList<> clearing;
    calls.clear();
    clearing.Add([&] {
        calls.push_back("clears");
        clearing.Clear();
    });
    clearing.Add([&] { calls.push_back("never"); });
    clearing.Invoke();
    EXPECT_EQ(calls, (Lines{"clears"}));

    CallbackList<int> nested;
    calls.clear();
    nested.Add([&](int depth) {
        calls.push_back("depth " + std::to_string(depth));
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
    list.Add([&](int v) { heardByNobody += v; });
    list.Invoke(1);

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
    list.Invoke(1000);
    EXPECT_EQ(heardByStays, 1111);
    world.Step(1.0f / 60);
    list.Invoke(1);
    EXPECT_EQ(heardByStays, 1111);
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_FALSE(list.Empty());
}

}  // namespace
}  // namespace sk::coretest
