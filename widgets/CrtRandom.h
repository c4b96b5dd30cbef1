#pragma once
// The C runtime's pseudo-random generator of the platform the textures were designed on:
// a linear congruential generator with results 0 to 32767 and the seed 1 at program start.
// The textured buttons' grain depends on this exact sequence, which glibc's rand() does not give.

class CCrtRandom {
public:
    static int Rand();
    static void Srand(unsigned seed);
};
