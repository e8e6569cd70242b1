// The libFuzzer entry of one target executable: it holds exactly one registered target.
#include "engine/core/log.h"
#include "fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Millions of inputs each log a line or two; the fuzzer's own reports go to stderr too.
    sk::log::SetQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const sk::fuzz::Target target = [] {
        if (sk::fuzz::Targets().size() != 1) {
            std::fprintf(stderr, "a fuzz executable links exactly one target, found %zu\n", sk::fuzz::Targets().size());
            std::abort();
        }
        return sk::fuzz::Targets().begin()->second;
    }();
    target(data, size);
    return 0;
}
