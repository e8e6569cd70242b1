/*
 * Carries a study's settings to and from JSON, tells two sets of settings apart, digests a content
 * folder and writes result files. The comparison goes through the JSON form, so a setting counts
 * there once ToJson writes it. The content digest travels as one more setting, which lets the same
 * comparison notice shards played on different content.
 */
#include "app/simulator/sim_study.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "engine/core/content_path.h"
#include "engine/core/file_read.h"
#include "engine/core/json.h"

namespace skyknock::sim {

namespace fs = std::filesystem;

// FromJson reads back these same keys and FirstDifference puts them in its messages, so a new
// setting belongs here and in FromJson together.
Json ToJson(const StudySettings& s) {
    return Json{{"runs", s.runs},          {"roundsPerRun", s.rounds},   {"seed", s.seed},
                {"capSeconds", s.capSeconds}, {"pilot", s.pilot},         {"overrides", s.overrides},
                {"upgrades", s.upgrades},  {"shopItem", s.shopItem},     {"content", s.content}};
}

// A missing key or a wrong type throws inside and comes back as false. The values are gathered in
// a local first, so `out` keeps its old contents on failure.
bool FromJson(const Json& j, StudySettings& out) {
    if (!j.is_object()) return false;
    try {
        StudySettings s;
        s.runs = j.at("runs").get<int>();
        s.rounds = j.at("roundsPerRun").get<int>();
        s.seed = j.at("seed").get<uint64_t>();
        s.capSeconds = j.at("capSeconds").get<double>();
        s.pilot = j.at("pilot").get<std::string>();
        s.overrides = j.at("overrides").get<std::vector<std::string>>();
        s.upgrades = j.at("upgrades").get<bool>();
        s.shopItem = j.at("shopItem").get<bool>();
        s.content = j.at("content").get<std::string>();
        out = std::move(s);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::string FirstDifference(const StudySettings& settings, const StudySettings& other) {
    const Json a = ToJson(settings), b = ToJson(other);
    // Both sides come from ToJson and have the same keys, so walking one side is enough. The
    // message uses the JSON key: rounds 8 against 12 reads "roundsPerRun 8, not 12".
    for (const auto& [key, value] : a.items())
        if (b[key] != value) {
            // Two digests would tell the reader nothing, so this case gets words instead.
            if (key == "content") return "other content (another checkout, or files changed in between)";
            return key + " " + b[key].dump() + ", not " + value.dump();
        }
    return {};
}

std::string ContentFingerprint(const fs::path& root) {
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path().lexically_relative(root));
    if (ec || files.empty()) return {};
    // Directory iteration has no fixed order, and the hash depends on order.
    std::sort(files.begin(), files.end());
    // 64-bit FNV-1a: a fingerprint to tell content apart, not a defence against forgery.
    uint64_t hash = 0xcbf29ce484222325ull;
    auto mix = [&hash](const std::string& bytes) {
        for (const char c : bytes) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 0x100000001b3ull;
        }
        hash ^= 0xff;  // ends each piece, so "ab" + "c" and "a" + "bc" differ
        hash *= 0x100000001b3ull;
    };
    for (const fs::path& file : files) {
        // One file that cannot be read, or is refused for its size, voids the whole digest rather
        // than being left out of it.
        const auto bytes = sk::ReadRegularFile(root / file, sk::kMaxContentFileBytes);
        if (!bytes) return {};
        // The relative name with forward slashes is hashed, so a renamed file changes the digest
        // while the place of the root does not.
        mix(file.generic_string());
        mix(*bytes);
    }
    // Sixteen hex digits and the closing zero.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

Json ReportFile(const Report& report, const StudySettings& settings, const std::vector<RoundResult>& rounds) {
    Json out = ToJson(report);
    Json list = Json::array();
    for (const auto& r : rounds) list.push_back(ToJson(r));
    out["seed"] = settings.seed;
    out["roundsPerRun"] = settings.rounds;
    out["pilot"] = settings.pilot;
    out["overrides"] = settings.overrides;
    out["roundList"] = list;
    return out;
}

bool WriteJsonFile(const fs::path& file, const Json& json, std::string* error) {
    std::ofstream out(file);
    out << json.dump(2) << "\n";
    // Closing flushes the buffer, so a write that fails only then is still seen by the test below.
    out.close();
    if (!out) {
        *error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace skyknock::sim
