#pragma once
// The arithmetic of "박자 맞추기": the user taps along to eight clicks, and the median of the taps'
// lags behind their clicks becomes the reaction offset offered. Taps are play positions of the
// calibration sound (resources/editor/sounds/clicks.mp3, made by tools/demo/make-clicks.sh), heard
// positions as stamps use them, so the offset takes off just what a stamp adds.

#include <QtGlobal>
#include <array>
#include <optional>

class CReactionMeter {
public:
    // The clicks' times in the calibration sound, and its length.
    static constexpr std::array<qint64, 8> kClicksMs = {1000, 1750, 2500, 3250,
                                                        4000, 4750, 5500, 6250};
    static constexpr qint64 kLengthMs = 7500;
    // Fewer taps than this that belong to a click measure nothing.
    static constexpr int kTapsNeeded = 5;
    // The offsets a user may set, in milliseconds.
    static constexpr int kMinOffset = -500;
    static constexpr int kMaxOffset = 1000;

    // A tap at this position of the sound. It belongs to the nearest click (the clicks are 750 ms
    // apart), if it comes at most 300 ms before it or 600 ms after it; a second tap for the same
    // click, and a tap far from every click, count for nothing.
    void Tap(qint64 positionMs);
    void Reset();
    int Taps() const;
    // The median lag of the taps, rounded to 10 ms and kept within the offsets a user may set;
    // none until kTapsNeeded taps belong to clicks.
    std::optional<int> Lag() const;

private:
    std::array<std::optional<qint64>, kClicksMs.size()> m_lags{};
};
