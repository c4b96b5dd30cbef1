/*
 * Plays a list of files through one engine player and logs what the engine reports. Run() creates
 * the player, queues the bands and the first open, then sleeps. From there notifications drive the
 * work: OnNotify() prints each one and React() answers it with commands, until OpenNext() finds no
 * file left and sets m_done. The file state has no lock of its own; m_mutex serves only to wake
 * Run(), at the end of the list or on Interrupt().
 */
#include "PlaySession.h"

#include <sstream>

CPlaySession::CPlaySession(std::FILE* out, std::optional<std::vector<int8_t>> bands)
    : m_out(out), m_bands(std::move(bands)) {}

CPlaySession::~CPlaySession() {
    // Run() can return on an interrupt in mid-song, so the player lives until here; main()
    // therefore ends the session's block before it raises the signal again.
    vox_player_delete(m_player);
}

void CPlaySession::OnNotify(void* self, const VoxNotification* notification) {
    auto* session = static_cast<CPlaySession*>(self);
    if (session->m_interrupted.load()) {
        return;
    }
    std::fprintf(session->m_out, "%s\n", Describe(*notification).c_str());
    // Into a pipe or file stdout is fully buffered; without the flush a reader waiting for a line
    // would not see it in time.
    std::fflush(session->m_out);
    session->React(*notification);
}

void CPlaySession::Interrupt(int signal) {
    // Run() tests its condition under this mutex, so the signal cannot slip in between that test
    // and the sleep and be missed.
    std::lock_guard lock(m_mutex);
    m_interrupted = signal;
    m_changed.notify_one();
}

int CPlaySession::Interrupted() {
    return m_interrupted.load();
}

void CPlaySession::Send(uint32_t code, uint32_t value, const char* text, const void* data) {
    vox_control_send_simple(m_player, code, value, text, data);
}

bool CPlaySession::Run(const std::vector<std::string>& files) {
    m_files = files;
    if (vox_player_new(&m_player, &CPlaySession::OnNotify, this) != VOX_OK) {
        return false;
    }
    // Queued before the engine's thread reacts to anything: it touches the file state only
    // once the first open has been carried out.
    if (m_bands) {
        Send(VOX_CMD_EQUALIZER, 0, nullptr, m_bands->data());
    }
    OpenNext();
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_done || m_interrupted.load(); });
    return true;
}

// As the player does: play once the input is open, set the range from the duration; at the end
// close the input and open a null one; the stopped state that follows (or a failed open) ends
// the file, and the next one is opened.
void CPlaySession::React(const VoxNotification& n) {
    if (n.code == VOX_NOTIFY_INPUT_STATE && n.data.state == VOX_INPUT_OPEN) {
        m_opened = true;
        Send(VOX_CMD_PLAY);
    } else if (n.code == VOX_NOTIFY_INPUT_STATE && !m_opened) {
        // A failed open prints "82 1", then "78 0": the first sets m_over here, the second moves
        // on to the next file.
        m_over = true;
    } else if (n.code == VOX_NOTIFY_INPUT_DURATION) {
        Send(VOX_CMD_POSITION_RANGE, n.data.duration * 10);
    } else if (n.code == VOX_NOTIFY_PLAYER_STATE && n.data.state == VOX_STATE_EOF) {
        m_over = true;
        Send(VOX_CMD_INPUT_CLOSE);
        Send(VOX_CMD_INPUT_OPEN);
    } else if (n.code == VOX_NOTIFY_PLAYER_STATE && n.data.state == VOX_STATE_STOPPED && m_over) {
        OpenNext();
    }
}

void CPlaySession::OpenNext() {
    if (m_next < m_files.size()) {
        // Reset before the command goes out, as its notifications may arrive on the engine's
        // thread at once.
        m_opened = m_over = false;
        Send(VOX_CMD_INPUT_OPEN, 0, m_files[m_next++].c_str());
        return;
    }
    std::lock_guard lock(m_mutex);
    m_done = true;
    m_changed.notify_one();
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
        // The preset-sound tool reads the sample rate as the first field after "112 ", so the
        // frequency must stay first.
        line << ' ' << n.data.stream.frequency << ' ' << n.data.stream.bitrate << ' '
             << int(n.data.stream.channels);
        break;
    case VOX_NOTIFY_EQUALIZER:
        line << ' ' << int(n.data.equalizer.enabled);
        for (int8_t band : n.data.equalizer.bands) {
            // Without the cast an int8_t would be printed as a character.
            line << ' ' << int(band);
        }
        break;
    default:
        break;
    }
    return line.str();
}
