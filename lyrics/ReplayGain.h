#pragma once
// The loudness values ReplayGain tools leave in a song, and the one gain a player applies from
// them. They are read from the ID3v2 tag (TXXX "REPLAYGAIN_TRACK_GAIN" and the like, RVA2) and
// from an APE tag in the tail (mp3gain's items); nothing of the song is decoded.

#include <optional>
#include <string_view>

namespace lyrics {

class CRegularFile;

// Gains in dB, peaks as a share of full scale (1 is full scale).
struct CReplayGain {
    std::optional<double> trackGain;
    std::optional<double> trackPeak;
    std::optional<double> albumGain;
    std::optional<double> albumPeak;

    bool Empty() const { return !trackGain && !albumGain; }
    // Takes from `other` each value this one lacks.
    void FillFrom(const CReplayGain& other);
};

enum class EReplayGainMode { Off, Track, Album };

// The song's values: the ID3v2 tag's TXXX frames first, then the APE tag's items, then RVA2.
// Empty when the song has none or a read fails.
CReplayGain ReadReplayGain(CRegularFile& file);

// A gain as the tools write it ("-5.270000 dB", "+0.75 dB", "0.476147" for a peak); nothing for
// anything else, or for a value that is not finite.
std::optional<double> ParseGainValue(std::string_view text);

// The linear factor to play the song at: the chosen gain (album falls back on track and track
// on album), held to +-51 dB and lowered so that the peak does not pass full scale. 1 when off
// or when the song has no gain.
double ReplayGainFactor(const CReplayGain& gain, EReplayGainMode mode);

// The values of one APE tag's items, given the whole tag (its items and footer, with or without
// its header).
CReplayGain ParseApeReplayGain(std::string_view tag);

} // namespace lyrics
