#pragma once
// Heap allocations made by the calling thread while a counter is alive.
#include <cstdint>

namespace sk::testing {

class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    uint64_t count() const;
};

}  // namespace sk::testing
