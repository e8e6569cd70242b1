#pragma once
// The one way the game reads a file it did not just write: content, pictures, the font, the
// consent file, a lock's holder. The file is opened without blocking and must be a regular file
// no larger than the caller's bound before a byte is read, so a FIFO, a device or a folder put
// in its place is refused with a reason instead of hanging the game or filling its memory.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace sk {

enum class FileReadProblem { None, Missing, NotRegular, TooLarge, Unreadable };

struct FileReadError {
    FileReadProblem problem = FileReadProblem::None;
    std::string message;  // names the file and says what is wrong with it
};

// The whole file, at most `maxBytes` of it; empty with `error` filled when it cannot be had.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& file, size_t maxBytes,
                                           FileReadError* error = nullptr);

// For a file that a library opens itself (the preferences store): what is wrong with a path
// that exists but is no regular file, symlinks followed ("... is a FIFO, not a regular file");
// nothing when it is a regular file or there is nothing there. It only looks, never opens.
std::optional<std::string> NotRegularFileReason(const std::filesystem::path& file);

}  // namespace sk
