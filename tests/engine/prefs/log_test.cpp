#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/support/temp_dir.h"

namespace sk {
namespace {

TEST(Log, CaptureRecordsLinesWithTheirLevels) {
    LogCapture capture;
    log::Debug("jet fuel low");
    log::Info("round {} of {}", 2, 5);
    log::Warning("unknown gun '{}'", "Blaster");
    // With no arguments the text is not treated as a format, so braces in it are harmless and come
    // through unchanged.
    log::Error("a {brace} stays literal");
    log::Write(LogLevel::Warning, "unknown gun 'Rifle'");

    const std::vector<LogLine> expected = {
        {LogLevel::Debug, "jet fuel low"},
        {LogLevel::Info, "round 2 of 5"},
        {LogLevel::Warning, "unknown gun 'Blaster'"},
        {LogLevel::Error, "a {brace} stays literal"},
        {LogLevel::Warning, "unknown gun 'Rifle'"},
    };
    auto lines = capture.lines();
    // An ASSERT, because the loop below indexes lines by the size of expected and would run past
    // the end of a shorter list.
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(lines[i].level, expected[i].level) << i;
        EXPECT_EQ(lines[i].text, expected[i].text) << i;
    }
    EXPECT_TRUE(capture.Contains("round 2"));
    EXPECT_FALSE(capture.Contains("round 3"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Blaster"));
    EXPECT_FALSE(capture.Contains(LogLevel::Error, "Blaster"));
    // Counts lines containing the text: the Blaster and the Rifle warnings make 2, whether
    // formatted by Warning or passed ready-made to Write.
    EXPECT_EQ(capture.Count("unknown gun"), 2u);
    EXPECT_EQ(capture.Count("nothing like this"), 0u);
    capture.Clear();
    EXPECT_TRUE(capture.lines().empty());
}

TEST(Log, CapturesNestAndSeeLinesBelowTheMinimumLevel) {
    LogLevel before = log::MinimumLevel();
    log::SetMinimumLevel(LogLevel::Error);
    LogCapture outer;
    log::Info("first");
    {
        // The inner capture starts empty and does not take lines away from the outer one, so
        // "second" must land in both.
        LogCapture inner;
        log::Warning("second");
        EXPECT_EQ(inner.lines().size(), 1u);
        EXPECT_FALSE(inner.Contains("first"));
        EXPECT_TRUE(inner.Contains(LogLevel::Warning, "second"));
    }
    log::Info("third");
    log::SetMinimumLevel(before);

    auto lines = outer.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "first");
    EXPECT_EQ(lines[1].text, "second");
    EXPECT_EQ(lines[2].text, "third");
}

// A line a test looks for was expected and stays off the terminal; one that no capture looked
// for still reaches it, once, when the last capture holding it goes.
TEST(Log, AnExpectedLineStaysOffTheTerminalAndAnUnexpectedOneStillShows) {
    const LogLevel before = log::MinimumLevel();
    log::SetMinimumLevel(LogLevel::Warning);
    ::testing::internal::CaptureStderr();
    std::string whileHeld;
    {
        LogCapture outer;
        {
            LogCapture inner;
            log::Error("save record damaged");
            log::Error("gun list empty");
            log::Warning("seen by the outer capture only");
            log::Info("below the terminal's level");
            EXPECT_TRUE(inner.Contains(LogLevel::Error, "record damaged"));
        }
        EXPECT_TRUE(outer.Contains("outer capture only"));
        whileHeld = ::testing::internal::GetCapturedStderr();
        ::testing::internal::CaptureStderr();
    }
    const std::string after = ::testing::internal::GetCapturedStderr();
    log::SetMinimumLevel(before);
    EXPECT_EQ(whileHeld, "") << "held while a capture holds them";
    EXPECT_EQ(after, "[error] gun list empty\n");
}

TEST(Log, NothingIsRecordedOnceTheCaptureIsGone) {
    auto capture = std::make_unique<LogCapture>();
    log::Info("while alive");
    // Taken before the reset, because the checks at the end run when the capture no longer exists.
    auto lines = capture->lines();
    capture.reset();
    // Writing with no capture alive must not touch the destroyed one (the sanitizer run checks).
    log::Info("after");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "while alive");
}

}  // namespace
}  // namespace sk

