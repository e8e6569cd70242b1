// The screen catalog is the one list of the game's screens: `--list-screens` prints it, the
// `--screen` help and the README's `--screen` line name its screens in its order, and the
// README's pictures are its pictures, in its order, with its captions.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "game/host/screen_catalog.h"
#include "tests/shipped/program.h"

namespace host {
namespace {

// Holds the program's output and the README against ScreenCatalog, which supplies the expected
// text in each comparison. Expected strings are built from the catalog while the test runs, so
// adding a screen needs no edit here, but the README has to follow. A README that cannot be read
// comes back empty and fails the searches.
std::string Readme() {
    std::ifstream in(std::string(SKYKNOCK_SOURCE_DIR) + "/README.md");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ScreenCatalog, ListScreensPrintsEachScreenWithItsCaption) {
    const auto run = sk::testing::RunSkyknock("--list-screens");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string expected;
    for (const ScreenEntry& s : ScreenCatalog::All()) expected += s.name + "\t" + s.caption + "\n";
    // The whole output is compared, so an extra line, such as a log message, fails as well.
    EXPECT_EQ(run.output, expected);
}

TEST(ScreenCatalog, TheHelpAndTheReadmeNameEveryScreenInItsOrder) {
    const std::string listed = ScreenCatalog::Listed();
    const auto help = sk::testing::RunSkyknock("--help");
    EXPECT_NE(help.output.find(listed), std::string::npos) << help.output;
    EXPECT_NE(Readme().find("sample progress in a scratch data folder: " + listed + " (with"), std::string::npos)
        << "the README's --screen line should read: " << listed;
}

TEST(ScreenCatalog, TheReadmesPicturesAreTheCatalogs) {
    const std::string readme = Readme();
    const size_t from = readme.find("<!-- screens: ");
    const size_t to = readme.find("<!-- /screens -->");
    ASSERT_NE(from, std::string::npos) << "the README has no screen markers";
    ASSERT_NE(to, std::string::npos);
    const std::string block = readme.substr(from, to - from);
    // The re delimiter is needed because the pattern itself contains )", which would end a plain
    // raw string. Tags must match to the letter: one with another width is not collected and shows
    // up as a missing picture.
    const std::regex picture(R"re(<img src="docs/screen-([a-z-]+)\.png" width="150" alt="([^"]*)">)re");
    std::vector<std::string> shown, expected;
    for (auto it = std::sregex_iterator(block.begin(), block.end(), picture); it != std::sregex_iterator(); ++it)
        shown.push_back((*it)[1].str() + ": " + (*it)[2].str());
    for (const ScreenEntry& s : ScreenCatalog::All()) expected.push_back(s.name + ": " + s.caption);
    EXPECT_EQ(shown, expected) << "scripts/screenshots writes the README's pictures from the catalog";
}

TEST(ScreenCatalog, NamesAreUniqueAndEachHasTextsToLookFor) {
    std::vector<std::string> names = ScreenCatalog::Names();
    for (const ScreenEntry& s : ScreenCatalog::All()) {
        EXPECT_FALSE(s.mainTexts.empty()) << s.name;
        // Compares addresses, so Find must return the catalog's own entry. If two entries shared a
        // name, one of them would fail here.
        EXPECT_EQ(ScreenCatalog::Find(s.name), &s);
    }
    // adjacent_find sees only neighbours, so equal names must first be sorted next to each other.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
    EXPECT_EQ(ScreenCatalog::Find("no-such-screen"), nullptr);
}

}  // namespace
}  // namespace host
