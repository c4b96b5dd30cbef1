// Playback at another tempo with the pitch kept, for slow listening while timing: stereo float
// frames go in at the song's pace and come out `tempo` times as fast (0.5: twice as many
// frames). SoundTouch's overlap-add does the work and makes up for its own start-up delay, so
// output frame n after a Clear sounds about song frame n * tempo after it (within its overlap
// windows, a few tens of milliseconds). Used on the engine's thread only.
#pragma once

#include <cstddef>
#include <memory>

namespace soundtouch {
class SoundTouch;
}

namespace vox {

class CTimeStretch {
public:
    CTimeStretch(long rate, double tempo);
    ~CTimeStretch();
    CTimeStretch(const CTimeStretch&) = delete;
    CTimeStretch& operator=(const CTimeStretch&) = delete;

    double Tempo() const { return m_tempo; }
    // Forgets what it holds: the next frames put start a new stream (after a seek).
    void Clear();
    void Put(const float* frames, size_t count);
    // Takes up to `frames` stretched frames; 0 when it needs more input (or, after Finish, when
    // everything is out).
    size_t Receive(float* out, size_t frames);
    // The stream has ended: what is still held comes out, trimmed to the stretched length.
    void Finish();

private:
    std::unique_ptr<soundtouch::SoundTouch> m_stretch;
    double m_tempo;
};

} // namespace vox
