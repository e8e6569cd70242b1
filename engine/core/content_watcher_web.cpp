#include "engine/core/content_watcher.h"

namespace sk {

// A page has no folder of its own to watch: --watch is the desktop's.
ContentWatcher::ContentWatcher(std::filesystem::path root) : root_(std::move(root)) {
    error_ = "the browser build cannot watch files";
}

ContentWatcher::~ContentWatcher() = default;

std::vector<std::string> ContentWatcher::TakeChanges() { return {}; }

}  // namespace sk
