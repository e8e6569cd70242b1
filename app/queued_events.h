#pragma once
// skyknock --analytics-events: the analytics and attribution events waiting in the data folder.
#include <filesystem>

namespace skyknock {

// Prints one line per queued event (service, uid, the event as JSON), oldest first, and
// returns the exit code.
int PrintQueuedEvents(const std::filesystem::path& dataFolder);

}  // namespace skyknock
