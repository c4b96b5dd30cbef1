/*
 * Plays one file by sending commands to an engine the object owns. The constructor opens the
 * source first and makes an engine only if that worked; without one, playing, pausing and seeking
 * send nothing.
 */
#include "platform/PreviewPlayer.h"

#include "engine/EnginePlayer.h"
#include "engine/EngineReaper.h"
#include "engine/ManualClock.h"
#include "engine/MpegSource.h"

#include <algorithm>

CPreviewPlayer::CPreviewPlayer(const std::string& path) {
    std::unique_ptr<vox::CMpegSource> source = vox::CMpegSource::Open(path);
    if (!source) {
        return;
    }
    // The length is read here because the source is moved into the open command below.
    m_length = source->LengthMs();
    m_engine =
        std::make_unique<vox::CEnginePlayer>(vox::SEngineOptions::FromEnvironment(), nullptr);
    vox::SCommand open(VOX_CMD_INPUT_OPEN);
    open.source = std::move(source);
    m_engine->Send(std::move(open));
}

CPreviewPlayer::~CPreviewPlayer() {
    Close();
}

long CPreviewPlayer::GetLength() const {
    return m_length;
}

long CPreviewPlayer::GetPosition() {
    if (m_engine) {
        // The position is also kept, so that the last one read can be given when there is no
        // engine.
        m_position = static_cast<long>(m_engine->HeardMs());
    }
    return m_position;
}

int CPreviewPlayer::Play() {
    if (m_engine) {
        m_engine->Send(vox::SCommand(VOX_CMD_PLAY));
    }
    return 1;
}

void CPreviewPlayer::Pause() {
    if (m_engine) {
        m_engine->Send(vox::SCommand(VOX_CMD_PAUSE));
    }
}

int CPreviewPlayer::SeekAndPlay(long ms) {
    if (m_engine) {
        vox::SCommand seek(VOX_CMD_SEEK);
        // With a length of 60000, -5 seeks to 0 and 70000 to 60000.
        seek.seekMs = std::clamp(ms, 0L, m_length);
        m_engine->Send(std::move(seek));
    }
    return Play();
}

void CPreviewPlayer::Close() {
    // Ownership of the engine passes to the reaper, which disposes of it.
    vox::CEngineReaper::Dispose(std::move(m_engine));
}

void CPreviewPlayer::AdvanceTestClock(long ms) {
    vox::CManualClock::Instance().Advance(ms);
}
