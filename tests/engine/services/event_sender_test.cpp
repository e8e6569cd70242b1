// The durable queue and its sender against a collector on the loopback address: batches,
// retries after refusals, and nothing lost or sent twice across a restart.
#include "engine/services/event_sender.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include "engine/core/log.h"
#include "tests/engine/services/collector.h"
#include "tests/support/temp_dir.h"

namespace sk {
namespace {

using testing::LoopbackCollector;

// The retry waits of 2 s growing to at most 20 s are what the tests below compute their times
// from. The default batch of 50 is larger than any queue used with it, so everything queued goes
// out in one request.
SenderSettings To(const std::string& url, int batch = 50) {
    SenderSettings s;
    s.collectorUrl = url;
    s.batchSize = batch;
    s.retryBaseSeconds = 2;
    s.retryMaxSeconds = 20;
    s.timeoutSeconds = 2;
    return s;
}

// Pumps at a fixed time until the sender is idle: one attempt, finished.
void Attempt(EventSender& sender, double now) {
    // The time is passed in and stays fixed, so back-off can be tested without waiting for it.
    // When no attempt is due, or nothing is queued, the sender stays idle and the loop ends at
    // once.
    sender.Pump(now, 20);
    // This limit runs on the real clock and is longer than the 2 s request timeout, so a request
    // that hangs is given up by the sender before the helper gives up on the sender.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (sender.busy() && std::chrono::steady_clock::now() < deadline) sender.Pump(now, 20);
    ASSERT_FALSE(sender.busy());
}

// Pushes the numbers from `from` up to but not including `to`, each as the field n, so a test can
// tell from a body which event it is and in what order it was queued.
void PushNumbered(EventQueue& q, int from, int to) {
    for (int i = from; i < to; ++i) ASSERT_TRUE(q.Push(Json{{"n", i}}.dump()));
}

// A queue from before events had a send rule keeps its events, all sent whatever the consent as
// they always were; a FIFO in a queue's place is refused rather than waited on.
TEST(EventQueue, AnOlderQueueGainsTheSendRuleAndKeepsItsEvents) {
    testing::TempDir dir;
    const auto file = dir / "old.sqlite3";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // The table is built by hand in the older layout, without a column for the send rule, and
    // holds one event.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE events (id INTEGER PRIMARY KEY AUTOINCREMENT, uid TEXT NOT NULL UNIQUE,"
                           " body TEXT NOT NULL); INSERT INTO events (uid, body) VALUES ('u1', '{\"n\": 1}')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The raw connection is closed first, so that the queue opens the file with no other
    // connection on it.
    sqlite3_close(db);
    std::string error;
    ASSERT_TRUE(EventQueue::OpenReadOnly(file, &error)) << error;
    EXPECT_EQ(EventQueue::OpenReadOnly(file, &error)->Peek(10).size(), 1u) << "listed before it is opened to write";
    auto q = EventQueue::Open(file, &error);
    ASSERT_TRUE(q) << error;
    ASSERT_TRUE(q->Push("{\"n\": 2}", SendRule::WhileConsented));
    const auto all = q->Peek(10);
    ASSERT_EQ(all.size(), 2u);
    // The event from the old table comes first and counts as not gated; only the one pushed with
    // WhileConsented is.
    EXPECT_FALSE(all[0].gated);
    EXPECT_TRUE(all[1].gated);
    // Passing false leaves gated events out of the listing without deleting them, which is why
    // RemoveGated still finds one.
    EXPECT_EQ(q->Peek(10, false).size(), 1u);
    EXPECT_EQ(q->RemoveGated(), 1u);
    EXPECT_EQ(q->Count(), 1u);

    // Mode 0600 lets this process open the FIFO, so the refusal has to come from the kind of file
    // and not from its permissions.
    ASSERT_EQ(::mkfifo((dir / "fifo.sqlite3").c_str(), 0600), 0);
    EXPECT_FALSE(EventQueue::Open(dir / "fifo.sqlite3", &error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    EXPECT_FALSE(EventQueue::OpenReadOnly(dir / "fifo.sqlite3", &error));
}

TEST(EventQueue, KeepsEventsInOrderAcrossAReopen) {
    testing::TempDir dir;
    {
        // The inner block destroys this queue before the file is opened again, so the events read
        // afterwards come from the file and not from memory.
        auto q = EventQueue::Open(dir / "q.sqlite3", nullptr);
        ASSERT_TRUE(q);
        PushNumbered(*q, 0, 4);
    }
    auto q = EventQueue::Open(dir / "q.sqlite3", nullptr);
    ASSERT_TRUE(q);
    const auto events = q->Peek(10);
    ASSERT_EQ(events.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Json::parse(events[i].body)["n"], i);
    EXPECT_NE(events[0].uid, events[1].uid);
    EXPECT_EQ(events[0].uid.size(), 32u);
    // A uid that is not in the queue is passed over, and the other one is still removed. That
    // leaves 0, 2 and 3, so the second event listed is 2.
    q->Remove({events[1].uid, "no-such-uid"});
    EXPECT_EQ(q->Count(), 3u);
    EXPECT_EQ(Json::parse(q->Peek(2)[1].body)["n"], 2);
}

TEST(EventSender, SendsInBatchesOfTheSetSizeOldestFirst) {
    LoopbackCollector collector;
    auto q = EventQueue::OpenInMemory();
    PushNumbered(*q, 0, 7);
    // The sender works on the queue it is given here, so the queue is declared first and outlives
    // it.
    EventSender sender("analytics", *q, To(collector.url(), 3));
    // One attempt sends one batch, so seven events in batches of three need three attempts: 3, 3
    // and 1.
    for (int i = 0; i < 3; ++i) Attempt(sender, 0);
    const auto batches = collector.batches();
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0].uids.size(), 3u);
    EXPECT_EQ(batches[1].uids.size(), 3u);
    EXPECT_EQ(batches[2].uids.size(), 1u);
    EXPECT_EQ(batches[0].service, "analytics");
    EXPECT_EQ(batches[0].events[0]["n"], 0);
    EXPECT_EQ(batches[2].events[0]["n"], 6);
    EXPECT_EQ(q->Count(), 0u);
    EXPECT_EQ(sender.sentEvents(), 7u);
    Attempt(sender, 0);
    EXPECT_EQ(collector.batches().size(), 3u) << "an empty queue sends nothing";
}

TEST(EventSender, RetriesARefusedConnectionLaterAndLaterThenDelivers) {
    int port = 0;
    { port = LoopbackCollector().port(); }  // a port with nobody listening any more
    auto q = EventQueue::OpenInMemory();
    PushNumbered(*q, 0, 2);
    EventSender sender("analytics", *q, To("http://127.0.0.1:" + std::to_string(port) + "/collect"));
    LogCapture log;
    Attempt(sender, 100);
    EXPECT_EQ(sender.failures(), 1);
    // The first failure waits the base of 2 s: 100 + 2.
    EXPECT_DOUBLE_EQ(sender.nextAttemptAt(), 102);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "next try in 2 s"));
    EXPECT_EQ(q->Count(), 2u);

