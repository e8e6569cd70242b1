#pragma once
// Heap allocations, counted by replacing the global allocation operators of the program that
// links this library (a test or benchmark program that wants to show what it allocates).
#include <cstdint>

namespace sk::measure {

// Every allocation of the program so far, on any thread.
uint64_t AllocationCount();

// The allocations made by the calling thread while the counter is alive.
class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;
    uint64_t count() const;
};

}  // namespace sk::measure
