/*
 * Checks an address, then starts xdg-open on it as a child process. OpenURL lets IsOpenableAddress
 * decide, notes what passed and uses the installed launcher or else spawnXdgOpen. Started children
 * stay in children_ until reapChildren, run each frame and before each spawn, finds them finished,
 * so the game does not block on them.
 */
#include "engine/services/browser.h"

#include <cctype>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "engine/core/log.h"

extern char** environ;

namespace sk {

Browser& Browser::Of(World& world) {
    if (auto* b = world.GetSystem<Browser>()) return *b;
    return *world.AddSystem(std::make_unique<Browser>(world));
}

Browser::~Browser() {
    // A browser still starting keeps running; only its exit status is collected.
    for (pid_t pid : children_) waitpid(pid, nullptr, WNOHANG);
}

bool Browser::IsOpenableAddress(std::string_view address) {
    // Only the address is folded to lower case, so prefixes must be passed in lower case.
    auto startsWithNoCase = [&](std::string_view prefix) {
        if (address.size() < prefix.size()) return false;
        for (size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(address[i])) != prefix[i]) return false;
        return true;
    };
    size_t rest = 0;
    if (startsWithNoCase("https://")) rest = 8;
    else if (startsWithNoCase("http://")) rest = 7;
    else return false;
    // Unsigned, so bytes above 0x7f in UTF-8 text compare as large values and pass.
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7f) return false;
    // A host must follow: "https://" alone or "https:///path" names nothing to open.
    const size_t hostEnd = address.find_first_of("/?#", rest);
    const std::string_view authority = address.substr(rest, hostEnd == std::string_view::npos ? address.npos : hostEnd - rest);
    // The last '@' ends the user part, so "a@b@h:80" leaves "h:80". A host part beginning with ':'
    // holds just a port and is refused.
    const size_t at = authority.rfind('@');
    const std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
    return !host.empty() && host[0] != ':';
}

bool Browser::OpenURL(std::string_view address) {
    if (!IsOpenableAddress(address)) {
        log::Warning("Browser: not opening \"{}\": only http and https addresses with a host are opened",
                     std::string(address.substr(0, 200)));
        return false;
    }
    std::string url(address);
    // Noted before the launch, so an address whose browser fails to start is listed too.
    opened_.push_back(url);
    const bool started = launcher_ ? launcher_(url) : spawnXdgOpen(url);
    if (!started) log::Warning("Browser: could not start a browser for {}", url);
    return started;
}

bool Browser::spawnXdgOpen(const std::string& address) {
    reapChildren();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Gives the child an empty standard input, so it cannot read from the game's terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::string program = "xdg-open";
    // The address is one whole argument, so nothing splits or expands it; the null ends the list.
    std::vector<char*> argv{program.data(), const_cast<char*>(address.c_str()), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    children_.push_back(pid);
    return true;
}

void Browser::reapChildren() {
    // waitpid returns 0 only while the child is running. Its pid (finished) or -1 (nothing to wait
    // for) both drop the entry.
    std::erase_if(children_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace sk