    Attempt(sender, 101);  // not due yet: no attempt
    EXPECT_EQ(sender.failures(), 1);
    Attempt(sender, 102);
    EXPECT_EQ(sender.failures(), 2);
    // The second failure doubles the wait to 4 s: 102 + 4.
    EXPECT_DOUBLE_EQ(sender.nextAttemptAt(), 106);
    // Each time is exactly when the next try falls due. The waits are 8 s from 106 to 114, 16 s
    // from 114 to 130, and then 20 s instead of 32, which gives 150.
    for (double now : {106.0, 114.0, 130.0}) Attempt(sender, now);
    EXPECT_EQ(sender.failures(), 5);
    EXPECT_DOUBLE_EQ(sender.nextAttemptAt(), 150) << "the wait stops growing at its maximum";

    // The sender's address was fixed when it was made, so the new collector has to listen on the
    // same port.
    LoopbackCollector collector(port);
    // The collector reports -1 if it could not bind the port, for example because another program
    // has taken it; the delivery below would then prove nothing.
    ASSERT_EQ(collector.port(), port);
    Attempt(sender, 150);
    EXPECT_EQ(q->Count(), 0u);
    // A delivery clears the failure count, so a later failure starts again from the shortest wait.
    EXPECT_EQ(sender.failures(), 0);
    EXPECT_EQ(collector.accepted().size(), 2u);
}

TEST(EventSender, AnErrorStatusOrAnAnswerWithoutAcceptanceKeepsTheBatch) {
    LoopbackCollector collector;
    auto q = EventQueue::OpenInMemory();
    PushNumbered(*q, 0, 3);
    EventSender sender("analytics", *q, To(collector.url()));
    collector.answer = LoopbackCollector::Answer::Refuse;
    Attempt(sender, 0);
    EXPECT_EQ(q->Count(), 3u);
    EXPECT_EQ(sender.failures(), 1);

    // Only what the collector names as accepted leaves the queue.
    collector.answer = LoopbackCollector::Answer::AcceptFirst;
    collector.acceptFirst = 2;
    // The refusal at 0 set the next try to 2, so 10 is past it. Two of the three events are named
    // as accepted, and the third stays; a partly accepted batch still counts as a success.
    Attempt(sender, 10);
    EXPECT_EQ(q->Count(), 1u);
    EXPECT_EQ(sender.failures(), 0);
    EXPECT_EQ(Json::parse(q->Peek(1)[0].body)["n"], 2);
}

