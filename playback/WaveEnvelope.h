// A song's loudness over time, for drawing its waveform at any zoom without decoding again: the
// peak and the mean square of each block of 128 frames (about 3 ms), and above that levels each
// twice as coarse, so that any span of the song is summed up from a few blocks per level. Made once
// from the decoded samples (through the engine's decoder), on whatever thread calls Compute;
// read-only after, so any thread may read it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CWaveEnvelope {
public:
    struct SLevel {
        float peak = 0;       // largest magnitude, 0..1 (and beyond for clipped files)
        float meanSquare = 0; // of both channels' samples
    };

    static constexpr int64_t kBlockFrames = 128;

    // Decodes the whole file. Null when it cannot be played, or once `cancel` is set (looked at
    // between blocks of a few milliseconds of work).
    static std::unique_ptr<CWaveEnvelope> Compute(const std::string& path,
                                                  const std::atomic<bool>& cancel);
    // From frames already decoded (interleaved stereo), for tests and generated sound.
    CWaveEnvelope(long rate, const std::vector<float>& frames);

    long Rate() const { return m_rate; }
    int64_t Frames() const { return m_frames; }
    int64_t LengthMs() const { return m_rate > 0 ? m_frames * 1000 / m_rate : 0; }

    // The loudness of the song between two moments (milliseconds, from <= to), exact to a block
    // at its edges, from about two blocks per level. A span inside one block gives that block;
    // outside the song, silence.
    SLevel Span(double fromMs, double toMs) const;

private:
    CWaveEnvelope() = default;
    void Add(const float* frames, size_t count);
    void Finish();

    long m_rate = 0;
    int64_t m_frames = 0;
    // m_levels[0] has a block per kBlockFrames frames, m_levels[k] per kBlockFrames << k.
    std::vector<std::vector<SLevel>> m_levels;
    // The block being filled.
    int64_t m_filled = 0;
    float m_peak = 0;
    double m_squares = 0;
};
