#include "widgets/CrtRandom.h"

namespace {
unsigned g_state = 1; // one sequence per process, like the C library's
}

int CCrtRandom::Rand() {
    g_state = g_state * 214013u + 2531011u;
    return static_cast<int>((g_state >> 16) & 0x7fff);
}

void CCrtRandom::Srand(unsigned seed) {
    g_state = seed;
}
