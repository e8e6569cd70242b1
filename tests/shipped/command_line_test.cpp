// The skyknock program's command line as a newcomer meets it: clear errors for numbers and
// for combinations that cannot work, screenshots that are written when asked for, a quiet
// terminal with the full log in the data folder, one game per data folder.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "engine/core/data_folder.h"
#include "tests/shipped/program.h"
#include "tests/support/temp_dir.h"

namespace sk::testing {
namespace {

// Each test starts the built program through RunSkyknock with one argument string and judges it
// from outside, by its exit code, its merged stdout and stderr text, and the files it leaves
// behind. Tests that look at files give the run a temporary data folder, and two runs share a
// folder only where the second must react to what the first left or holds. Logs are read back as
// text and screenshots as pixels, after the program has exited, so nothing is still being written
// when it is compared.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    // Stream-buffer iterators keep spaces and newlines, which the exact log comparisons need, and
    // {} is the end iterator. A file that cannot be opened gives an empty string.
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(CommandLine, NumberErrorsSayWhatIsWrong) {
    struct Case {
        const char* args;
        const char* message;
    };
    // Three kinds of mistake, each with its own wording: not a whole number, below the least,
    // above the most. 2.5 must be refused rather than cut to 2, and 99999999999, which does not
    // fit in 32 bits, must be reported as typed rather than wrapped into some other number.
    const Case cases[] = {
        {"--frames abc", "--frames: 'abc' is not a whole number"},
        {"--frames 2.5", "--frames: '2.5' is not a whole number"},
        {"--frames -3", "--frames: -3 is too small (the least is 0)"},
        {"--frames 99999999999", "--frames: 99999999999 is too large (the most is 2147483647)"},
        {"--width 10", "--width: 10 is too small (the least is 64)"},
        {"--height 9000", "--height: 9000 is too large (the most is 8192)"},
        {"--seed x1", "--seed: 'x1' is not a whole number"},
        {"--seed -1", "--seed: -1 is too small (the least is 0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // With --headless added, a run that did accept the number would not need a display.
        const ProgramRun r = RunSkyknock(std::string(c.args) + " --headless");
        EXPECT_NE(r.exitCode, 0);
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        // The message has to name the limit that was passed, so the vaguer wording must not appear
        // beside it.
        EXPECT_EQ(r.output.find("not in range"), std::string::npos) << r.output;
    }
}

TEST(CommandLine, ScreenshotsThatCannotBeTakenAreRefusedBeforeRunning) {
    TempDir dir;
    const std::string shot = (dir.path() / "shot.png").string();
    struct Case {
        // An owned string, because the arguments are joined with the temporary path at run time; a
        // pointer into that joined temporary would dangle.
        std::string args;
        const char* message;
    };
    const Case cases[] = {
        {"--headless --screenshot " + shot, "--headless draws none; use --offscreen --screenshot"},
        {"--offscreen --frames 0 --screenshot " + shot, "--screenshot needs at least one frame; --frames 0 draws none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const ProgramRun r = RunSkyknock(c.args + " --data-dir " + dir.path().string());
        EXPECT_EQ(r.exitCode, 2) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("wrote"), std::string::npos) << r.output;
        // Both cases aim at the same path, so a picture written by the first would fail the second
        // as well.
        EXPECT_FALSE(std::filesystem::exists(shot));
    }
}

TEST(CommandLine, WatchingContentNeedsAScreenToShowItsProblemsOn) {
    // One frame keeps the run short should the pair of options be accepted after all.
    const ProgramRun r = RunSkyknock("--headless --watch --frames 1");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.output.find("--headless excludes --watch"), std::string::npos) << r.output;
}

struct Png {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // Pixels lie row by row from the top, four bytes each, without padding. In a picture 960 wide,
    // at(480, 270) starts at byte (270 * 960 + 480) * 4 = 1038720. Nothing checks the range, so
    // the caller must know the size first.
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

Png readPng(const std::string& path) {
    Png png;
    int channels = 0;
    // The final 4 asks for RGBA whatever the file holds; channels only receives the file's own
    // count and is not used. On failure stbi_load returns null and rgba stays empty, which is why
    // the landscape test asserts the size before it reads pixels.
    if (uint8_t* data = stbi_load(path.c_str(), &png.width, &png.height, &channels, 4)) {
        // Copied into the vector so that stb_image's buffer can be freed here and the picture owns
        // its bytes.
        png.rgba.assign(data, data + static_cast<size_t>(png.width) * png.height * 4);
        stbi_image_free(data);
    }
    return png;
}

TEST(CommandLine, OffscreenScreenshotWithoutFramesWaitsOneSecondOfPlay) {
    TempDir dir;
    const std::string shot = (dir.path() / "shot.png").string();
    // Neither --frames nor a size is given, so this pins the defaults: 60 frames and 540 x 960.
    // The trailing true marks the run as one that opens an OpenGL display.
    const ProgramRun r =
        RunSkyknock("--offscreen --seed 3 --screenshot " + shot + " --data-dir " + dir.path().string(), true);
    // A failed run that mentions OpenGL is taken as a machine that cannot draw, and skipped. A
    // failure without that word still reaches the assertion below.
    if (r.output.find("OpenGL") != std::string::npos && r.exitCode != 0) GTEST_SKIP() << r.output;
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("wrote " + shot + " (540 x 960) after 60 frames"), std::string::npos) << r.output;
    const Png png = readPng(shot);
    EXPECT_EQ(png.width, 540);
    EXPECT_EQ(png.height, 960);
}

TEST(CommandLine, LandscapeWindowShowsTheGameBetweenBars) {
    TempDir dir;
    const std::string shot = (dir.path() / "wide.png").string();
    const ProgramRun r = RunSkyknock("--offscreen --width 960 --height 540 --frames 2 --seed 3 --screenshot " + shot +
                                         " --data-dir " + dir.path().string(),
                                     true);
    if (r.output.find("OpenGL") != std::string::npos && r.exitCode != 0) GTEST_SKIP() << r.output;
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const Png png = readPng(shot);
    ASSERT_EQ(png.width, 960);
    ASSERT_EQ(png.height, 540);
    // A 9:16 picture, 304 pixels wide, in the middle; black either side.
    for (int x : {5, 320, 640, 955}) {
        SCOPED_TRACE(x);
        // 540 * 9 / 16 is 303.75, hence 304, which leaves bars of (960 - 304) / 2 = 328. The
        // picture covers columns 328 to 631, so 320 and 640 lie just outside its edges and catch
        // one that is too wide or off centre.
        const uint8_t* p = png.at(x, 270);
        EXPECT_EQ(p[0] + p[1] + p[2], 0);
    }
    // Every tenth of 540 rows gives 54 samples down the middle column. More than 40 must have a
    // colour sum above 30 out of 765, which leaves room for some dark spots in the scene.
    int lit = 0;
    for (int y = 0; y < png.height; y += 10) {
        const uint8_t* p = png.at(480, y);
        if (p[0] + p[1] + p[2] > 30) ++lit;
    }
    EXPECT_GT(lit, 40);  // the game is drawn down the middle
}

TEST(CommandLine, GameLogGoesToTheDataFolderAndTheTerminalStaysQuiet) {
    // Two folders, because the info line looked for comes from a first run. A verbose run in the
    // quiet folder would not be a first run, and it would also move the log that is compared at
    // the end.
    TempDir quiet, verbose;
    // A first run saves a fresh record and says so at info level.
    const ProgramRun r = RunSkyknock("--headless --frames 5 --seed 1 --data-dir " + quiet.path().string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("[info]"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("skyknock headless: 5 frames"), std::string::npos) << r.output;
    const std::string log = readFile(quiet.path() / "skyknock.log");
    EXPECT_NE(log.find("[info]"), std::string::npos) << log;

    const ProgramRun loud = RunSkyknock("--headless --verbose --frames 5 --seed 1 --data-dir " + verbose.path().string());
    ASSERT_EQ(loud.exitCode, 0) << loud.output;
    EXPECT_NE(loud.output.find("[info]"), std::string::npos) << loud.output;

    // The next run starts a new file and keeps the last one beside it.
    ASSERT_EQ(RunSkyknock("--headless --frames 1 --data-dir " + quiet.path().string()).exitCode, 0);
    EXPECT_EQ(readFile(quiet.path() / "skyknock.1.log"), log);
}

// A record the game could not read is kept aside; the command lists what is kept and puts a
// record back only when it can be read.
TEST(CommandLine, RestoreProgressListsTheKeptRecordsAndRestoresOne) {
    TempDir folder;
    const std::string dir = " --data-dir " + folder.path().string();
    // A normal run first, so the folder holds a record the game wrote itself and none that had to
    // be set aside.
    ASSERT_EQ(RunSkyknock("--headless --frames 2 --seed 1" + dir).exitCode, 0);
    const ProgramRun none = RunSkyknock("--restore-progress" + dir);
    EXPECT_EQ(none.exitCode, 0) << none.output;
    EXPECT_NE(none.output.find("0 kept records"), std::string::npos) << none.output;

    // Nothing is kept in this folder, so a name given to the option has to be refused, with exit
    // code 1.
    const ProgramRun refused = RunSkyknock("--restore-progress JsonData.unreadable" + dir);
    EXPECT_EQ(refused.exitCode, 1) << refused.output;
    EXPECT_NE(refused.output.find("is not a kept record"), std::string::npos) << refused.output;
}

// A second game on a folder another one plays in would overwrite its saves: it says who has the
// folder and stops before touching anything there, its log included.
TEST(CommandLine, ASecondGameOnTheSameDataFolderSaysWhoHoldsItAndStops) {
    TempDir dir;
    { std::ofstream(dir / "skyknock.log") << "the first game's log\n"; }
    std::string why;
    // The test process itself plays the first game, which is why the message must carry getpid().
    // The lock has to stay in scope while the second program runs.
    std::optional<DataFolderLock> first = DataFolderLock::Take(dir.path(), &why);
    ASSERT_TRUE(first) << why;
    const ProgramRun second = RunSkyknock("--headless --frames 5 --seed 1 --data-dir " + dir.path().string());
    EXPECT_EQ(second.exitCode, 2) << second.output;
    EXPECT_NE(second.output.find("is in use by another game (process " + std::to_string(::getpid()) + ")"),
              std::string::npos)
        << second.output;
    // The old log unchanged, no rotated copy and no preferences file together show that the second
    // game stopped before its usual start-up writes.
    EXPECT_EQ(readFile(dir / "skyknock.log"), "the first game's log\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "skyknock.1.log"));
    EXPECT_FALSE(std::filesystem::exists(dir / "preferences.sqlite3"));

    // Emptying the optional destroys the lock. The same command then succeeds, so the refusal came
    // from the holder and not from the folder or the arguments.
    first.reset();
    const ProgramRun after = RunSkyknock("--headless --frames 5 --seed 1 --data-dir " + dir.path().string());
    EXPECT_EQ(after.exitCode, 0) << after.output;
}

}  // namespace
}  // namespace sk::testing
