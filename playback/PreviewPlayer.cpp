/*
 * Plays one file through an engine player of its own, made without a notification callback, so the
 * position is asked for when wanted. A null m_engine, after a failed open or Close, turns the
 * playback calls into no-ops. The length and the last position asked for stay readable.
 */
#include "playback/PreviewPlayer.h"

#include "engine/vox_engine.h"

#include <algorithm>

CPreviewPlayer::CPreviewPlayer(const std::string& path) {
    if (vox_player_new(&m_engine, nullptr, nullptr) != VOX_OK) {
        return;
    }
    int64_t length = 0;
    if (vox_input_open_now(m_engine, path.c_str(), &length) != VOX_OK) {
        Close();
        return;
    }
    m_length = static_cast<long>(length);
}

CPreviewPlayer::~CPreviewPlayer() {
    Close();
}

long CPreviewPlayer::GetLength() const {
    return m_length;
}

long CPreviewPlayer::GetPosition() {
    if (m_engine) {
        // Stored so that after Close the last value asked for is still returned, not the position
        // at closing.
        m_position = static_cast<long>(vox_heard_ms(m_engine));
    }
    return m_position;
}

int CPreviewPlayer::Play() {
    if (m_engine) {
        vox_control_send_simple(m_engine, VOX_CMD_PLAY, 0, nullptr, nullptr);
    }
    return 1;
}

void CPreviewPlayer::Pause() {
    if (m_engine) {
        vox_control_send_simple(m_engine, VOX_CMD_PAUSE, 0, nullptr, nullptr);
    }
}

int CPreviewPlayer::SeekAndPlay(long ms) {
    if (m_engine) {
        // With a length of 2000, 99999 becomes 2000 and -5 becomes 0.
        vox_seek_ms(m_engine, std::clamp(ms, 0L, m_length));
    }
    return Play();
}

void CPreviewPlayer::SetSpeed(int percent) {
    if (m_engine) {
        vox_set_speed(m_engine, static_cast<uint32_t>(percent));
    }
}

void CPreviewPlayer::Close() {
    // Released, not deleted: closing the sound device must not hold up the user interface.
    vox_player_release(m_engine);
    m_engine = nullptr;
}

void CPreviewPlayer::AdvanceTestClock(long ms) {
    vox_test_clock_advance(ms);
}
