#pragma once
// Where a file named by content may be: inside the content folder, after every symlink is
// followed. A path written in content ("scenes/game.json", "icons/Lock.png") that leads outside
// (an absolute path, "..", a symlink to elsewhere) is a content error, never opened.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace sk {

// Content files (JSON, pictures) are at most this large: far above any real one, low enough
// that a wrong file cannot fill the memory.
inline constexpr size_t kMaxContentFileBytes = 32 * 1024 * 1024;

// Written as a path below a folder: relative, and never going up ("..").
bool IsPathBelow(const std::filesystem::path& relative);

// The file `relative` names below `root`, with its symlinks resolved; empty with `why` ("must be
// a relative path inside the content folder", "does not exist", "leads outside ...") when it is
// not a file of the content.
std::optional<std::filesystem::path> ResolveContentPath(const std::filesystem::path& root,
                                                        const std::filesystem::path& relative, std::string* why);

}  // namespace sk
