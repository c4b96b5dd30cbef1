#include "PlaySession.h"

#include <sstream>

CPlaySession::CPlaySession(std::FILE* out, std::optional<std::vector<int8_t>> bands)
    : m_out(out), m_bands(std::move(bands)) {}

CPlaySession::~CPlaySession() {
    vox_player_delete(m_player);
}

void CPlaySession::OnNotify(void* self, const VoxNotification* notification) {
    auto* session = static_cast<CPlaySession*>(self);
    std::lock_guard lock(session->m_mutex);
    session->m_queue.push_back(*notification);
    session->m_arrived.notify_one();
}

void CPlaySession::Interrupt(int signal) {
    std::lock_guard lock(m_mutex);
    m_interrupted = signal;
    m_arrived.notify_one();
}

int CPlaySession::Interrupted() {
    std::lock_guard lock(m_mutex);
    return m_interrupted;
}

std::optional<VoxNotification> CPlaySession::Next() {
    std::unique_lock lock(m_mutex);
    m_arrived.wait(lock, [&] { return m_interrupted || !m_queue.empty(); });
    if (m_interrupted) {
        return std::nullopt;
    }
    const VoxNotification notification = m_queue.front();
    m_queue.pop_front();
    lock.unlock();
    std::fprintf(m_out, "%s\n", Describe(notification).c_str());
    std::fflush(m_out);
    return notification;
}

void CPlaySession::Send(uint32_t code, uint32_t value, const char* text, const void* data) {
    vox_control_send_simple(m_player, code, value, text, data);
}

bool CPlaySession::Run(const std::vector<std::string>& files) {
    if (vox_player_new(&m_player, &CPlaySession::OnNotify, this) != VOX_OK) {
        return false;
    }
    for (;;) {
        const std::optional<VoxNotification> n = Next();
        if (!n) {
            return true;
        }
        if (n->code == VOX_NOTIFY_READY) {
            break;
        }
    }
    if (m_bands) {
        Send(VOX_CMD_EQUALIZER, 0, nullptr, m_bands->data());
    }
    for (const std::string& path : files) {
        if (!PlayOne(path)) {
            break;
        }
    }
    return true;
}

// As the player does: play once the input is open, set the range from the duration; at the end
// close the input and open a null one; the stopped state that follows (or a failed open) ends
// this file.
bool CPlaySession::PlayOne(const std::string& path) {
    Send(VOX_CMD_INPUT_OPEN, 0, path.c_str());
    bool over = false; // the end was heard, or the open failed
    bool opened = false;
    for (;;) {
        const std::optional<VoxNotification> next = Next();
        if (!next) {
            return false;
        }
        const VoxNotification& n = *next;
        if (n.code == VOX_NOTIFY_INPUT_STATE && n.data.state == VOX_INPUT_OPEN) {
            opened = true;
            Send(VOX_CMD_PLAY);
        } else if (n.code == VOX_NOTIFY_INPUT_STATE && !opened) {
            over = true;
        } else if (n.code == VOX_NOTIFY_INPUT_DURATION) {
            Send(VOX_CMD_POSITION_RANGE, n.data.duration * 10);
        } else if (n.code == VOX_NOTIFY_PLAYER_STATE && n.data.state == VOX_STATE_EOF) {
            over = true;
            Send(VOX_CMD_INPUT_CLOSE);
            Send(VOX_CMD_INPUT_OPEN);
        } else if (n.code == VOX_NOTIFY_PLAYER_STATE && n.data.state == VOX_STATE_STOPPED && over) {
            return true;
        }
    }
}

std::string CPlaySession::Describe(const VoxNotification& n) {
    std::ostringstream line;
    line << n.code;
    switch (n.code) {
    case VOX_NOTIFY_PLAYER_STATE:
    case VOX_NOTIFY_INPUT_STATE:
        line << ' ' << int(n.data.state);
        break;
    case VOX_NOTIFY_OUTPUT_BALANCE:
    case VOX_NOTIFY_OUTPUT_PCM_LEVEL:
    case VOX_NOTIFY_OUTPUT_MASTER_LEVEL:
        line << ' ' << int(n.data.level);
        break;
    case VOX_NOTIFY_POSITION:
        line << ' ' << n.data.position.offset << ' ' << n.data.position.range;
        break;
    case VOX_NOTIFY_TIMECODE:
        line << ' ' << int(n.data.timecode.hours) << ' ' << int(n.data.timecode.minutes) << ' '
             << int(n.data.timecode.seconds) << ' ' << int(n.data.timecode.hundredths);
        break;
    case VOX_NOTIFY_INPUT_DURATION:
        line << ' ' << n.data.duration;
        break;
    case VOX_NOTIFY_STREAM_INFO:
        line << ' ' << n.data.stream.frequency << ' ' << n.data.stream.bitrate << ' '
             << int(n.data.stream.channels);
        break;
    case VOX_NOTIFY_EQUALIZER:
        line << ' ' << int(n.data.equalizer.enabled);
        for (int8_t band : n.data.equalizer.bands) {
            line << ' ' << int(band);
        }
        break;
    default:
        break;
    }
    return line.str();
}
