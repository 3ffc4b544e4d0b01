// Counts the C++ heap allocations of the test program while counting is switched on, so a test
// can show that a stretch of play allocates nothing.
#pragma once

#include <cstdint>

namespace testing_support {

void startCountingAllocations();
// Allocations since startCountingAllocations; counting stops.
uint64_t stopCountingAllocations();

} // namespace testing_support
