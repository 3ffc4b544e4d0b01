// Counts the C++ heap allocations of the test program while counting is switched on, so a test
// can show that a stretch of play allocates nothing.
#pragma once

#include <cstdint>

namespace testing_support {

// False in sanitizer builds, where the allocator is not ours to replace.
bool allocationsCanBeCounted();
void startCountingAllocations();
// Allocations since startCountingAllocations; counting stops.
uint64_t stopCountingAllocations();

} // namespace testing_support
