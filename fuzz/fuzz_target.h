#pragma once
// A fuzz target: a function fed arbitrary bytes that must never crash, hang, leak or trip a
// sanitizer, and that aborts through FUZZ_CHECK when a property of the code under test fails.
// The same functions run under libFuzzer (fuzz/CMakeLists.txt) and, on every file in
// fuzz/regressions/<target>/, as an ordinary test (tests/fuzz).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace sk::fuzz {

using Target = void (*)(const uint8_t* data, size_t size);

inline std::map<std::string, Target>& Targets() {
    static std::map<std::string, Target> targets;
    return targets;
}

struct Register {
    Register(const char* name, Target target) { Targets()[name] = target; }
};

[[noreturn]] inline void Failed(const char* file, int line, const char* what) {
    std::fprintf(stderr, "%s:%d: property failed: %s\n", file, line, what);
    std::abort();
}

}  // namespace sk::fuzz

#define SK_FUZZ_TARGET(name)                                                               \
    static void FuzzTarget_##name(const uint8_t* data, size_t size);                       \
    static const ::sk::fuzz::Register fuzzRegister_##name(#name, &FuzzTarget_##name); \
    static void FuzzTarget_##name(const uint8_t* data, size_t size)

#define FUZZ_CHECK(condition) \
    do {                      \
        if (!(condition)) ::sk::fuzz::Failed(__FILE__, __LINE__, #condition); \
    } while (0)
