// What the fuzzing harnesses share: a check that stops the run as a finding.
#pragma once

#include <cstdio>
#include <cstdlib>

// A broken promise of a loader is a finding like a crash: say which, then abort.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);     \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)
