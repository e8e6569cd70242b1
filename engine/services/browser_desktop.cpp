/*
 * Starts xdg-open as a child process and collects its exit status later, without blocking the
 * game. openWithSystem remembers each child's pid; reapChildren forgets the ended ones.
 */
#include "engine/services/browser.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace sk {

Browser::~Browser() {
    // A browser still starting keeps running; only its exit status is collected.
    for (pid_t pid : children_) waitpid(pid, nullptr, WNOHANG);
}

bool Browser::openWithSystem(const std::string& address) {
    reapChildren();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::string program = "xdg-open";
    std::vector<char*> argv{program.data(), const_cast<char*>(address.c_str()), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    children_.push_back(pid);
    return true;
}

void Browser::reapChildren() {
    // waitpid gives 0 while the child runs, so its pid stays; the pid itself or -1, nothing to
    // wait for, drops it.
    std::erase_if(children_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace sk
