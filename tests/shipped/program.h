#pragma once
// Runs the skyknock program (and the scripts around it) the way a player's shell would, for the
// tests of its command line.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace sk::testing {

struct ProgramRun {
    int exitCode = -1;
    std::string output;  // stdout and stderr, interleaved as a terminal shows them
};

// Runs a shell command line, stdout and stderr together.
inline ProgramRun RunCommand(const std::string& command) {
    ProgramRun r;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buffer{};
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) r.output.append(buffer.data(), n);
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// A file's bytes (empty when it cannot be read), for comparing what runs wrote.
inline std::string FileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What a simulator report printed says without its last line, the timing, which differs from
// run to run.
inline std::string WithoutTimingLine(const std::string& printed) {
    const size_t last = printed.rfind('\n', printed.size() >= 2 ? printed.size() - 2 : 0);
    return last == std::string::npos ? printed : printed.substr(0, last);
}

// drawsWithGpu: the run opens an OpenGL display (--offscreen). Under the sanitizers the GL
// driver's own allocations are then reported as leaks once it is unloaded at exit (the
// in-process GPU tests keep their display open for that reason), so such runs skip the leak
// check; every other run keeps it.
inline ProgramRun RunSkyknock(const std::string& args, bool drawsWithGpu = false) {
    std::string command;
#ifdef SKYKNOCK_SANITIZED
    if (drawsWithGpu) command = "ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=0\" ";
#else
    (void)drawsWithGpu;
#endif
    command.append(SKYKNOCK_BINARY);  // appended: chained + on temporaries trips GCC 12's bounds check
    command.append(" ").append(args);
    return RunCommand(command);
}

}  // namespace sk::testing
