/*
 * Creates a directory of its own under the system's temporary path and removes it with its
 * contents on destruction.
 */
#include "tests/support/temp_dir.h"

#include <random>
#include <unistd.h>

namespace sk::testing {

TempDir::TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("skyknock-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // With an error code, a failed removal is ignored instead of throwing from the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace sk::testing