TEST(EventSender, NothingIsLostOrAcceptedTwiceAcrossARestart) {
    LoopbackCollector collector;
    testing::TempDir dir;
    collector.answer = LoopbackCollector::Answer::AcceptFirst;
    collector.acceptFirst = 2;
    {
        auto q = EventQueue::Open(dir / "q.sqlite3", nullptr);
        PushNumbered(*q, 0, 5);
        EventSender sender("analytics", *q, To(collector.url(), 3));
        Attempt(sender, 0);
        // The batch carried 0, 1 and 2, and the collector took the first two, so 2, 3 and 4
        // remain. With event 5 added the second run finds four, sent as a batch of three and one
        // of a single event.
        EXPECT_EQ(q->Count(), 3u);
        PushNumbered(*q, 5, 6);
    }  // the game quits with four events unsent
    collector.answer = LoopbackCollector::Answer::AcceptAll;
    {
        auto q = EventQueue::Open(dir / "q.sqlite3", nullptr);
        ASSERT_EQ(q->Count(), 4u);
        EventSender sender("analytics", *q, To(collector.url(), 3));
        Attempt(sender, 0);
        Attempt(sender, 0);
        EXPECT_EQ(q->Count(), 0u);
    }
    // The collector outlives both runs and lists a uid once for each time it accepted it, so a
    // count above 1 would show a repeat across the restart.
    std::map<std::string, int> times;
    for (const auto& uid : collector.accepted()) ++times[uid];
    EXPECT_EQ(times.size(), 6u);
    for (const auto& [uid, n] : times) EXPECT_EQ(n, 1) << uid;
    // Every uid the collector took in the first run was never offered again.
    std::map<std::string, int> offered;
    for (const auto& b : collector.batches())
        for (const auto& uid : b.uids) ++offered[uid];
    EXPECT_EQ(offered.size(), 6u);
}

TEST(EventSender, ALostAnswerRepeatsTheBatchWithTheSameUids) {
    LoopbackCollector collector;
    auto q = EventQueue::OpenInMemory();
    PushNumbered(*q, 0, 2);
    EventSender sender("analytics", *q, To(collector.url()));
    // The collector records the events as accepted but answers with status 500, as if the reply
    // had been lost on the way.
    collector.answer = LoopbackCollector::Answer::AcceptButLoseAnswer;
    Attempt(sender, 0);
    EXPECT_EQ(q->Count(), 2u) << "without an answer the sender cannot know";
    collector.answer = LoopbackCollector::Answer::AcceptAll;
    // The failure at 0 allows the next try from 2, so at 5 the same batch goes out again. The uids
    // belong to the queued events and are not made anew for each request.
    Attempt(sender, 5);
    const auto batches = collector.batches();
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].uids, batches[1].uids) << "a repeat can be recognised by its uids";
}

TEST(EventSender, WithoutAnAllowedAddressEventsStayQueued) {
    const char* urls[] = {"", "http://collector.example.com/in", "ftp://127.0.0.1/x", "file:///etc/passwd", "not a url"};
    for (const char* url : urls) {
        auto q = EventQueue::OpenInMemory();
        PushNumbered(*q, 0, 1);
        EventSender sender("analytics", *q, To(url));
        Attempt(sender, 0);
        EXPECT_EQ(q->Count(), 1u) << url;
        // A refused address is not a failed attempt: nothing is sent, so no failure is counted and
        // no back-off begins.
        EXPECT_EQ(sender.failures(), 0) << url;
    }
}

TEST(EventSender, PlainHttpGoesOnlyToThisMachineByNameOrLoopbackAddress) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://collector.example.com/in", true},
        {"http://localhost:8080/in", true},
        {"http://LOCALHOST/in", true},
        {"http://127.0.0.1:9000/in", true},
        {"http://127.45.6.7/in", true},
        {"http://[::1]:8080/in", true},
        // Names that look like this machine but are resolved by DNS, and hosts elsewhere.
        {"http://127.attacker.example/in", false},
        {"http://127.0.0.1.attacker.example/in", false},
        {"http://localhost.attacker.example/in", false},
        {"http://attacker.example/127.0.0.1", false},
        {"http://user@attacker.example/in", false},
        {"http://192.168.1.2/in", false},
        {"http://128.0.0.1/in", false},
        {"http://[::2]/in", false},
        {"http://[::ffff:10.0.0.1]/in", false},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(IsAllowedCollectorUrl(c.url, &why), c.allowed) << c.url;
        if (!c.allowed) {
            // Checking the reason makes sure the address was refused for being plain http, not
            // because it failed to parse.
            EXPECT_NE(why.find("not https"), std::string::npos) << c.url << ": " << why;
        }
    }
}

}  // namespace
}  // namespace sk
