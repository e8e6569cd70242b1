// Hostile content: nesting far past anything real, and numbers that do not fit their fields,
// are content errors naming the file and the place, never a crash or a quietly wrapped value.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "engine/core/content.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "tests/support/temp_dir.h"

namespace sk {
namespace {

// Repeats open, then inner, then close, so Nested("[", "1", "]", 2) gives [[1]]. It is built with
// loops, so the depth of the text costs no call stack here.
std::string Nested(const std::string& open, const std::string& inner, const std::string& close, int levels) {
    std::string s;
    s.reserve((open.size() + close.size()) * levels + inner.size());
    for (int i = 0; i < levels; ++i) s += open;
    s += inner;
    for (int i = 0; i < levels; ++i) s += close;
    return s;
}

// Valid as it stands. Each case spoils or adds what it needs, so any error found comes from that
// case.
struct HostileFolder {
    HostileFolder() {
        write("build.json", R"({"scenes": ["scenes/a.json"], "layers": {"8": "Body"}})");
        write("scenes/a.json", R"({"objects": [{"name": "A"}]})");
    }
    void write(const std::string& rel, const std::string& text) {
        auto path = dir.path() / rel;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    testing::TempDir dir;
};

// A scene that cannot be built says so in the log as well, as it would in the game: the error
// for `file` among `errors` is a logged line, word for word.
void ExpectLogged(const LogCapture& log, const std::vector<ContentError>& errors, const std::string& file) {
    // One matching line is enough when the file has several errors. If the file has none at all,
    // this stays false and the check fails.
    bool found = false;
    for (const ContentError& e : errors)
        if (e.file == file) found = found || log.Contains(LogLevel::Error, e.toString());
    EXPECT_TRUE(found) << "no logged error for " << file;
}

// Counter and Wiring are the test types of content_test.cpp: value (int), scale (float),
// names (list of string); offset (Vector3).
TEST(HostileContent, IsAnErrorNamingFileAndPointer) {
    struct Case {
        const char* what;
        std::string file, text;
        // Only the start of the pointer is compared, since for deep nesting the full one runs to
        // hundreds of steps.
        std::string pointerStart, message;
    };
    // Left open on purpose: each case appends one field and then closes the object, the list and
    // the file.
    const std::string asset = R"({"assets": [{"type": "Counter", "name": "Coins", )";
    // The numbers sit where a careless conversion would go unnoticed. 2147483648 is one more than
    // an int holds, and 4294967304 is 2^32 + 8, which cut to 32 bits would become the valid layer
    // 8. 1e308 fits a double but not a float, while 1e400 fits neither and already fails in the
    // parser.
    const Case cases[] = {
        {"children 20,000 deep", "templates/T.json",
         Nested(R"({"name": "n", "children": [)", R"({"name": "leaf"})", "]}", 20000), "/children/0/children/0",
         "nested deeper than 256 levels"},
        {"a field value nested 100,000 deep", "assets/a.json", asset + R"("names": )" + Nested("[", "1", "]", 100000) + "}]}",
         "/assets/0/names/0/0/0", "nested deeper than 256 levels"},
        {"a number beyond a double", "assets/a.json", asset + R"("scale": 1e400}]})", "/assets/0/scale",
         "number overflow"},
        {"a number beyond a double in a scene", "scenes/a.json",
         R"({"objects": [{"name": "A", "position": [0, -1e400, 0]}]})", "/objects/0/position/1", "number overflow"},
        {"an integer of 2^64 - 1", "assets/a.json", asset + R"("value": 18446744073709551615}]})", "/assets/0/value",
         "out of range for int"},
        {"an integer of 2^31", "assets/a.json", asset + R"("value": 2147483648}]})", "/assets/0/value",
         "out of range for int"},
        {"a float of 1e308", "assets/a.json", asset + R"("scale": 1e308}]})", "/assets/0/scale",
         "out of range for float"},
        {"a vector element of -1e39", "templates/T.json",
         R"({"name": "T", "components": [{"type": "Wiring", "offset": [1, -1e39, 3]}]})", "/components/0/offset",
         "out of range for float"},
        {"a layer number of 4294967304", "templates/T.json", R"({"name": "T", "layer": 4294967304})", "/layer",
         "expected a layer name or a layer number 0-31"},
        {"an object name that is a list", "templates/T.json", R"({"name": "T", "children": [{"name": [1, 2, 0]}]})",
         "/children/0/name", "expected string"},
        {"a layer number of 32", "templates/T.json", R"({"name": "T", "layer": 32})", "/layer",
         "expected a layer name or a layer number 0-31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostileFolder folder;
        folder.write(c.file, c.text);
        // Has to be in place before Check runs, or the lines that ExpectLogged looks for would be
        // missed.
        LogCapture log;
        const auto errors = Content::Check(folder.dir.path());
        // The message is evaluated only if the assertion fails, and it covers the empty list
        // itself, as a count of zero fails too.
        ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0].toString());
        if (c.file.rfind("scenes/", 0) == 0) ExpectLogged(log, errors, c.file);
        EXPECT_EQ(errors[0].file, c.file);
        // rfind with position 0 matches only at the very start, so this is a prefix test. The cut
        // to 200 characters keeps a failure readable.
        EXPECT_EQ(errors[0].pointer.rfind(c.pointerStart, 0), 0u) << errors[0].pointer.substr(0, 200);
        EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << errors[0].message;
    }
}

// Every file content names, or that lies in its folders, resolves inside the content folder
// after its symlinks are followed; one that leads elsewhere is an error naming it, never read.
TEST(HostileContent, PathsLeadingOutOfTheContentFolderAreErrorsAndNotRead) {
    struct Case {
        const char* what;
        // Runs after the folder has its default files, so it can replace build.json or put links
        // beside them. It receives the outside path because that is known only at run time.
        std::function<void(HostileFolder&, const std::filesystem::path& outside)> make;
        std::string file, message;
        std::string scene = "";  // the scene the game would load, and log as unbuildable
    };
    // Stops inside the string of the second scene, and each case supplies the rest of the path and
    // the closing brackets. The lambdas hold it by reference, so it must outlive the table.
    const std::string build = R"({"scenes": ["scenes/a.json", ")";
    const Case cases[] = {
        {"a scene up and out", [&](HostileFolder& f, auto&) { f.write("build.json", build + R"(../outside.json"]})"); },
         "build.json", "must be a relative path inside the content folder", "../outside.json"},
        {"a scene at an absolute path",
         [&](HostileFolder& f, const std::filesystem::path& outside) {
             f.write("build.json", build + outside.string() + R"("]})");
         },
         "build.json", "must be a relative path inside the content folder", "outside"},
        {"a scene through a symlink",
         [&](HostileFolder& f, const std::filesystem::path& outside) {
             f.write("build.json", build + R"(scenes/b.json"]})");
             // The listed path looks harmless as text. Only following the link shows that it
             // leaves the folder, so checking the string alone would not catch this case.
             std::filesystem::create_symlink(outside, f.dir / "scenes/b.json");
         },
         "build.json", "leads outside the content folder", "scenes/b.json"},
        {"a template through a symlink",
         [&](HostileFolder& f, const std::filesystem::path& outside) {
             // The default folder has only scenes/, and a link cannot be created in a directory
             // that does not exist.
             std::filesystem::create_directories(f.dir / "templates");
             std::filesystem::create_symlink(outside, f.dir / "templates/T.json");
         },
         "templates/T.json", "leads outside the content folder"},
        {"a folder of assets through a symlinked parent",
         [&](HostileFolder& f, const std::filesystem::path& outside) {
             std::filesystem::create_directories(f.dir / "assets");
             std::filesystem::create_symlink(outside, f.dir / "assets/a.json");
         },
         "assets/a.json", "leads outside the content folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDir elsewhere;
        // Valid content of every kind, so only its place can make it an error.
        const auto outside = elsewhere / "outside.json";
        std::ofstream(outside) << R"({"objects": [], "assets": [], "name": "Outside"})";
        HostileFolder folder;
        c.make(folder, outside);
        LogCapture log;
        const auto errors = Content::Check(folder.dir.path());
        ASSERT_FALSE(errors.empty());
        // The absolute path cannot be written in the table, so the word "outside" there stands for
        // it and is swapped for the real path here.
        if (!c.scene.empty()) ExpectLogged(log, errors, c.scene == "outside" ? outside.string() : c.scene);
        bool named = false;
        // File and message must match on the same error. Other errors may appear beside it, so the
        // count is left open.
        for (const auto& e : errors) named = named || (e.file == c.file && e.message.find(c.message) != std::string::npos);
        EXPECT_TRUE(named) << errors[0].toString();
    }
}

