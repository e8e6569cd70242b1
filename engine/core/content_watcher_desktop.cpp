/*
 * Gathers the names of saved content files from inotify events between calls. The constructor
 * opens a non-blocking descriptor and watches the folder tree; TakeChanges drains the waiting
 * events through readEvents, which fills changed_ and keeps folders_ in step as folders come and
 * go. An event carries only a watch descriptor and a bare name, so folders_ is needed to turn it
 * into a path.
 */
#include "engine/core/content_watcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace sk {

namespace fs = std::filesystem;

namespace {

// IN_CREATE is needed for new folders only; a new file counts when it is closed. IN_ONLYDIR makes
// the watch fail on anything but a folder.
constexpr uint32_t kFolderEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_ONLYDIR;

bool IsContentFile(const std::string& name) {
    return name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0 && name.front() != '.';
}

std::string Join(const std::string& folder, const std::string& name) { return folder.empty() ? name : folder + "/" + name; }

}  // namespace

ContentWatcher::ContentWatcher(fs::path root) : root_(std::move(root)) {
    std::error_code ec;
    if (!fs::is_directory(root_, ec)) {
        error_ = root_.string() + " is not a folder";
        return;
    }
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) {
        error_ = std::string("cannot watch files (inotify): ") + std::strerror(errno);
        return;
    }
    watchTree("", false);
    // No entry means that even the root could not be watched, and watchTree has left the reason in
    // error_.
    if (folders_.empty()) {
        ::close(fd_);
        fd_ = -1;
    }
}

ContentWatcher::~ContentWatcher() {
    if (fd_ >= 0) ::close(fd_);
}

void ContentWatcher::watchTree(const std::string& folder, bool reportFiles) {
    const fs::path path = root_ / folder;
    // Watched before it is listed, so a file saved in between still arrives as an event; if both
    // see it, the set keeps one.
    const int wd = inotify_add_watch(fd_, path.c_str(), kFolderEvents);
    if (wd < 0) {
        error_ = "cannot watch " + path.string() + ": " + std::strerror(errno);
        return;
    }
    folders_[wd] = folder;
    std::error_code ec;
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Linked folders are not entered, so a link back to a parent cannot cause endless
        // recursion.
        if (it->is_directory(ec) && !it->is_symlink(ec)) watchTree(Join(folder, name), reportFiles);
        else if (reportFiles && IsContentFile(name)) changed_.insert(Join(folder, name));
    }
}

void ContentWatcher::forgetTree(const std::string& folder) {
    for (auto it = folders_.begin(); it != folders_.end();) {
        const std::string& watched = it->second;
        // The added slash keeps forgetting "guns" from also matching "guns2".
        if (watched == folder || watched.rfind(folder + "/", 0) == 0) {
            inotify_rm_watch(fd_, it->first);
            it = folders_.erase(it);
        } else {
            ++it;
        }
    }
}

void ContentWatcher::readEvents() {
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // EAGAIN: nothing more for now
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // `len` includes the padding after the name, so this lands on the next record.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            const auto folder = folders_.find(event->wd);
            if (event->mask & IN_IGNORED) {
                if (folder != folders_.end()) folders_.erase(folder);  // the folder is gone
                continue;
            }
            // Events queued before forgetTree ran may still name a dropped descriptor; those
            // without a name concern the watched folder itself.
            if (folder == folders_.end() || event->len == 0) continue;
            const std::string name = event->name;
            const std::string relative = Join(folder->second, name);
            if (event->mask & IN_ISDIR) {
                // A new folder: watched from now, and what was moved in with it counts as saved.
                if (event->mask & (IN_CREATE | IN_MOVED_TO)) watchTree(relative, true);
                // A folder moved away: what happens to it there is no longer the content's.
                if (event->mask & IN_MOVED_FROM) forgetTree(relative);
            } else if ((event->mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) && IsContentFile(name)) {
                changed_.insert(relative);
            }
        }
    }
}

std::vector<std::string> ContentWatcher::TakeChanges() {
    if (fd_ >= 0) readEvents();
    std::vector<std::string> out(changed_.begin(), changed_.end());
    changed_.clear();
    return out;
}

}  // namespace sk
