#pragma once
// The shipped content in a benchmark's world, booted the way every host boots the game
// (game/host's Boot). Without a save store: the figures are the game's own work, not the disk's.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/content.h"
#include "game/host/boot.h"

namespace sk::bench {

// The content from $SKYKNOCK_CONTENT (else ./content), and the first scene unless told
// otherwise; a benchmark of content that does not load measures nothing, so it stops there,
// naming the first problem.
inline std::unique_ptr<Content> BootShipped(World& world, host::BootSettings settings = {}) {
    const char* root = std::getenv("SKYKNOCK_CONTENT");
    settings.content = root ? root : "content";
    std::vector<std::string> problems;
    std::string error;
    auto content = host::Boot::LoadInto(world, settings, &problems, &error);
    if (!content) {
        std::fprintf(stderr, "the shipped content does not boot: %s%s\n", error.c_str(),
                     problems.empty() ? "" : (": " + problems.front()).c_str());
        std::abort();
    }
    return content;
}

}  // namespace sk::bench
