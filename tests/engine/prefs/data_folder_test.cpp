/*
 * Checks which folder is chosen for program data, given an explicit override and the HOME and
 * XDG_DATA_HOME variables. A scope guard changes each variable and puts the old value back on
 * exit, because the environment is shared by the whole process. Expected paths are compared as
 * values, so the folders need not exist.
 */
#include "engine/core/data_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace sk {
namespace {

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        // Copied into a string before the change, since setenv may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Just the pointer is kept, so the name must outlive the guard; string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataFolder, ResolvesOverrideThenXdgThenHome) {
    struct Case {
        std::optional<std::filesystem::path> override;
        std::optional<std::string> xdg;
        std::filesystem::path expected;
    };
    // An override is taken as it is, even a relative one. A relative or empty XDG_DATA_HOME is
    // treated like an unset one and falls back to HOME.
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

TEST(DataFolder, WithoutHomeStillGivesAnAbsoluteFolder) {
    ScopedEnv home("HOME", std::nullopt);
    ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
    auto folder = ResolveDataFolder(std::nullopt);
    EXPECT_TRUE(folder.is_absolute()) << folder;
    EXPECT_EQ(folder.filename(), "skyknock");
}

}  // namespace
}  // namespace sk
