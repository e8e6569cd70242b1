/*
 * Splits a study's runs over several shards and puts the shards' results back together as one
 * study. ParseShard reads which shard to play, RunsOfShard says which runs that means, and ToJson
 * and ReadPart carry the played part through a file. MergeParts then accepts a set of parts only
 * if together they hold exactly the rounds of the whole study, using RunsOfShard again to know
 * what each part should contain. Failures come back as false with a message in `error`, which must
 * point to a string, and `out` is written only on success.
 */
#include "app/simulator/sim_shard.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>

#include "engine/core/file_read.h"
#include "engine/core/json.h"

namespace skyknock::sim {

namespace {

// Far above any study's part (a few hundred bytes a round), low enough that a wrong file named
// on the command line cannot fill the memory.
constexpr size_t kMaxPartFileBytes = 512 * 1024 * 1024;

// The digit test comes first because from_chars would accept a minus sign. A number too large for
// int fails through `ec`, and leading zeros are allowed: "03" is 3.
bool WholeNumber(std::string_view text, int& out) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

std::string List(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) out += (out.empty() ? "" : ", ") + item;
    return out;
}

}  // namespace

// Splits at the first slash, so "1/2/3" fails because "2/3" is not a whole number. "1/4" gives
// index 1 and count 4.
bool ParseShard(std::string_view text, Shard& out, std::string* error) {
    const size_t slash = text.find('/');
    Shard s;
    if (slash == std::string_view::npos || !WholeNumber(text.substr(0, slash), s.index) ||
        !WholeNumber(text.substr(slash + 1), s.count) || s.count < 1) {
        *error = "--shard wants I/N, shard I of N counted from 0 (0/4 to 3/4), not '" + std::string(text) + "'";
        return false;
    }
    // Kept apart from the shape test so that "4/4", the likely slip of counting from 1, gets a
    // message naming 3/4 as the last shard.
    if (s.index >= s.count) {
        *error = "--shard " + std::string(text) + ": of " + std::to_string(s.count) + " shards the last is " +
                 std::to_string(s.count - 1) + "/" + std::to_string(s.count) + " (they count from 0)";
        return false;
    }
    out = s;
    return true;
}

// Deals the runs out in turn: with 10 runs, shard 1/4 plays 1, 5 and 9. Over the indices 0 to N-1
// every run falls to exactly one shard, and with more shards than runs some get none. The count
// must be at least 1, as a step of 0 would never end the loop; ParseShard and ReadPart both refuse
// less. Changing the dealing makes MergeParts reject parts played under the old one.
std::vector<int32_t> RunsOfShard(int runs, const Shard& shard) {
    std::vector<int32_t> list;
    for (int32_t i = shard.index; i < runs; i += shard.count) list.push_back(i);
    return list;
}

// Keeps the raw rounds and not their summary, since medians and percentiles of a whole study
// cannot be worked out from those of its parts.
Json ToJson(const Part& p) {
    Json list = Json::array();
    for (const auto& r : p.rounds) list.push_back(ToJson(r));
    return Json{{"shard", {{"index", p.shard.index}, {"count", p.shard.count}}},
                {"settings", ToJson(p.settings)},
                {"simulatedSeconds", p.simulatedSeconds},
                {"wallSeconds", p.wallSeconds},
                {"workers", p.workers},
                {"roundList", std::move(list)}};
}

// Checks from the outside in, so the message names the first thing that is wrong: the file, its
// JSON, its kind, its shard and then its rounds.
bool ReadPart(const std::filesystem::path& file, Part& out, std::string* error) {
    const std::string name = file.string();
    sk::FileReadError unreadable;
    const auto text = sk::ReadRegularFile(file, kMaxPartFileBytes, &unreadable);
    if (!text) {
        *error = "cannot read a shard's part: " + unreadable.message;
        return false;
    }
    Json j;
    sk::JsonParseError parseError;
    if (!sk::ParseJson(*text, j, parseError)) {
        *error = name + " is not JSON (" + parseError.message + ")";
        return false;
    }
    // Has to come before the lookups below, which would also fail on such a file but only with the
    // general message.
    if (j.is_object() && !j.contains("shard") && j.contains("roundList")) {
        *error = name + " is a whole study's report, not a shard's part";
        return false;
    }
    Part p;
    try {
        const Json& shard = j.at("shard");
        p.shard.index = shard.at("index").get<int>();
        p.shard.count = shard.at("count").get<int>();
        p.simulatedSeconds = j.at("simulatedSeconds").get<double>();
        p.wallSeconds = j.at("wallSeconds").get<double>();
        p.workers = j.at("workers").get<int>();
        // The throw sends these two failures to the same message as a missing key; its empty text
        // is never shown.
        if (!FromJson(j.at("settings"), p.settings) || !j.at("roundList").is_array()) throw std::out_of_range("");
    } catch (const std::exception&) {
        *error = name + " is not a shard's part (skyknock simulate --shard I/N --json FILE writes one)";
        return false;
    }
    // The file's numbers have not passed through ParseShard, so its range rules are applied again
    // before RunsOfShard steps by the count.
    if (p.shard.count < 1 || p.shard.index < 0 || p.shard.index >= p.shard.count) {
        *error = name + " names shard " + p.shard.text() + ", which cannot be";
        return false;
    }
    // The key is known to be there and to be an array from the check above, so this lookup adds
    // nothing to `j`.
    const Json& list = j["roundList"];
    for (size_t k = 0; k < list.size(); ++k) {
        RoundResult r;
        if (!FromJson(list[k], r)) {
            *error = name + ": round " + std::to_string(k + 1) + " of its list is not a round";
            return false;
        }
        p.rounds.push_back(std::move(r));
    }
    out = std::move(p);
    return true;
}

