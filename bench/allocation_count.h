#pragma once
// Heap allocations made by the benchmark program so far.
#include <cstdint>

uint64_t AllocationCount();