TEST(HostileContent, AContentFileThatIsAFifoIsAnErrorNotAWait) {
    HostileFolder folder;
    // The constructor wrote an ordinary file here, and mkfifo fails if the path is already taken.
    std::filesystem::remove(folder.dir / "scenes/a.json");
    ASSERT_EQ(::mkfifo((folder.dir / "scenes/a.json").c_str(), 0600), 0);
    LogCapture log;
    // Opening a FIFO to read blocks until some writer opens it, and here none ever does. If the
    // file type were not checked first, this test would hang instead of failing.
    const auto errors = Content::Check(folder.dir.path());
    ASSERT_EQ(errors.size(), 1u);
    ExpectLogged(log, errors, "scenes/a.json");
    EXPECT_EQ(errors[0].file, "scenes/a.json");
    EXPECT_NE(errors[0].message.find("a FIFO"), std::string::npos) << errors[0].toString();
}

TEST(HostileContent, LimitsLeaveRealValuesAlone) {
    HostileFolder folder;
    // The lowest int and the largest float. Read as a double, 3.4028235e+38 lies slightly above
    // the largest float but rounds to it, so a range check that compares without allowing for
    // rounding would reject it.
    folder.write("assets/a.json", R"({"assets": [{"type": "Counter", "name": "Coins", "value": -2147483648,
        "scale": 3.4028235e+38, "names": ["a"]}]})");
    // 31 is the highest layer number. Each child adds an object and a list, so the depth is 2 for
    // the root, 200 for the children and 1 for the leaf: 203, below the limit of 256.
    folder.write("templates/T.json", std::string(R"({"name": "T", "layer": 31, "children": [)") +
                                         Nested(R"({"name": "n", "children": [)", R"({"name": "leaf"})", "]}", 100) +
                                         "]}");
    const auto errors = Content::Check(folder.dir.path());
    EXPECT_TRUE(errors.empty()) << errors[0].toString();
}

}  // namespace
}  // namespace sk

