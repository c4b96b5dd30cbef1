#pragma once
// A fuzz target's check: a broken promise ends the run, and libFuzzer keeps the input.

#include <cstdlib>

inline void Require(bool condition) {
    if (!condition)
        std::abort();
}
