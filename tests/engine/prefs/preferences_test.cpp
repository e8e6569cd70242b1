#include "engine/core/preferences.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/core/data_folder.h"
#include "engine/core/log.h"
#include "tests/support/store_damage.h"

#include <sqlite3.h>

namespace sk {
namespace {

namespace test {

// A fresh folder under the system temp directory, removed with everything in it.
class TempFolder {
public:
    // The process id keeps parallel test runs apart and the counter keeps folders within one
    // process apart, even if two are made on the same clock tick.
    TempFolder() {
        static std::atomic<int> counter{0};
        auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        path_ = std::filesystem::temp_directory_path() /
                ("skyknock-prefs-" + std::to_string(getpid()) + "-" + std::to_string(stamp) + "-" +
                 std::to_string(counter++));
        std::filesystem::create_directories(path_);
    }
    // The error_code overload reports a failed removal instead of throwing; an exception leaving a
    // destructor would end the whole test run.
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would remove the folder while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace test

// Returns null after recording a failure, because ASSERT cannot be used in a function that returns
// a value. Callers that go on to use the store can stop on null themselves.
std::unique_ptr<Preferences> OpenIn(const test::TempFolder& folder) {
    std::string error;
    auto prefs = Preferences::Open(folder.path() / kPreferencesFile, &error);
    EXPECT_NE(prefs, nullptr) << error;
    return prefs;
}

TEST(Preferences, ValuesOfEachKindRoundTrip) {
    test::TempFolder folder;
    auto prefs = OpenIn(folder);
    ASSERT_NE(prefs, nullptr);

    // The fallback 7 is not among the values, so a read that failed to find the key cannot pass as
    // a match. The float and string loops choose their fallbacks the same way.
    const int32_t ints[] = {0, 1, -1, 250, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()};
    for (int32_t value : ints) {
        prefs->SetInt("coins", value);
        EXPECT_EQ(prefs->GetInt("coins", 7), value);
    }
    const float floats[] = {0.0f, -0.0f, 0.1f, -3.75f, 1e-30f, std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::denorm_min()};
    for (float value : floats) {
        prefs->SetFloat("volume", value);
        float read = prefs->GetFloat("volume", 42.0f);
        EXPECT_EQ(read, value);
        // -0.0f == 0.0f is true, so only the sign bit shows whether negative zero kept its sign.
        EXPECT_EQ(std::signbit(read), std::signbit(value));
    }
    // The explicit length 10 counts the nul between "nul" and "inside"; without it the string
    // would end after three characters and test nothing.
    const std::string strings[] = {"", "Viper", "ünïcødé ✈", std::string("nul\0inside", 10), std::string(5000, 'x')};
    for (const std::string& value : strings) {
        prefs->SetString("name", value);
        EXPECT_EQ(prefs->GetString("name", "fallback"), value);
    }
}

TEST(Preferences, KindMismatchAndMissingKeysGiveTheFallback) {
    test::TempFolder folder;
    auto prefs = OpenIn(folder);
    ASSERT_NE(prefs, nullptr);
    prefs->SetInt("i", 5);
    prefs->SetFloat("f", 2.5f);
    prefs->SetString("s", "12");

    // No conversion takes place between kinds: the text "12" does not read as the integer 12, nor
    // does the integer 5 read as a float.
    EXPECT_EQ(prefs->GetInt("f", -1), -1);
    EXPECT_EQ(prefs->GetInt("s", -1), -1);
    EXPECT_EQ(prefs->GetInt("missing", -1), -1);
    EXPECT_EQ(prefs->GetInt("missing"), 0);
    EXPECT_EQ(prefs->GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(prefs->GetFloat("s", -1.0f), -1.0f);
    EXPECT_EQ(prefs->GetString("i", "fb"), "fb");
    EXPECT_EQ(prefs->GetString("f", "fb"), "fb");
    EXPECT_EQ(prefs->GetString("missing"), "");

    // A key holds one value: setting another kind replaces it.
    prefs->SetString("i", "now text");
    EXPECT_EQ(prefs->GetInt("i", -1), -1);
    EXPECT_EQ(prefs->GetString("i"), "now text");
    // Set in the order i, f, s but listed sorted, and "i" appears once although it was written
    // with two kinds.
    EXPECT_EQ(prefs->Keys(), (std::vector<std::string>{"f", "i", "s"}));
}

TEST(Preferences, HasDeleteAndDeleteAll) {
    test::TempFolder folder;
    auto prefs = OpenIn(folder);
    ASSERT_NE(prefs, nullptr);
    EXPECT_FALSE(prefs->HasKey("a"));
    EXPECT_TRUE(prefs->Keys().empty());

    prefs->SetInt("b", 1);
    prefs->SetFloat("a", 1.0f);
    prefs->SetString("c", "1");
    EXPECT_TRUE(prefs->HasKey("a"));
    EXPECT_EQ(prefs->Keys(), (std::vector<std::string>{"a", "b", "c"}));

    prefs->DeleteKey("b");
    // Deleting an absent key is harmless and leaves the other keys in place.
    prefs->DeleteKey("never there");
    EXPECT_FALSE(prefs->HasKey("b"));
    EXPECT_EQ(prefs->GetInt("b", 9), 9);
    EXPECT_EQ(prefs->Keys(), (std::vector<std::string>{"a", "c"}));

    prefs->DeleteAll();
    EXPECT_TRUE(prefs->Keys().empty());
    EXPECT_FALSE(prefs->HasKey("a"));
    prefs->SetInt("a", 3);
    EXPECT_EQ(prefs->GetInt("a"), 3);
}

TEST(Preferences, KeysAreStoredLiterally) {
    test::TempFolder folder;
    auto prefs = OpenIn(folder);
    ASSERT_NE(prefs, nullptr);
    // Keys with quotes, SQL text, wildcards, a newline and an embedded nul must be plain data.
    // "nul" stands beside "nul\0key" so that a key cut at its nul would collide with it, and the
    // empty string counts as a key too.
    const std::string keys[] = {
        "",
        "it's",
        "\"quoted\"",
        "x'); DROP TABLE preferences; --",
        "' OR '1'='1",
        "%_wild*",
        "a\nb",
        std::string("nul\0key", 7),
        "nul",
    };
    int32_t value = 100;
    // Each key gets its own number, 100 upwards in list order, so two keys sharing a row would
    // show as a wrong value and not just a wrong count.
    for (const std::string& key : keys) prefs->SetInt(key, value++);

    value = 100;
    for (const std::string& key : keys) {
        EXPECT_TRUE(prefs->HasKey(key)) << key;
        EXPECT_EQ(prefs->GetInt(key, -1), value++) << key;
    }
    auto stored = prefs->Keys();
    EXPECT_EQ(stored.size(), std::size(keys));
    for (const std::string& key : keys) EXPECT_NE(std::find(stored.begin(), stored.end(), key), stored.end()) << key;

    // Must remove exactly one row; if the key were run as SQL, its condition would match them all.
    // "it's" is second in the list, hence 101 afterwards.
    prefs->DeleteKey("' OR '1'='1");
    EXPECT_EQ(prefs->Keys().size(), std::size(keys) - 1);
    EXPECT_EQ(prefs->GetInt("it's", -1), 101);
}

TEST(Preferences, ValuesSurviveARestart) {
    test::TempFolder folder;
    // Neither folder exists yet, so Open has to create the missing parents itself.
    auto file = folder.path() / "nested" / "deeper" / kPreferencesFile;
    std::string error;
    {
        // The inner scope closes this store before the second Open, so the values read later come
        // from the file and not from this object.
        auto prefs = Preferences::Open(file, &error);
        ASSERT_NE(prefs, nullptr) << error;
        prefs->SetInt("level", 12);
        prefs->SetFloat("sensitivity", 0.35f);
        prefs->SetString("skin", "Crimson");
        prefs->SetInt("gone", 1);
        prefs->DeleteKey("gone");
    }
    auto prefs = Preferences::Open(file, &error);
    ASSERT_NE(prefs, nullptr) << error;
    EXPECT_EQ(prefs->GetInt("level"), 12);
    EXPECT_EQ(prefs->GetFloat("sensitivity"), 0.35f);
    EXPECT_EQ(prefs->GetString("skin"), "Crimson");
    EXPECT_FALSE(prefs->HasKey("gone"));
    EXPECT_EQ(prefs->Keys().size(), 3u);

    // The write-ahead log is what keeps a killed write from tearing; the file header records
    // the journal mode (bytes 18 and 19 are 2 in that mode).
    std::ifstream header(file, std::ios::binary);
    // Just long enough to reach byte 19, the last one checked.
    char bytes[20] = {};
    header.read(bytes, sizeof bytes);
    EXPECT_EQ(bytes[18], 2);
    EXPECT_EQ(bytes[19], 2);
}

TEST(Preferences, OpenOnAnUnwritablePathFailsNamingIt) {
    test::TempFolder folder;
    // A regular file where a folder should be stops even root, unlike permission bits.
    auto blocker = folder.path() / "blocker";
    std::ofstream(blocker) << "not a folder";
    struct Case {
        std::filesystem::path file;
    };
    const Case cases[] = {
        {blocker / kPreferencesFile},
        {blocker / "sub" / kPreferencesFile},
        {folder.path()},  // a folder, not a database file
    };
    for (const Case& c : cases) {
        std::string error;
        auto prefs = Preferences::Open(c.file, &error);
        EXPECT_EQ(prefs, nullptr) << c.file;
        EXPECT_NE(error.find(c.file.string()), std::string::npos) << error;
    }
    // The error text is optional: a null pointer must give the same null result without being
    // written to.
    EXPECT_EQ(Preferences::Open(blocker / kPreferencesFile, nullptr), nullptr);
}

// A FIFO in the store's place, or in its log's: SQLite fails with a bare "disk I/O error", or
// (the log) opens, reads the old values and fails every write, and a SQLite that reads it with
// plain reads would wait on it for good. Refused at once, saying what it is; each case runs in
// a child with an alarm, so a store that waits fails the test instead of hanging it.
TEST(Preferences, AFifoInPlaceOfTheStoreOrItsLogIsRefusedAndLeftAsItIs) {
    const char* const placesOfTheFifo[] = {"", "-wal", "-shm", "link"};
    for (const char* place : placesOfTheFifo) {
        SCOPED_TRACE(place);
        test::TempFolder folder;
        const auto file = folder.path() / kPreferencesFile;
        const std::string placeName = place;
        auto fifo = placeName == "link" ? folder.path() / "elsewhere" : std::filesystem::path(file.string() + place);
        if (placeName == "-wal" || placeName == "-shm") {
            auto prefs = Preferences::Open(file, nullptr);
            ASSERT_NE(prefs, nullptr);
            ASSERT_TRUE(prefs->SetInt("coins", 7));
        }
        std::filesystem::remove(fifo);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        if (placeName == "link") std::filesystem::create_symlink(fifo, file);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            alarm(5);
            std::string error;
            auto prefs = Preferences::Open(file, &error);
            const std::string named = placeName == "link" ? file.string() : fifo.string();
            const bool saysWhat = error.find(named + " is a FIFO, not a regular file") != std::string::npos;
            _exit(prefs == nullptr && saysWhat ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << (WIFSIGNALED(status) ? "the open waited on the FIFO" : "opened, or the error does not say why");
        EXPECT_TRUE(std::filesystem::is_fifo(fifo)) << "left as it is";
    }
}

// The blob of write i: long enough to span several database pages, so a kill is likely to
// land inside one, and different at every position so a torn or mixed value shows.
std::string Blob(int i) {
    // The length cycles through seven sizes, for example 13000 bytes for i = 8. The letters shift
    // by 5 from one i to the next (31 % 26), so blob 0 starts with 'a' and blob 1 with 'f', and
    // neighbouring blobs cannot be mistaken for each other.
    std::string blob(12000 + i % 7 * 1000, '\0');
    for (size_t j = 0; j < blob.size(); ++j) blob[j] = static_cast<char>('a' + (i * 31 + j * 7) % 26);
    return blob;
}

std::string BlobKey(int i) { return "blob/" + std::to_string(i); }

// The child writes blob i, then count = i + 1, and tells the parent after each count.
[[noreturn]] void WriteUntilKilled(const std::filesystem::path& file, int reportFd) {
    auto prefs = Preferences::Open(file, nullptr);
    // The child leaves by _exit, so it runs none of the exit handlers and flushes none of the
    // buffers it inherited from the test process. The codes 2 and 3 appear in the status the
    // parent prints.
    if (prefs == nullptr) _exit(2);
    // Continues from the stored count, so a later child extends the file an earlier one was killed
    // on. With no count yet, GetInt gives 0.
    for (int i = prefs->GetInt("count");; ++i) {
        prefs->SetString(BlobKey(i), Blob(i));
        // The count follows its blob, so a stored count of n promises that blobs 0 to n - 1 are
        // already there. Swapping the two writes would break the parent's check.
        prefs->SetInt("count", i + 1);
        int done = i + 1;
        if (write(reportFd, &done, sizeof done) != sizeof done) _exit(3);
    }
}

TEST(Preferences, AKilledWriterLeavesAPrefixOfItsCommittedWrites) {
    test::TempFolder folder;
    auto file = folder.path() / kPreferencesFile;
    // Several kills on one file, so recovery from one kill is itself written over; the
    // delays move the kill to different points inside a write.
    struct Kill {
        // How many progress messages the parent reads before it kills the child.
        int reports;
        // How long the parent waits after the last of those messages, in microseconds.
        int delayMicros;
    };
    const Kill kills[] = {{3, 0}, {8, 150}, {14, 400}, {20, 900}, {26, 1700}};
    for (auto [reports, delayMicros] : kills) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            WriteUntilKilled(file, fds[1]);
        }
        // The parent must drop its copy of the write end: if the child died early, read would
        // otherwise wait for ever instead of returning 0 and failing the ASSERT.
        close(fds[1]);
        int committed = 0;
        for (int got = 0; got < reports; ++got) {
            // Each message replaces the one before, so committed ends as the last count read. If a
            // run starts with 4 stored, its eighth message makes it 12.
            ASSERT_EQ(read(fds[0], &committed, sizeof committed), static_cast<ssize_t>(sizeof committed));
        }
        if (delayMicros > 0) usleep(static_cast<useconds_t>(delayMicros));
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the killed process is truly gone, so that it can neither write any more nor
        // hold the file when the store is reopened.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Closed only after the child has ended; a child writing to a pipe with no reader would
        // die of SIGPIPE, which the signal check below would accept as the kill.
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended on its own, status " << status;

        std::string error;
        auto prefs = Preferences::Open(file, &error);
        ASSERT_NE(prefs, nullptr) << error;
        // May be greater than committed, since the child keeps writing while its messages wait in
        // the pipe. The fallback -1 makes a lost count fail the next check.
        int count = prefs->GetInt("count", -1);
        // Nothing the child had reported as committed may be lost.
        ASSERT_GE(count, committed);
        for (int i = 0; i < count; ++i) ASSERT_EQ(prefs->GetString(BlobKey(i)), Blob(i)) << "blob " << i;
        // The write after the last count may have landed, whole, or not at all; nothing later.
        if (prefs->HasKey(BlobKey(count))) {
            EXPECT_EQ(prefs->GetString(BlobKey(count)), Blob(count));
        }
        auto keys = prefs->Keys();
        // The blobs plus the "count" key itself: with count 12 and blob/12 already written there
        // are 13 blobs and 14 keys.
        size_t blobs = static_cast<size_t>(count) + (prefs->HasKey(BlobKey(count)) ? 1 : 0);
        EXPECT_EQ(keys.size(), blobs + 1);
    }
}

}  // namespace
}  // namespace sk

namespace sk {
namespace {

TEST(Preferences, CopiesCompareAndKindsAreExact) {
    test::TempFolder folder;
    auto prefs = OpenIn(folder);
    prefs->SetInt("n", 12);
    prefs->SetString("s", "12");
    EXPECT_TRUE(prefs->CopyKey("n", "n2"));
    // From here "n" holds the text "12", while "n2" still has the integer copied earlier.
    EXPECT_TRUE(prefs->CopyKey("s", "n"));  // replaces a value of another kind
    EXPECT_FALSE(prefs->CopyKey("missing", "x"));
    EXPECT_FALSE(prefs->HasKey("x"));
    EXPECT_EQ(prefs->KindOf("n2"), Preferences::Kind::Int);
    EXPECT_EQ(prefs->KindOf("n"), Preferences::Kind::String);
    EXPECT_EQ(prefs->KindOf("missing"), std::nullopt);
    EXPECT_TRUE(prefs->SameValue("n", "s"));
    EXPECT_FALSE(prefs->SameValue("n2", "s")) << "12 and \"12\" differ in kind";
    // Two absent keys are not equal: SameValue needs a value on both sides.
    EXPECT_FALSE(prefs->SameValue("missing", "missing"));
    std::string problem;
    EXPECT_TRUE(prefs->CheckIntegrity(&problem)) << problem;
}

// Something else may have written a 64-bit integer; it never reads as another 32-bit number.
TEST(Preferences, AnIntegerBeyond32BitsReadsAsMissing) {
    test::TempFolder folder;
    auto prefs = OpenIn(folder);
    prefs->SetInt("big", 1);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder.path() / kPreferencesFile).c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE preferences SET value = 4294967297 WHERE key = 'big'", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    LogCapture log;
    EXPECT_EQ(prefs->GetInt("big", -7), -7);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'big' in ")) << "said, not read silently";
    EXPECT_TRUE(log.Contains("holds 4294967297, beyond a 32-bit integer; read as missing"));
}

// A failed read is not a missing key: the store takes no more writes while it is open.
TEST(Preferences, AFailedReadHoldsEveryLaterWrite) {
    test::TempFolder folder;
    const auto file = folder.path() / kPreferencesFile;
    {
        auto prefs = OpenIn(folder);
        prefs->SetInt("FRESHBUILD", 1);
        prefs->SetString("JsonData", "{}");
    }
    testing::DamageStorePages(file);
    auto prefs = OpenIn(folder);
    ASSERT_NE(prefs, nullptr);
    EXPECT_FALSE(prefs->readFailed());
    EXPECT_FALSE(prefs->writesHeld());
    LogCapture log;
    EXPECT_EQ(prefs->GetInt("FRESHBUILD", -1), -1);
    EXPECT_TRUE(prefs->readFailed());
    EXPECT_TRUE(prefs->writesHeld());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "reading 'FRESHBUILD' failed"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "while the game runs: a read failed"));
    EXPECT_FALSE(prefs->SetInt("FRESHBUILD", 0));
    EXPECT_FALSE(prefs->SetString("JsonData", ""));
    EXPECT_FALSE(prefs->DeleteAll());
    EXPECT_FALSE(prefs->DeleteKey("JsonData"));
    EXPECT_FALSE(prefs->CopyKey("JsonData", "x"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "set 'FRESHBUILD' refused"));
    std::string problem;
    EXPECT_FALSE(prefs->CheckIntegrity(&problem));
    EXPECT_FALSE(problem.empty());
}

}  // namespace
}  // namespace sk
