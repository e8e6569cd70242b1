// The game's folders include one another in one direction only: a loop between two folders
// means neither can be understood, built or tested without the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

// folder -> the folders its files include, each with one file that does it (for the message).
using FolderGraph = std::map<std::string, std::map<std::string, std::string>>;

// Walks every folder below `game` and builds one graph node per top-level folder, so a file in a
// nested subfolder counts towards the folder directly under `game`.
FolderGraph ReadGameIncludes(const std::filesystem::path& game) {
    // Only quoted includes written from the "game/" root count, and a second slash must follow the
    // folder name: "game/core/x.h" yields core, while "game/x.h" matches nothing.
    static const std::regex include(R"(^\s*#\s*include\s*"game/([A-Za-z0-9_]+)/)");
    FolderGraph graph;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(game)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        // The first component of the relative path names the folder: game/core/x.h becomes
        // core/x.h, and so "core".
        const std::string folder = std::filesystem::relative(entry.path(), game).begin()->string();
        // Creates the node even when the folder includes no other one, so that `graph.at("core")`
        // and the size check in IncludeNoLoop can count on it.
        graph[folder];
        std::ifstream in(entry.path());
        std::string line;
        std::smatch m;
        // `emplace` keeps the file already recorded for a pair of folders, so each edge names the
        // first file the walk met.
        while (std::getline(in, line))
            if (std::regex_search(line, m, include) && m[1] != folder)
                graph[folder].emplace(m[1], entry.path().generic_string());
    }
    return graph;
}

// The first loop found, as "a -> b -> a" with the file behind each step; nothing when none.
std::optional<std::string> FindLoop(const FolderGraph& graph) {
    // Open means the folder is on the path being walked, Done that all it reaches has been
    // handled. A folder without a mark has not been visited yet.
    enum class Mark { Open, Done };
    std::map<std::string, Mark> marks;
    std::vector<std::string> path;
    std::optional<std::string> loop;
    std::function<void(const std::string&)> visit = [&](const std::string& folder) {
        marks[folder] = Mark::Open;
        path.push_back(folder);
        if (auto it = graph.find(folder); it != graph.end())
            for (const auto& [next, file] : it->second) {
                if (loop) break;
                auto mark = marks.find(next);
                if (mark == marks.end()) {
                    visit(next);
                } else if (mark->second == Mark::Open) {
                    std::string text;
                    // The loop starts where `next` stands on the path, which may be past its
                    // beginning: with the path x, a, b and b including a, the text covers a and b
                    // and leaves x out.
                    auto from = std::find(path.begin(), path.end(), next);
                    for (auto step = from; step != path.end(); ++step) {
                        // The last step on the path has no successor, so it closes the loop by
                        // going back to `next`.
                        const std::string& to = std::next(step) == path.end() ? next : *std::next(step);
                        text += *step + " -> " + to + " (" + graph.at(*step).at(to) + ")\n";
                    }
                    loop = text;
                }
            }
        path.pop_back();
        marks[folder] = Mark::Done;
    };
    // One start may not reach every folder, so each one still unmarked gets its own walk.
    for (const auto& [folder, _] : graph)
        if (!loop && !marks.count(folder)) visit(folder);
    return loop;
}

TEST(GameFolders, TheLoopFinderSeesLoopsAndOnlyLoops) {
    struct Case {
        const char* name;
        FolderGraph graph;
        bool loops;
    };
    const Case cases[] = {
        {"a chain", {{"a", {{"b", "a.h"}}}, {"b", {{"c", "b.h"}}}, {"c", {}}}, false},
        {"a diamond", {{"a", {{"b", "a.h"}, {"c", "a.h"}}}, {"b", {{"d", "b.h"}}}, {"c", {{"d", "c.h"}}}, {"d", {}}}, false},
        {"two folders", {{"a", {{"b", "a.h"}}}, {"b", {{"a", "b.h"}}}}, true},
        {"three round", {{"a", {{"b", "a.h"}}}, {"b", {{"c", "b.h"}}}, {"c", {{"a", "c.cpp"}}}}, true},
        {"a loop off to one side", {{"a", {{"b", "a.h"}}}, {"b", {}}, {"c", {{"d", "c.h"}}}, {"d", {{"c", "d.h"}}}}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(FindLoop(c.graph).has_value(), c.loops) << c.name;
    // The map is sorted, so the walk starts at a and the text can be compared exactly.
    const auto text = FindLoop({{"a", {{"b", "game/a/x.h"}}}, {"b", {{"a", "game/b/y.cpp"}}}});
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "a -> b (game/a/x.h)\nb -> a (game/b/y.cpp)\n");
}

TEST(GameFolders, IncludeNoLoop) {
    const std::filesystem::path game = "game";
    ASSERT_TRUE(std::filesystem::is_directory(game / "core")) << "run from the repository folder";
    const FolderGraph graph = ReadGameIncludes(game);
    // A graph with no folders has no loops either, so this keeps the test from passing on an empty
    // read.
    EXPECT_GE(graph.size(), 8u);
    EXPECT_TRUE(graph.at("core").empty()) << "core includes no other game folder";
    const auto loop = FindLoop(graph);
    EXPECT_FALSE(loop) << "the game folders include each other in a loop:\n" << loop.value_or("");
}

}  // namespace
