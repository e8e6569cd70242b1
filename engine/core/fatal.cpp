/*
 * Ends the process with a logged message, and makes the type names used in such messages readable.
 */
#include "engine/core/fatal.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/core/log.h"

namespace sk {

void FatalError(const std::string& message) {
    log::Error("fatal: " + message);
    std::fprintf(stderr, "fatal: %s\n", message.c_str());
    // abort need not flush stdio buffers, so the message is pushed out first.
    std::fflush(stderr);
    std::abort();
}

void EmptyRefUsed(const std::string& typeName, bool destroyed) {
    FatalError("Ref<" + typeName + "> used while empty: " +
               (destroyed ? "its object has been destroyed" : "it was never set (a reference missing in content?)"));
}

std::string DemangledName(const std::type_info& t) {
    int status = 0;
    // The demangler allocates its result with malloc, so free must release it. On failure the raw
    // mangled name is returned.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(t.name());
}

}  // namespace sk
