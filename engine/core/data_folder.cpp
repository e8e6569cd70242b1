#include "engine/core/data_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/file_read.h"
#include "engine/core/log.h"

namespace sk {
namespace {

std::optional<std::filesystem::path> EnvPath(const char* name) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset, so it never yields an empty path.
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::filesystem::path(value);
}

std::optional<std::filesystem::path> HomeFolder() {
    if (auto home = EnvPath("HOME")) return home;
    // Services and some launchers start us without HOME; the account entry still knows it.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system states no limit, hence the default size.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // An unknown user also returns 0 but leaves found null, so both are tested. The entry's
    // strings point into buffer, so the path must be copied out before buffer goes.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && *found->pw_dir != '\0') {
        return std::filesystem::path(found->pw_dir);
    }
    return std::nullopt;
}

}  // namespace

std::filesystem::path ResolveDataFolder(std::optional<std::filesystem::path> override) {
    // Used exactly as given, with no skyknock subfolder added.
    if (override) return *override;
    if (auto xdg = EnvPath("XDG_DATA_HOME"); xdg && xdg->is_absolute()) return *xdg / "skyknock";
    if (auto home = HomeFolder()) return *home / ".local" / "share" / "skyknock";
    auto fallback = std::filesystem::temp_directory_path() / "skyknock";
    log::Warning("no home folder known; keeping player data in {}", fallback.string());
    return fallback;
}

std::optional<DataFolderLock> DataFolderLock::Take(const std::filesystem::path& folder, std::string* why) {
    const auto fail = [&](std::string reason) -> std::optional<DataFolderLock> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path file = folder / kFileName;
    // Not followed through a symlink: the file is emptied and written once it is ours. Not
    // inherited by processes the game starts (the browser), which would keep the folder locked.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0) return fail("cannot make the lock file " + file.string() + ": " + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail("the lock file " + file.string() + " is not a regular file");
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int saved = errno;
        ::close(fd);
        if (saved != EWOULDBLOCK) return fail("cannot lock " + file.string() + ": " + std::strerror(saved));
        std::string holder = "another process";
        if (auto text = ReadRegularFile(file, 64)) {
            const long pid = std::strtol(text->c_str(), nullptr, 10);
            if (pid > 0) holder = "process " + std::to_string(pid);
        }
        return fail("the data folder " + folder.string() + " is in use by another game (" + holder + ")");
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size()))
        log::Warning("data folder lock {}: cannot write this process's id: {}", file.string(), std::strerror(errno));
    return DataFolderLock(fd);
}

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

// The file stays: removing it would let a game that opened it a moment ago lock a file no
// longer in the folder while a third makes a new one.
DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace sk
