#pragma once
// Watches a content folder for saved files, with inotify (on the desktop; the browser build
// cannot watch and says so through error()): one watch per folder (folders made
// later are watched as they appear). A file counts as saved when a writer closes it
// (IN_CLOSE_WRITE) or when it is moved in (IN_MOVED_TO), as editors that save to a temporary
// file and rename it over the old one do. Only content files (.json) are reported; an editor's
// temporary and backup files are not.
#include <cstddef>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace sk {

class ContentWatcher {
public:
    explicit ContentWatcher(std::filesystem::path root);
    ~ContentWatcher();
    ContentWatcher(const ContentWatcher&) = delete;
    ContentWatcher& operator=(const ContentWatcher&) = delete;

    // False when the folder cannot be watched; error() says why.
    bool ok() const { return fd_ >= 0; }
    const std::string& error() const { return error_; }

    // The content files saved since the last call, relative to the root ("assets/guns.json"),
    // sorted, each once. Never waits.
    std::vector<std::string> TakeChanges();

    size_t watchedFolders() const { return folders_.size(); }

private:
    // Watches `folder` (relative to the root, "" for the root) and every folder below it; with
    // `reportFiles`, the content files already there count as saved (a folder moved in whole).
    void watchTree(const std::string& folder, bool reportFiles);
    // Stops watching `folder` and every folder below it.
    void forgetTree(const std::string& folder);
    void readEvents();

    std::filesystem::path root_;
    int fd_ = -1;
    std::string error_;
    std::map<int, std::string> folders_;  // watch descriptor -> folder relative to the root
    std::set<std::string> changed_;
};

}  // namespace sk
