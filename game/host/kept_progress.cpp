/*
 * Lists the saved records kept aside in a data folder, or puts one of them back, as a command that
 * prints and returns an exit code. Results go to standard output and messages to standard error,
 * so the list can be piped on its own. The code is 0 on success, 1 when the restore fails and 2
 * when the saved progress is absent or cannot be opened.
 */
#include "game/host/kept_progress.h"

#include <cstdio>
#include <ctime>

#include "engine/core/data_folder.h"
#include "engine/core/preferences.h"
#include "game/core/kept_records.h"

namespace host {
namespace {

// UTC, whatever the machine's time zone: 86400 gives "1970-01-02 00:00 UTC". Zero and negative
// times count as not recorded.
std::string When(int64_t seconds) {
    if (seconds <= 0) return "time unknown";
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &utc);
    return text;
}

// A dash keeps a value that is absent apart from a real 0.
std::string Value(const std::optional<int32_t>& v) { return v ? std::to_string(*v) : "-"; }

}  // namespace

int RestoreProgress(const std::filesystem::path& dataFolder, const std::string& key) {
    const auto file = dataFolder / sk::kPreferencesFile;
    std::error_code ec;
    // With `ec` passed, a file system error reads as "not there" instead of throwing.
    if (!std::filesystem::exists(file, ec)) {
        std::fprintf(stderr, "skyknock: no saved progress in %s\n", dataFolder.string().c_str());
        return 2;
    }
    std::string error;
    auto prefs = sk::Preferences::Open(file, &error);
    if (!prefs) {
        std::fprintf(stderr, "skyknock: %s\n", error.c_str());
        return 2;
    }
    if (key.empty()) {
        const auto kept = game::ListKeptRecords(*prefs);
        for (const game::KeptRecord& r : kept) {
            if (r.problem.empty())
                std::printf("%s\t%s\t%s coins\tlevel %s\n", r.key.c_str(), When(r.keptAt).c_str(), Value(r.coins).c_str(),
                            Value(r.level).c_str());
            else
                std::printf("%s\t%s\tcannot be read: %s\n", r.key.c_str(), When(r.keptAt).c_str(), r.problem.c_str());
        }
        std::fprintf(stderr, "%zu kept record%s in %s; skyknock --restore-progress KEY puts one back\n", kept.size(),
                     kept.size() == 1 ? "" : "s", dataFolder.string().c_str());
        return 0;
    }
    std::string keptCurrent;
    if (!game::RestoreKeptRecord(*prefs, key, keptCurrent, error)) {
        std::fprintf(stderr, "skyknock: %s\n", error.c_str());
        return 1;
    }
    // The joined string is a temporary that lives until the printf call ends, so its c_str() is
    // valid there.
    std::printf("restored \"%s\"%s\n", key.c_str(),
                keptCurrent.empty() ? "" : ("; the record it replaced is kept under \"" + keptCurrent + "\"").c_str());
    return 0;
}

}  // namespace host
