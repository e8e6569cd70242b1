/*
 * Decides which addresses may leave the game and hands the accepted ones on. OpenURL asks
 * IsOpenableAddress first, records the address, then calls the launcher that was set or, without
 * one, the platform's openWithSystem.
 */
#include "engine/services/browser.h"

#include <cctype>

#include "engine/core/log.h"

namespace sk {

Browser& Browser::Of(World& world) {
    if (auto* b = world.GetSystem<Browser>()) return *b;
    return *world.AddSystem(std::make_unique<Browser>(world));
}

bool Browser::IsOpenableAddress(std::string_view address) {
    auto startsWithNoCase = [&](std::string_view prefix) {
        if (address.size() < prefix.size()) return false;
        // Only the address is lowered, so prefixes must be given in lower case.
        for (size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(address[i])) != prefix[i]) return false;
        return true;
    };
    size_t rest = 0;
    if (startsWithNoCase("https://")) rest = 8;
    else if (startsWithNoCase("http://")) rest = 7;
    else return false;
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7f) return false;
    // A host must follow: "https://" alone or "https:///path" names nothing to open.
    const size_t hostEnd = address.find_first_of("/?#", rest);
    const std::string_view authority = address.substr(rest, hostEnd == std::string_view::npos ? address.npos : hostEnd - rest);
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
    // Recorded before the launch, so opened() also holds addresses whose browser failed to start.
    opened_.push_back(url);
    const bool started = launcher_ ? launcher_(url) : openWithSystem(url);
    if (!started) log::Warning("Browser: could not start a browser for {}", url);
    return started;
}

}  // namespace sk
