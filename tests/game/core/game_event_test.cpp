/*
 * Drives a GameEvent with listener components in a small world and compares the strings that come
 * out with the exact calls expected. A listener's response calls a reflected Recorder method by
 * name, and the Recorder appends to a log the fixture owns. Callbacks subscribed on the event push
 * into that same log, so a single vector shows which targets ran, with what payload and in what
 * order. The tests go through registration, changes made during a raise, payload routing, delayed
 * responses and one event raising another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/type_builder.h"
#include "game/core/game_event_listeners.h"
#include "tests/game/core/core_fixture.h"

namespace game {

// A response target that writes down every call it gets, in order.
class Recorder : public sk::Component {
    SK_OBJECT(Recorder, sk::Component)
public:
    // Borrowed from the fixture, which owns the vector; while it is null, calls are dropped
    // silently.
    std::vector<std::string>* log = nullptr;
    std::string tag;
    // Runs after the hit is logged, so a test can change the listeners in the middle of a raise
    // and still find that hit recorded.
    std::function<void()> onHit;

    void write(const std::string& s) {
        if (log) log->push_back(tag + s);
    }
    void Hit() {
        write("hit");
        if (onHit) onHit();
    }
    // Components are cut to whole numbers and joined without separators, so (1, 2, 3) becomes
    // "v123".
    void Vector(sk::Vector3 v) {
        write("v" + std::to_string(int(v.x)) + std::to_string(int(v.y)) + std::to_string(int(v.z)));
    }
    void Int(int32_t v) { write("i" + std::to_string(v)); }
    void Float(float v) { write("f" + std::to_string(v)); }
    void String(const std::string& v) { write("s" + v); }
    void Bool(bool v) { write(v ? "btrue" : "bfalse"); }
    // std::to_string prints a float with six decimals, so a delay of 2 reads "2.000000" in the
    // expected strings.
    void Died(sk::GameObject* go, float delay) { write("died " + go->name() + " " + std::to_string(delay)); }
    void ValueSend(FloatValue* v, sk::Color c) { write("value " + v->name() + " " + std::to_string(c.g)); }
    void Health(IHealthHandler* h) { write(h ? "health" : "health null"); }
    // Only z of the position is logged: 7, 1 and (0, 0, 9) give "popup 719".
    void Popup(int32_t a, int32_t b, sk::Vector3 p) {
        write("popup " + std::to_string(a) + std::to_string(b) + std::to_string(int(p.z)));
    }
    void Transform(sk::Transform* t) { write("transform " + t->gameObject()->name()); }
};

// AddCall is given method names as strings, and these are the names the tests bind.
SK_REFLECT(Recorder) {
    SK_METHODS(Hit, Vector, Int, Float, String, Bool, Died, ValueSend, Health, Popup, Transform);
}

namespace {

using testing::CoreWorld;

class Events : public CoreWorld {
protected:
    // Uses the world in the constructor, so the base fixture must have built it by then.
    Events() { event = world->assets().Create<GameEvent>("OnSomething"); }

    // A listener on its own object whose no-payload response records `tag`.
    GameEventListeners* Listen(const std::string& tag, GameEvent* on = nullptr, float delay = 0) {
        // The batch stays open until the function returns, so Event and the response are set by
        // the time the listener wakes and registers itself.
        sk::World::WakeBatch batch(*world);
        sk::GameObject* go = world->CreateGameObject("Listener " + tag);
        auto* recorder = go->AddComponent<Recorder>();
        recorder->log = &calls;
        recorder->tag = tag;
        auto* listener = go->AddComponent<GameEventListeners>();
        // A null `on` means the fixture's own event.
        listener->Event = on ? on : event;
        listener->delay = delay;
        listener->Response.AddCall(recorder, "Hit");
        return listener;
    }
    // Relies on Listen having put the recorder and the listener on the same object.
    Recorder* RecorderOf(GameEventListeners* l) { return l->GetComponent<Recorder>(); }

    GameEvent* event = nullptr;
    std::vector<std::string> calls;
};

TEST_F(Events, NewestListenerAnswersFirstAndTheCallbackListRunsLast) {
    Listen("A");
    Listen("B");
    Listen("C");
    auto subscription1 = event->OnRaise.Add([&] { calls.push_back("callback"); });
    event->Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"Chit", "Bhit", "Ahit", "callback"}));
}

// Listen has already registered A, so the second registration must leave the count at 1. S listens
// to another event and is not in this list, so removing it must not take A out instead.
TEST_F(Events, RegisteringIsIdempotentAndUnregisteringAStrangerChangesNothing) {
    GameEventListeners* a = Listen("A");
    event->RegisterListener(a);
    EXPECT_EQ(event->listeners.size(), 1u);
    GameEvent* other = world->assets().Create<GameEvent>("Other");
    GameEventListeners* stranger = Listen("S", other);
    event->UnregisterListener(stranger);
    EXPECT_EQ(event->listeners.size(), 1u);
    event->Raise();
    EXPECT_EQ(calls, std::vector<std::string>{"Ahit"});
}

// C answers first because it is the newest, and removes itself while B and A are still to come.
// The second raise shows that C is really gone.
TEST_F(Events, AListenerThatDisablesItselfLeavesTheWalkIntact) {
    Listen("A");
    Listen("B");
    GameEventListeners* c = Listen("C");
    RecorderOf(c)->onHit = [c] { c->setEnabled(false); };
    event->Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"Chit", "Bhit", "Ahit"}));
    calls.clear();
    event->Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"Bhit", "Ahit"}));
}

// Changes the list from inside a response. With A, B and C in order, taking B out moves C into B's
// place, so a walk by index alone would meet C again; the expected log holds C once.
TEST_F(Events, ListenersLeavingOrJoiningDuringAWalk) {
    GameEventListeners* a = Listen("A");
    GameEventListeners* b = Listen("B");
    GameEventListeners* c = Listen("C");
    // C sends B away: B is skipped and nobody answers twice.
    RecorderOf(c)->onHit = [&] { b->setEnabled(false); };
    event->Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"Chit", "Ahit"}));

    // C sends A away and brings L in: L waits for the next raise.
    calls.clear();
    GameEventListeners* late = nullptr;
    // B is still disabled from the first part, so only A and C are registered when this raise
    // begins.
    RecorderOf(c)->onHit = [&] {
        a->setEnabled(false);
        late = Listen("L");
    };
    event->Raise();
    EXPECT_EQ(calls, std::vector<std::string>{"Chit"});
    calls.clear();
    // Without this reset the third raise would create yet another L. C never left, and L answers
    // before it as the newer of the two.
    RecorderOf(c)->onHit = nullptr;
    event->Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"Lhit", "Chit"}));
    EXPECT_NE(late, nullptr);
}

// The sum, not a count, is checked: Raise(4) adds 4, and the plain Raise() must not reach the int
// callbacks at all.
TEST_F(Events, ARaiseWithoutListenersRunsOnlyTheCallbackList) {
    int runs = 0;
    auto subscription2 = event->OnRaiseInt.Add([&](int v) { runs += v; });
    event->Raise(4);
    event->Raise();
    EXPECT_EQ(runs, 4);
}

// One untagged recorder receives the ten payload responses, while the listener's own recorder,
// tagged "unused", may speak only for the raise without payload.
TEST_F(Events, EachPayloadKindReachesOnlyItsOwnResponseAndCallbackList) {
    sk::GameObject* target = world->CreateGameObject("Target");
    auto* recorder = target->AddComponent<Recorder>();
    recorder->log = &calls;
    GameEventListeners* l = Listen("unused");
    l->ResponseVector3.AddCall(recorder, "Vector");
    l->ResponseInt.AddCall(recorder, "Int");
    l->ResponseFloat.AddCall(recorder, "Float");
    l->ResponseString.AddCall(recorder, "String");
    l->ResponseBool.AddCall(recorder, "Bool");
    l->ResponseSomeoneDied.AddCall(recorder, "Died");
    // Carries a FloatValue and a colour, whatever the name suggests.
    l->ResponseIntValueSend.AddCall(recorder, "ValueSend");
    l->ResponseOnHealthHandlerChanged.AddCall(recorder, "Health");
    l->ResponseOnPopupRequested.AddCall(recorder, "Popup");
    l->ResponseOnTransformRequested.AddCall(recorder, "Transform");
    auto note = [&](std::string s) { calls.push_back("callback " + s); };
    auto subscription3 = event->OnRaiseVector3.Add([&](sk::Vector3) { note("vector"); });
    auto subscription4 = event->OnRaiseInt.Add([&](int) { note("int"); });
    auto subscription5 = event->OnRaiseFloat.Add([&](float) { note("float"); });
    auto subscription6 = event->OnRaiseString.Add([&](std::string) { note("string"); });
    auto subscription7 = event->OnRaiseBool.Add([&](bool) { note("bool"); });
    auto subscription8 = event->OnSomeoneDied.Add([&](sk::GameObject*, float) { note("died"); });
    auto subscription9 = event->OnRaiseIntValue.Add([&](FloatValue*, sk::Color) { note("value"); });
    auto subscription10 = event->OnHealthHandlerChanged.Add([&](IHealthHandler*) { note("health"); });
    auto subscription11 = event->OnPopupRequested.Add([&](int, int, sk::Vector3) { note("popup"); });
    auto subscription12 = event->OnTransformRequested.Add([&](sk::Transform*) { note("transform"); });
    FloatValue* tracker = MakeValue<FloatValue>("Tracker", true);

    // The raise is a closure because the argument types choose the overload, which a table of
    // plain values could not express.
    struct Case {
        std::function<void()> raise;
        std::vector<std::string> expected;
    };
    // By the language rules a string literal converts to bool before it converts to std::string,
    // so the "text" case also proves that literals reach the string response. The cast on the null
    // handler is what selects that overload.
    const Case cases[] = {
        {[&] { event->Raise(sk::Vector3(1, 2, 3)); }, {"v123", "callback vector"}},
        {[&] { event->Raise(5); }, {"i5", "callback int"}},
        {[&] { event->Raise(0.5f); }, {"f0.500000", "callback float"}},
        {[&] { event->Raise("text"); }, {"stext", "callback string"}},
        {[&] { event->Raise(false); }, {"bfalse", "callback bool"}},
        {[&] { event->Raise(target, 2.0f); }, {"died Target 2.000000", "callback died"}},
        {[&] {
             event->Raise(tracker, sk::Color{0, 0.25f, 0, 1});
         },
         {"value Tracker 0.250000", "callback value"}},
        {[&] { event->Raise(static_cast<IHealthHandler*>(nullptr)); }, {"health null", "callback health"}},
        {[&] { event->Raise(7, 1, sk::Vector3(0, 0, 9)); }, {"popup 719", "callback popup"}},
        {[&] { event->RaiseTransform(target->transform()); }, {"transform Target", "callback transform"}},
        {[&] { event->Raise(); }, {"unusedhit"}},
    };
    // Clearing first and comparing the whole log proves both that the right response ran before
    // its callback and that no other kind answered. The last case has no callback entry because
    // nothing subscribed to OnRaise.
    for (const Case& c : cases) {
        calls.clear();
        c.raise();
        EXPECT_EQ(calls, c.expected);
    }
}

// Listen fills only the response without payload, so an int raise finds nothing to call.
TEST_F(Events, AnEmptyResponseOfThatKindDoesNothing) {
    Listen("A");
    event->Raise(5);
    EXPECT_TRUE(calls.empty());
}

// With a delay of 1.5 the first raise is due at 1.5 s. The second, made at 1.4 s, is due at 2.9 s.
// The clock stops at 1.6 s, where one hit is expected, and at 3.1 s, where both are.
TEST_F(Events, OnlyTheNoPayloadResponseWaitsForTheDelay) {
    GameEventListeners* l = Listen("A", nullptr, 1.5f);
    l->ResponseInt.AddCall(RecorderOf(l), "Int");
    event->Raise();
    event->Raise(5);
    // The int raise came second yet is logged alone, since it does not wait.
    EXPECT_EQ(calls, std::vector<std::string>{"Ai5"});
    world->RunSeconds(1.4f);
    EXPECT_EQ(calls.size(), 1u);
    event->Raise();  // a second raise inside the delay has its own routine
    world->RunSeconds(0.2f);
    EXPECT_EQ(calls, (std::vector<std::string>{"Ai5", "Ahit"}));
    world->RunSeconds(1.5f);
    EXPECT_EQ(calls, (std::vector<std::string>{"Ai5", "Ahit", "Ahit"}));
}

TEST_F(Events, ADelayedResponseEndsWithItsObject) {
    GameEventListeners* deactivated = Listen("D", nullptr, 1.0f);
    GameEventListeners* disabled = Listen("E", nullptr, 1.0f);
    GameEventListeners* destroyed = Listen("X", nullptr, 1.0f);
    // Raised before the three are changed, so each has a response pending when its object or
    // component is touched.
    event->Raise();
    deactivated->gameObject()->SetActive(false);
    disabled->setEnabled(false);  // disabling alone does not end the routine
    world->Destroy(destroyed->gameObject());
    world->RunSeconds(2.0f);
    EXPECT_EQ(calls, std::vector<std::string>{"Ehit"});
    // Also shows that the ended routines were removed, not merely kept from answering.
    EXPECT_EQ(world->routineCount(), 0u);
}

// A full signature picks one overload of Raise. The first binding stores the argument 3 for an
// event that has no payload; the second has no stored argument and passes on the payload it
// receives, here 8.
TEST_F(Events, ResponsesCanRaiseEventsByOverloadSignature) {
    GameEvent* second = world->assets().Create<GameEvent>("Second");
    GameEventListeners* relay = Listen("R");
    ASSERT_TRUE(relay->Response.AddCall(second, "Raise(int)", 3));
    ASSERT_TRUE(relay->ResponseInt.AddCall(second, "Raise(int)"));
    std::vector<int> seen;
    auto subscription13 = second->OnRaiseInt.Add([&](int v) { seen.push_back(v); });
    event->Raise();
    event->Raise(8);
    EXPECT_EQ(seen, (std::vector<int>{3, 8}));
    // Bindings name these strings, so their exact text is pinned here, along with their order.
    std::vector<std::string> signatures;
    for (const sk::MethodInfo& m : GameEvent::StaticType().methods) signatures.push_back(m.signature);
    EXPECT_EQ(signatures, (std::vector<std::string>{"Raise()", "Raise(Vector3)", "Raise(int)", "Raise(float)",
                                                    "Raise(string)", "Raise(bool)", "Raise(GameObject,float)",
                                                    "Raise(FloatValue,Color)", "Raise(IHealthHandler)",
                                                    "Raise(int,int,Vector3)", "RaiseTransform(Transform)"}));
}

}  // namespace
}  // namespace game
