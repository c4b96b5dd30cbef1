/*
 * Passes interleaved stereo floats through one SoundTouch object: Put feeds it, Receive takes what
 * is ready, and Finish pushes out the rest at the end.
 */
#include "engine/TimeStretch.h"

#include <SoundTouch.h>

namespace vox {

static_assert(sizeof(soundtouch::SAMPLETYPE) == sizeof(float), "the library takes float samples");

CTimeStretch::CTimeStretch(long rate, double tempo)
    : m_stretch(std::make_unique<soundtouch::SoundTouch>()), m_tempo(tempo) {
    m_stretch->setSampleRate(static_cast<unsigned>(rate));
    m_stretch->setChannels(2);
    m_stretch->setTempo(tempo);
}

// Defined here, where SoundTouch is a complete type: unique_ptr cannot delete a type that the
// header only declares.
CTimeStretch::~CTimeStretch() = default;

void CTimeStretch::Clear() {
    m_stretch->clear();
}

void CTimeStretch::Put(const float* frames, size_t count) {
    m_stretch->putSamples(frames, static_cast<unsigned>(count));
}

size_t CTimeStretch::Receive(float* out, size_t frames) {
    return m_stretch->receiveSamples(out, static_cast<unsigned>(frames));
}

void CTimeStretch::Finish() {
    m_stretch->flush();
}

} // namespace vox
