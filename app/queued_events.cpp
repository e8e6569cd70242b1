/*
 * Dumps the two event queues of a data folder, analytics first and then attribution, as
 * tab-separated lines on standard output, opening each queue read-only.
 */
#include "app/queued_events.h"

#include <cstdio>
#include <limits>

#include "engine/services/event_queue.h"
#include "engine/services/outbox.h"

namespace skyknock {

int PrintQueuedEvents(const std::filesystem::path& dataFolder) {
    size_t total = 0;
    for (const auto& [service, file] : {std::pair{"analytics", sk::kAnalyticsQueueFile},
                                        std::pair{"attribution", sk::kAttributionQueueFile}}) {
        const auto path = dataFolder / file;
        std::error_code ec;
        // A queue file that does not exist counts as an empty queue, not as an error.
        if (!std::filesystem::exists(path, ec)) continue;
        std::string error;
        auto queue = sk::EventQueue::OpenReadOnly(path, &error);
        if (!queue) {
            std::fprintf(stderr, "skyknock: %s\n", error.c_str());
            // Lines already printed from the first queue stay printed when the second cannot be
            // opened.
            return 2;
        }
        for (const sk::QueuedEvent& e : queue->Peek(std::numeric_limits<int32_t>::max())) {
            std::printf("%s\t%s\t%s\n", service, e.uid.c_str(), e.body.c_str());
            ++total;
        }
    }
    // The total goes to standard error, so piped output holds event lines only.
    std::fprintf(stderr, "%zu event%s queued in %s\n", total, total == 1 ? "" : "s", dataFolder.string().c_str());
    return 0;
}

}  // namespace skyknock
