/*
 * Checks how the data folder is chosen from an override and the environment, and how a lock file
 * keeps a second holder out of it. The folder tests change process-wide variables through a scoped
 * helper that puts them back. The lock tests work in temporary folders and cover refusal, handing
 * over, release, and lock paths already taken by a directory or a symlink.
 */
#include "engine/core/data_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "tests/support/temp_dir.h"

namespace sk {
namespace {

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    // An absent value unsets the variable, while an empty string sets it to empty; the cases below
    // need both. The old value is copied first, because changing the environment can invalidate
    // what getenv returned.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        // A variable that was unset before is unset again, not left empty.
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Held as a bare pointer, so the name must outlive the scope; the string literals used here
    // do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataFolder, ResolvesOverrideThenXdgThenHome) {
    struct Case {
        std::optional<std::filesystem::path> override;
        std::optional<std::string> xdg;
        std::filesystem::path expected;
    };
    // An override is returned as given, even when relative, with no subfolder added. An XDG value
    // counts when it is absolute; a relative, empty or unset one falls through to HOME.
    const Case cases[] = {
        {"/tmp/chosen", "/xdg", "/tmp/chosen"},
        {"relative/dir", std::nullopt, "relative/dir"},
        {std::nullopt, "/xdg/data", "/xdg/data/skyknock"},
        {std::nullopt, "relative/data", "/home/pilot/.local/share/skyknock"},
        {std::nullopt, "", "/home/pilot/.local/share/skyknock"},
        {std::nullopt, std::nullopt, "/home/pilot/.local/share/skyknock"},
    };
    ScopedEnv home("HOME", "/home/pilot");
    for (const Case& c : cases) {
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(ResolveDataFolder(c.override), c.expected) << (c.xdg ? *c.xdg : "<unset>");
    }
}

// With neither variable set the parent folder may differ by machine, so just its being absolute
// and the last name are checked.
TEST(DataFolder, WithoutHomeStillGivesAnAbsoluteFolder) {
    ScopedEnv home("HOME", std::nullopt);
    ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
    auto folder = ResolveDataFolder(std::nullopt);
    EXPECT_TRUE(folder.is_absolute()) << folder;
    EXPECT_EQ(folder.filename(), "skyknock");
}

// flock conflicts between two opens even within one process, so one test plays both games.
TEST(DataFolderLock, OneHolderAtATimeAndTheSecondIsToldWho) {
    testing::TempDir dir;
    const auto folder = dir / "data";  // made by the lock
    std::string why;
    std::optional<DataFolderLock> first = DataFolderLock::Take(folder, &why);
    ASSERT_TRUE(first) << why;
    EXPECT_FALSE(DataFolderLock::Take(folder, &why));
    // Both takers live in this process, so the holder named in the message is our own pid.
    EXPECT_NE(why.find("in use by another game (process " + std::to_string(::getpid()) + ")"), std::string::npos) << why;

    // A move hands the lock on; the lock goes with its last holder.
    std::optional<DataFolderLock> moved = std::move(first);
    // A moved-from optional still contains a value, so this destroys the emptied lock, which must
    // not release what it handed on.
    first.reset();
    EXPECT_FALSE(DataFolderLock::Take(folder, &why)) << "still held by the moved-to lock";
    moved.reset();
    // This lock is a temporary, released at the end of the statement, so the next Take of the same
    // folder can succeed.
    EXPECT_TRUE(DataFolderLock::Take(folder, &why)) << why;

    // Another folder is another lock.
    std::optional<DataFolderLock> again = DataFolderLock::Take(folder, &why);
    EXPECT_TRUE(DataFolderLock::Take(dir / "other", &why)) << why;
}

TEST(DataFolderLock, ALockFileThatIsNotAFileOfItsOwnIsRefused) {
    testing::TempDir dir;
    // Puts a directory where the lock file belongs, so it cannot be opened as a file.
    std::filesystem::create_directories(dir / "a" / DataFolderLock::kFileName);
    std::string why;
    EXPECT_FALSE(DataFolderLock::Take(dir / "a", &why));
    EXPECT_NE(why.find("skyknock.lock"), std::string::npos) << why;
    // A symlink in its place is not followed (the lock file is emptied once taken).
    std::filesystem::create_directories(dir / "b");
    { std::ofstream(dir / "precious") << "keep me"; }
    std::filesystem::create_symlink(dir / "precious", dir / "b" / DataFolderLock::kFileName);
    EXPECT_FALSE(DataFolderLock::Take(dir / "b", &why));
    // Reading the target back shows that the refused attempt did not empty it through the link.
    std::ifstream in(dir / "precious");
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "keep me");
}

}  // namespace
}  // namespace sk
