#pragma once
// Where the player's files live: preferences, the consent file, service logs.
#include <filesystem>
#include <optional>
#include <string>

namespace sk {

constexpr const char* kPreferencesFile = "preferences.sqlite3";

// The override (from --data-dir, or a test's temporary folder) wins; otherwise the
// freedesktop location. Relative XDG_DATA_HOME values are ignored, as the base directory
// rules require. The folder is not created here.
std::filesystem::path ResolveDataFolder(std::optional<std::filesystem::path> override);

// One game per data folder: an exclusive lock (flock) on a file in it, held for as long as the
// object lives, and released by the system when the process ends however it ends. The file
// holds the holder's process id, so a second game can say who has the folder.
class DataFolderLock {
public:
    static constexpr const char* kFileName = "skyknock.lock";

    // Creates the folder if needed and takes the lock; empty with `why` when another process
    // holds it ("... is in use by another game (process 1234)") or the lock file cannot be made.
    static std::optional<DataFolderLock> Take(const std::filesystem::path& folder, std::string* why);

    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&& other) noexcept;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    ~DataFolderLock();

private:
    explicit DataFolderLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace sk
