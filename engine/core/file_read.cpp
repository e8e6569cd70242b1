/*
 * Reads a whole file through a single descriptor: open, fstat, then a read loop, so the kind and
 * size that are checked belong to the very file being read, even if the path is replaced
 * meanwhile. Failures leave through Fail, which pairs the empty result with a problem and a
 * message. NotRegularFileReason shares KindOf's wording but looks by path, so its answer holds
 * only for that moment.
 */
#include "engine/core/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace sk {

namespace {

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

std::optional<std::string> Fail(FileReadError* error, FileReadProblem problem, std::string message) {
    if (error) *error = {problem, std::move(message)};
    return std::nullopt;
}

}  // namespace

std::optional<std::string> NotRegularFileReason(const std::filesystem::path& file) {
    struct stat st {};
    // A failed stat gives no reason either, whatever made it fail.
    if (::stat(file.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return std::nullopt;
    return file.string() + " is " + KindOf(st.st_mode) + ", not a regular file";
}

std::optional<std::string> ReadRegularFile(const std::filesystem::path& file, size_t maxBytes, FileReadError* error) {
    const std::string name = file.string();
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer that never comes.
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int saved = errno;
        return Fail(error, saved == ENOENT ? FileReadProblem::Missing : FileReadProblem::Unreadable,
                    "cannot open " + name + ": " + std::strerror(saved));
    }
    // Closes the descriptor on each return below, and also if growing the string throws.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return Fail(error, FileReadProblem::Unreadable, "cannot inspect " + name + ": " + std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        return Fail(error, FileReadProblem::NotRegular, name + " is " + KindOf(st.st_mode) + ", not a regular file");
    const auto tooLarge = [&] {
        return Fail(error, FileReadProblem::TooLarge,
                    name + " is larger than the " + std::to_string(maxBytes) + " bytes such a file may hold");
    };
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) return tooLarge();
    std::string bytes(static_cast<size_t>(st.st_size), '\0');
    size_t done = 0;
    // Read to the end, not to the size seen: a file that grew since is still held to the bound.
    for (;;) {
        if (done == bytes.size()) {
            if (bytes.size() > maxBytes) return tooLarge();
            // The buffer may reach maxBytes + 1: filling that extra byte proves the file too
            // large, while one of exactly maxBytes still meets its end. With a bound of 10000, a
            // 3000-byte file fills its buffer, grows it to 6000, and the next read returns 0.
            bytes.resize(std::min(maxBytes + 1, std::max<size_t>(bytes.size() * 2, 4096)));
        }
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fail(error, FileReadProblem::Unreadable, "cannot read " + name + ": " + std::strerror(errno));
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    if (done > maxBytes) return tooLarge();
    // Drops the unused zero bytes left by the growth.
    bytes.resize(done);
    if (error) *error = {};
    return bytes;
}

}  // namespace sk
