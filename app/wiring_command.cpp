/*
 * Reads the content's wiring afresh on each call and prints the whole of it for an empty name, or
 * one event's chain; an unknown name is reported on standard error, so piped output holds no error
 * text.
 */
#include "app/wiring_command.h"

#include <cstdio>

#include "engine/core/content_wiring.h"

namespace skyknock {

int ShowWiring(const std::filesystem::path& contentRoot, const std::string& event) {
    const sk::ContentWiring wiring = sk::ContentWiring::Read(contentRoot);
    if (event.empty()) {
        std::fputs(wiring.Describe().c_str(), stdout);
        return 0;
    }
    const sk::EventWiring* found = wiring.find(event);
    if (!found) {
        std::fprintf(stderr, "skyknock: --wiring: no event asset named \"%s\" in %s\n", event.c_str(),
                     contentRoot.string().c_str());
        return 1;
    }
    std::fputs(wiring.DescribePath(*found).c_str(), stdout);
    return 0;
}

}  // namespace skyknock
