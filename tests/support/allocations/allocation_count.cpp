// The replaced operators live in an object library of their own, outside the batched build, so
// they are never inlined into other code and every program that links them gets them whole.
#include "tests/support/allocations/allocation_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<uint64_t> gAllocations{0};
thread_local bool tCounting = false;
thread_local uint64_t tCount = 0;
}  // namespace

namespace sk::measure {

uint64_t AllocationCount() { return gAllocations.load(std::memory_order_relaxed); }

AllocationCounter::AllocationCounter() {
    tCount = 0;
    tCounting = true;
}
AllocationCounter::~AllocationCounter() { tCounting = false; }
uint64_t AllocationCounter::count() const { return tCount; }

}  // namespace sk::measure

void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (tCounting) ++tCount;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
// Every form that the deletes below may free: the standard library's temporary buffers (a
// stable sort's) come from the nothrow form, and the sanitizers refuse a free of memory that
// another allocator's new handed out.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return operator new(n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return operator new(n, std::nothrow); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
