// Every content name the hosts' code uses is checked: in a copy of the shipped content with one
// of them renamed everywhere it appears (its definition and every reference, so the content
// still loads), the content check fails naming it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/content.h"
#include "game/host/content_names.h"
#include "tests/support/temp_dir.h"

namespace host {
namespace {

namespace fs = std::filesystem;

fs::path Shipped() {
    const char* root = std::getenv("SKYKNOCK_CONTENT");
    return root ? root : "content";
}

std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The content copied, with `edit` applied to the text of every JSON file.
template <class Edit>
void CopyEdited(const fs::path& to, Edit edit) {
    fs::copy(Shipped(), to, fs::copy_options::recursive);
    for (const auto& entry : fs::recursive_directory_iterator(to))
        if (entry.path().extension() == ".json") {
            const std::string before = Read(entry.path());
            const std::string after = edit(before);
            if (after != before) std::ofstream(entry.path()) << after;
        }
}

std::string Problems(const fs::path& root) {
    std::string all;
    for (const auto& e : sk::Content::Check(root)) all += e.toString() + "\n";
    return all;
}

TEST(HostContentNames, TheShippedContentHasEveryOne) { EXPECT_EQ(Problems(Shipped()), ""); }

struct Renamed {
    std::string name;      // as the check names it
    std::regex pattern;    // where it is written in the content
    std::string replacement;
    std::string templateFile;  // a template renamed: its file moves too
};

std::vector<Renamed> EveryName() {
    std::vector<Renamed> out;
    // An asset's name, as a whole JSON string: its definition and the references to it.
#define SK_HOST_RENAME_ASSET(id, type) out.push_back({"asset \"" #id "\"", std::regex("\"" #id "\""), "\"" #id "Renamed\""});
    SK_HOST_ASSET_NAMES(SK_HOST_RENAME_ASSET)
#undef SK_HOST_RENAME_ASSET
    // An object's own name and the path segment in references to it.
#define SK_HOST_RENAME_OBJECT(id, path)                                                                  \
    {                                                                                                    \
        const std::string full = path, last = full.substr(full.rfind('/') + 1);                          \
        out.push_back({"object \"" + full + "\"",                                                       \
                       std::regex("(\"name\": \"|\"object\": \"(?:[^\"]*/)?)" + last + "([\"/])"),         \
                       "$1" + last + "Renamed$2"});                                                      \
    }
    SK_HOST_OBJECT_NAMES(SK_HOST_RENAME_OBJECT)
#undef SK_HOST_RENAME_OBJECT
#define SK_HOST_RENAME_TAG(id, tag) \
    out.push_back({"tag \"" tag "\"", std::regex("\"tag\": \"" tag "\""), "\"tag\": \"" tag "Renamed\""});
    SK_HOST_TAG_NAMES(SK_HOST_RENAME_TAG)
#undef SK_HOST_RENAME_TAG
    // An object inside a template, by its own name in that template's file.
#define SK_HOST_RENAME_TEMPLATE(id, file, path)                                                              \
    if (!std::string(path).size())                                                                            \
        out.push_back({"template \"" file "\"", std::regex("\"" file "\""), "\"" file "Renamed\"", file});        \
    else {                                                                                                    \
        const std::string full = path, last = full.substr(full.rfind('/') + 1);                              \
        out.push_back({"object \"" + full + "\" in template \"" file "\"",                                   \
                       std::regex("(\"name\": \"|\"object\": \"(?:[^\"]*/)?)" + last + "([\"/])"), "$1" + last + "Renamed$2"}); \
    }
    SK_HOST_TEMPLATE_NAMES(SK_HOST_RENAME_TEMPLATE)
#undef SK_HOST_RENAME_TEMPLATE
    return out;
}

TEST(HostContentNames, EachRenamedInACopyOfTheContentFailsTheCheckNamingIt) {
    for (const Renamed& r : EveryName()) {
        SCOPED_TRACE(r.name);
        sk::testing::TempDir dir;
        const fs::path copy = dir / "content";
        CopyEdited(copy, [&](const std::string& text) { return std::regex_replace(text, r.pattern, r.replacement); });
        if (!r.templateFile.empty())
            fs::rename(copy / "templates" / (r.templateFile + ".json"), copy / "templates" / (r.templateFile + "Renamed.json"));
        const std::string problems = Problems(copy);
        bool named = false;
        std::istringstream lines(problems);
        for (std::string line; std::getline(lines, line);)
            named = named || (line.find(r.name) != std::string::npos && line.find("is used by") != std::string::npos);
        EXPECT_TRUE(named) << problems;
    }
}

}  // namespace
}  // namespace host
