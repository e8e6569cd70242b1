#pragma once
// Runs the skyknock program the way a player's shell would, for the tests of its command line.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace sk::testing {

struct ProgramRun {
    int exitCode = -1;
    std::string output;  // stdout and stderr, interleaved as a terminal shows them
};

inline ProgramRun RunSkyknock(const std::string& args) {
    std::string command = SKYKNOCK_BINARY;  // appended: chained + on temporaries trips GCC 12's bounds check
    command.append(" ").append(args).append(" 2>&1");
    ProgramRun r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buffer{};
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) r.output.append(buffer.data(), n);
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace sk::testing