namespace sk {
namespace {

TEST(ParseJson, NamesWhereTheTextWentWrong) {
    struct Case {
        std::string text;
        bool ok;
        std::string pointer, message;
    };
    // In a JSON pointer "~" is written ~0 and "/" is written ~1, so the keys a/b and c~d become
    // /a~1b/c~0d. The rows with 256 and 257 lists pin the limit from both sides: 256 is still
    // accepted.
    const Case cases[] = {
        {R"({"a": [1, {"b": 2}], "c": "x"})", true, "", ""},
        {R"({"a": [1, 2, 1e400]})", false, "/a/2", "number overflow parsing '1e400'"},
        {R"({"a/b": {"c~d": [)" + Nested("[", "", "]", 300) + "]}}", false, "/a~1b/c~0d/0/0", "nested deeper than 256"},
        {Nested("[", "", "]", 256), true, "", ""},
        {Nested("[", "", "]", 257), false, "", "nested deeper than 256 levels"},
        {R"({"a": [1, 2,]})", false, "/a/2", "syntax error"},
        {R"({"a": 1} trailing)", false, "", "syntax error"},
        {"", false, "", "syntax error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        Json out;
        JsonParseError error;
        EXPECT_EQ(ParseJson(c.text, out, error), c.ok) << error.message;
        if (c.ok) continue;
        // A failed parse must leave no half-built value behind for a caller to use by mistake.
        EXPECT_TRUE(out.is_null());
        EXPECT_EQ(error.pointer.rfind(c.pointer, 0), 0u) << error.pointer.substr(0, 100);
        EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
    }
    Json out;
    JsonParseError error;
    // Comments are refused unless asked for. The same text is parsed twice so that the option is
    // the only difference.
    EXPECT_FALSE(ParseJson("{\"a\": 1 /* note */}", out, error));
    EXPECT_TRUE(ParseJson("{\"a\": 1 /* note */}", out, error, {.ignoreComments = true})) << error.message;
    // Only objects and lists count as levels. The number inside adds nothing, and the empty
    // innermost list on the next line does count.
    EXPECT_EQ(JsonDepth(out), 1);
    EXPECT_EQ(JsonDepth(Json::parse(Nested("[", "", "]", 200))), 200);
}

}  // namespace
}  // namespace sk
