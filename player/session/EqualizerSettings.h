#pragma once
// eq.dat, the equalizer's three settings between runs: one element per line,
// "<level>50</level>", "<balance>50</balance>", "<eqset>0</eqset>", each ended by CR LF.

#include <string>
#include <string_view>

struct CEqualizerSettings {
    int level = 50;   // PCM output level, 0..100
    int balance = 50; // 50 is the centre, above it toward the right channel
    int eqset = 0;    // preset number, 0..12

    bool operator==(const CEqualizerSettings&) const = default;
};

// Reads the file's bytes: elements in any order, the last of a kind wins, and a line holding none
// of them (an empty one too) gives the defaults. Numbers are read from the start of the text, as
// far as they go ("abc" is 0). Values outside their ranges are brought to the nearest bound.
CEqualizerSettings ParseEqualizerSettings(std::string_view bytes);

// The file's bytes: exactly the three lines, in the order above.
std::string FormatEqualizerSettings(const CEqualizerSettings& settings);
