#pragma once
// The simulator's worker pool: run indices shared out to worker processes forked from this one,
// each run played in a process of its own forked from its worker. Nothing one run leaves in the
// process (the ad pacing's last-ad time lasts for a launch) reaches the next, so what a run
// gives does not depend on which runs its worker played before it, nor on how many workers there are.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace skyknock::sim {

struct RunPool {
    // Plays run `index` in the calling process (a fresh one), writing its lines to the file
    // descriptor `out`; the result is the process's exit code (0 when the run went well).
    std::function<int(int32_t index, int out)> play;
    // The line a worker writes for a run it could not play to its end: `why` says what happened.
    std::function<std::string(int32_t index, const std::string& why)> failed;
    // Every whole line the runs wrote, as it arrives (runs on different workers interleave).
    std::function<void(const std::string& line)> line;
    // Called now and then while the runs play (at least twice a second).
    std::function<void()> tick;
};

// Plays the runs of the given indices on `workers` worker processes and returns once all have
// ended; false with `error` set when a worker could not be started or stopped on a signal.
bool PlayRuns(const std::vector<int32_t>& runs, int workers, const RunPool& pool, std::string* error);

// Writes all of `text` to `fd`; false when it cannot.
bool WriteAll(int fd, const std::string& text);

}  // namespace skyknock::sim
