/*
 * Makes a uniquely named folder on construction and deletes it on destruction. An empty path_
 * means nothing is owned, the state that failed creation, being moved from and remove() all leave.
 */
#include "engine/core/temp_folder.h"

#include <cstdlib>
#include <system_error>
#include <utility>

namespace sk {

TempFolder::TempFolder(const std::string& prefix) {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) return;
    // mkdtemp makes the folder only if the name is new: two runs never share one.
    std::string pattern = (base / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data())) path_ = pattern;
}

TempFolder::~TempFolder() { remove(); }

TempFolder::TempFolder(TempFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}

TempFolder& TempFolder::operator=(TempFolder&& other) noexcept {
    if (this != &other) {
        remove();
        path_ = std::exchange(other.path_, {});
    }
    return *this;
}

void TempFolder::remove() {
    if (path_.empty()) return;
    std::error_code ec;
    // The overload taking an error code reports failure without throwing, which matters because
    // the destructor runs this.
    std::filesystem::remove_all(path_, ec);
    path_.clear();
}

}  // namespace sk