namespace sk {
namespace {

// A runaway text (a 10 MB record, say) is cut, never echoed whole; the line says how much went.
TEST(Log, LongLinesAreCutSayingHowMuchWasLeftOut) {
    LogCapture capture;
    const std::string huge = "Saved to player prefs: " + std::string(10 * 1024 * 1024, 'x');
    log::Info(huge);
    // One byte short of the limit, so the two-byte é that follows has its first byte inside and
    // its second outside. The cut has to move back before it: 2 bytes of é and 100 of 'b' give the
    // 102 left out.
    std::string accented(log::kMaxLineBytes - 1, 'a');
    accented += "\xC3\xA9" + std::string(100, 'b');  // an é across the limit
    log::Warning(accented);
    log::Error(std::string(log::kMaxLineBytes, 'c'));

    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 3u);
    const size_t leftOut = huge.size() - log::kMaxLineBytes;
    EXPECT_EQ(lines[0].text, huge.substr(0, log::kMaxLineBytes) + " [... " + std::to_string(leftOut) +
                                 " more bytes left out]");
    EXPECT_EQ(lines[1].text, std::string(log::kMaxLineBytes - 1, 'a') + " [... 102 more bytes left out]")
        << "a character is never split";
    EXPECT_EQ(lines[2].text.size(), log::kMaxLineBytes) << "a line at the limit is whole";
}

}  // namespace
}  // namespace sk

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace sk {
namespace {

// The game's habit of writing ordinary lines at error level must not read as a fault: they keep
// their level for captures and the file (marked there), but the terminal shows them only when it
// shows every line.
TEST(Log, DiagnosticsKeepTheErrorLevelButReachTheTerminalOnlyWithEveryLine) {
    const LogLevel before = log::MinimumLevel();
    const auto file = std::filesystem::temp_directory_path() / ("skyknock-log-test-" + std::to_string(::getpid()) + ".log");
    ASSERT_TRUE(log::OpenFile(file.string()));

    // No capture alive: a captured line would be held back from the terminal.
    log::SetMinimumLevel(LogLevel::Warning);
    ::testing::internal::CaptureStderr();
    log::Diagnostic("MakingPages");
    log::Error("a real fault");
    const std::string quietTerminal = ::testing::internal::GetCapturedStderr();

    log::SetMinimumLevel(LogLevel::Debug);
    ::testing::internal::CaptureStderr();
    log::Diagnostic("Weapon {} Unlocked", "SMG_Settings");
    const std::string verboseTerminal = ::testing::internal::GetCapturedStderr();
    log::SetMinimumLevel(before);
    {
        LogCapture capture;
        log::Diagnostic("MakingPages");
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "MakingPages"));
    }
    log::CloseFile();

    EXPECT_EQ(quietTerminal.find("MakingPages"), std::string::npos);
    EXPECT_NE(quietTerminal.find("[error] a real fault"), std::string::npos);
    EXPECT_NE(verboseTerminal.find("[error] Weapon SMG_Settings Unlocked"), std::string::npos);

    std::stringstream written;
    written << std::ifstream(file).rdbuf();
    std::filesystem::remove(file);
    EXPECT_NE(written.str().find("[error] (diagnostic) MakingPages"), std::string::npos) << written.str();
    EXPECT_NE(written.str().find("[error] a real fault"), std::string::npos);
    EXPECT_EQ(written.str().find("(diagnostic) a real fault"), std::string::npos);
}

std::string FileText(const std::filesystem::path& file) {
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
}

// Each run's file moves the last one aside by renaming it. When that cannot be done (here a
// folder holds the backup's name, which a rename cannot replace; a read-only data folder does
// the same) the old log is kept whole and this run's lines follow it.
TEST(Log, AFileThatCannotBeRotatedIsNeverEmptied) {
    testing::TempDir dir;
    const auto file = dir / "skyknock.log";
    {
        std::ofstream(file) << "the last run's lines\n";
    }
    std::filesystem::create_directories(dir / "skyknock.1.log" / "in-the-way");
    LogCapture capture;
    std::string error;
    ASSERT_TRUE(log::OpenFile(file.string(), &error)) << error;
    log::Warning("this run's line");
    log::CloseFile();
    const std::string text = FileText(file);
    EXPECT_EQ(text.rfind("the last run's lines\n", 0), 0u) << text;
    EXPECT_NE(text.find("this run's line"), std::string::npos) << text;
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "could not be moved aside")) << "the log says why it was not rotated";

    // Once it can be rotated again, it is.
    std::filesystem::remove_all(dir / "skyknock.1.log");
    ASSERT_TRUE(log::OpenFile(file.string(), &error)) << error;
    log::Warning("the next run");
    log::CloseFile();
    EXPECT_EQ(FileText(dir / "skyknock.1.log"), text);
    EXPECT_EQ(FileText(file).find("the last run's lines"), std::string::npos);
}

}  // namespace
}  // namespace sk
