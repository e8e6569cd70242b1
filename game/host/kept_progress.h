#pragma once
// skyknock --restore-progress [KEY]: the saved records kept aside in the data folder, and one
// of them put back in place of the current one.
#include <filesystem>
#include <string>

namespace host {

// Without a key, lists the kept records (key, time kept, coins, level); with one, restores it.
// Returns the exit code.
int RestoreProgress(const std::filesystem::path& dataFolder, const std::string& key);

}  // namespace host