// First checks the parts against one another (same split, same settings, no shard twice, none
// missing), then each part's rounds against what its shard should have played. The order of
// `parts` does not affect the merged figures' run order.
bool MergeParts(const std::vector<NamedPart>& parts, MergedStudy& out, std::string* error) {
    if (parts.empty()) {
        *error = "no parts to merge";
        return false;
    }
    const NamedPart& first = parts.front();
    const int count = first.part.shard.count;
    // Points into `parts` instead of copying the round lists, and walks the shards by index later
    // on.
    std::map<int, const NamedPart*> byShard;
    for (const NamedPart& p : parts) {
        if (p.part.shard.count != count) {
            *error = p.file + " is shard " + p.part.shard.text() + " but " + first.file + " is shard " +
                     first.part.shard.text() + ": the parts come from studies split differently";
            return false;
        }
        if (const std::string d = FirstDifference(first.part.settings, p.part.settings); !d.empty()) {
            *error = p.file + " was played with other settings than " + first.file + ": " + d;
            return false;
        }
        // emplace leaves an existing entry alone, so on a repeat `at` still leads to the earlier
        // file and the message can name both.
        const auto [at, added] = byShard.emplace(p.part.shard.index, &p);
        if (!added) {
            *error = "shard " + p.part.shard.text() + " is given twice: " + at->second->file + " and " + p.file;
            return false;
        }
    }
    // Lists every gap at once: with parts 0/4 and 2/4 the message names 1/4 and 3/4.
    std::vector<std::string> missing;
    for (int i = 0; i < count; ++i)
        if (!byShard.count(i)) missing.push_back(Shard{i, count}.text());
    if (!missing.empty()) {
        *error = (missing.size() == 1 ? "shard " : "shards ") + List(missing) + (missing.size() == 1 ? " is" : " are") +
                 " missing: the merge needs every shard's part once";
        return false;
    }

    const StudySettings& settings = first.part.settings;
    MergedStudy merged;
    merged.settings = settings;
    merged.shards = count;
    for (const auto& [index, named] : byShard) {
        const Part& part = named->part;
        // Exactly rounds 1 to R of each run the shard plays: a part cut short or edited by hand
        // would make figures no single run gives.
        const std::vector<int32_t> runs = RunsOfShard(settings.runs, part.shard);
        const std::set<int32_t> own(runs.begin(), runs.end());
        std::map<int, std::vector<int>> roundsOfRun;
        for (const RoundResult& r : part.rounds) {
            if (!own.count(r.run)) {
                *error = named->file + " holds run " + std::to_string(r.run) + ", which shard " + part.shard.text() +
                         " of " + std::to_string(settings.runs) + " runs does not play";
                return false;
            }
            roundsOfRun[r.run].push_back(r.round);
        }
        for (const int32_t run : runs) {
            // The lookup creates an empty list for a run the part has no rounds of, so that run
            // fails the size test below and is reported as holding 0.
            std::vector<int>& got = roundsOfRun[run];
            std::sort(got.begin(), got.end());
            // The size alone is not enough: for 3 rounds, a sorted 1, 2, 2 has the right size but
            // fails at k = 2, where 3 is wanted. This catches repeated and missing rounds alike.
            bool whole = static_cast<int>(got.size()) == settings.rounds;
            for (size_t k = 0; whole && k < got.size(); ++k) whole = got[k] == static_cast<int>(k) + 1;
            if (!whole) {
                *error = named->file + " does not hold rounds 1 to " + std::to_string(settings.rounds) + " of run " +
                         std::to_string(run) + " once each (it holds " + std::to_string(got.size()) + ")";
                return false;
            }
        }
        merged.rounds.insert(merged.rounds.end(), part.rounds.begin(), part.rounds.end());
        // Times and workers are summed over the shards, while the longest wall time is kept beside
        // the sum: parts of 60 s and 90 s give 150 and 90.
        merged.simulatedSeconds += part.simulatedSeconds;
        merged.wallSeconds += part.wallSeconds;
        merged.longestWallSeconds = std::max(merged.longestWallSeconds, part.wallSeconds);
        merged.workers += part.workers;
    }
    // Shards hold every N-th run, so the joined list jumps, such as 0, 2, 4, 1, 3. Sorting
    // restores run and round order, and after the checks above no two rounds compare equal.
    std::stable_sort(merged.rounds.begin(), merged.rounds.end(), [](const RoundResult& a, const RoundResult& b) {
        return a.run != b.run ? a.run < b.run : a.round < b.round;
    });
    out = std::move(merged);
    return true;
}

}  // namespace skyknock::sim
