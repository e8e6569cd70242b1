// Replaces the global allocation operators of this test program to count, on the thread that
// asks, the allocations made while an AllocationCounter lives. Kept out of the batched build:
// the operators must not be inlined into other code.
#include "tests/engine/audio/allocation_counter.h"

#include <cstdlib>
#include <new>

namespace {
thread_local bool tCounting = false;
thread_local uint64_t tCount = 0;
}  // namespace

namespace sk::testing {
AllocationCounter::AllocationCounter() {
    tCount = 0;
    tCounting = true;
}
AllocationCounter::~AllocationCounter() { tCounting = false; }
uint64_t AllocationCounter::count() const { return tCount; }
}  // namespace sk::testing

void* operator new(std::size_t n) {
    if (tCounting) ++tCount;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
