// One MPEG audio file opened for decoding: exact length, sample-accurate seeking, stereo float
// output at the file's own rate. Only the audio part of the file reaches the decoder, so a lyrics
// tail of any size after it is never mistaken for audio.
#pragma once

#include "lyrics/ReplayGain.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct mpg123_handle_struct;

namespace vox {

class CMpegSource {
public:
    // Opens and scans the file; null when it holds no decodable MPEG audio (or is no regular
    // file, or cannot be read).
    static std::unique_ptr<CMpegSource> Open(const std::string& path);
    ~CMpegSource();
    CMpegSource(const CMpegSource&) = delete;
    CMpegSource& operator=(const CMpegSource&) = delete;

    long Rate() const { return m_rate; }
    int Channels() const { return m_channels; }   // of the stream; decoded output is stereo
    int BitrateKbps() const { return m_bitrate; } // average over the audio part
    int64_t LengthFrames() const { return m_length; }
    long LengthMs() const; // rounded down

    // Decodes up to `frames` stereo frames (interleaved floats); 0 means the end of the stream.
    size_t Read(float* out, size_t frames);
    // Moves to a frame, clamped to [0, length]; the next Read starts exactly there.
    void Seek(int64_t frame);
    // 64 linear band factors (left 0..31, right 0..31), or null for a flat response.
    void SetEqualizer(const double* factors);
    // The song's ReplayGain values, read at the open, and the gain played from them: one linear
    // factor applied by the decoder with the equalizer's bands, before volume and the limiter.
    const lyrics::CReplayGain& ReplayGain() const { return m_replayGain; }
    void SetReplayGainMode(lyrics::EReplayGainMode mode);
    double Gain() const { return m_gain; }

private:
    struct SReader;
    CMpegSource() = default;
    bool Start(int fd, int64_t audioStart, int64_t audioEnd);

    mpg123_handle_struct* m_handle = nullptr;
    std::unique_ptr<SReader> m_reader;
    long m_rate = 0;
    int m_channels = 0;
    int m_bitrate = 0;
    int64_t m_length = 0;
    bool m_ended = false;
    lyrics::CReplayGain m_replayGain;
    double m_gain = 1.0;
};

} // namespace vox
