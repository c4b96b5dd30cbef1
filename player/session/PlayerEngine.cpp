/*
 * Ties the player to the decoding engine. Create loads the library, checks its version and only
 * then makes the session, so the commands use m_session without a null check. Commands go out
 * through the session; what the engine reports comes back through OnNotification, which turns it
 * into signals. The session is built on m_library, which must therefore outlive it, and the
 * feedback module is given the same library.
 */
#include "player/session/PlayerEngine.h"

#include "playback/EngineSession.h"
#include "player/feedback/FeedbackModule.h"

#include <cstdio>

namespace {
const QString ErrorTitle = QStringLiteral("Xaudio Error");
} // namespace

CPlayerEngine::CPlayerEngine() = default;

CPlayerEngine::~CPlayerEngine() {
    // The session ends the engine's player, and with it the feedback handler, before the library
    // goes.
    m_session.reset();
    // Comes after the session's end, while m_library still exists. It also runs for a binding that
    // never started its feedback, including one Create gave up on.
    ForgetFeedbackModuleLibrary(&m_library);
}

std::unique_ptr<CPlayerEngine> CPlayerEngine::Create(const QStringList& candidates,
                                                     const Report& report) {
    // The constructor is private, so make_unique cannot be used. An early return below destroys
    // the engine while m_session is still null, which the destructor's reset accepts.
    std::unique_ptr<CPlayerEngine> engine(new CPlayerEngine);
    QString error;
    if (!engine->m_library.Load(candidates, &error)) {
        report(ErrorTitle, error);
        return nullptr;
    }
    const uint32_t version = engine->m_library.version();
    // Bits 16 to 23 hold the major number and bits 8 to 15 the minor; the low byte is not
    // compared. For example, 0x00030205 is read as major 3, minor 2.
    if (((version >> 16) & 0xFF) != VOX_ENGINE_VERSION_MAJOR ||
        ((version >> 8) & 0xFF) != VOX_ENGINE_VERSION_MINOR) {
        report(ErrorTitle, QStringLiteral("Xaudio DLL API version mismatch"));
        return nullptr;
    }
    engine->m_session = std::make_unique<CEngineSession>(engine->m_library);
    connect(engine->m_session.get(), &CEngineSession::Notified, engine.get(),
            &CPlayerEngine::OnNotification);
    return engine;
}

// The code decides which field of n.data is read, so a new case must take the field that belongs
// to its code.
void CPlayerEngine::OnNotification(const VoxNotification& n) {
    switch (n.code) {
    case VOX_NOTIFY_READY:
        emit Ready();
        break;
    case VOX_NOTIFY_PLAYER_STATE:
        emit PlayerState(n.data.state);
        break;
    case VOX_NOTIFY_INPUT_STATE:
        emit InputState(n.data.state);
        break;
    case VOX_NOTIFY_POSITION:
        emit Position(n.data.position.offset, n.data.position.range);
        break;
    case VOX_NOTIFY_TIMECODE:
        emit Timecode(n.data.timecode.minutes, n.data.timecode.seconds);
        break;
    case VOX_NOTIFY_OUTPUT_MASTER_LEVEL:
        emit MasterLevel(n.data.level);
        break;
    case VOX_NOTIFY_INPUT_DURATION:
        emit InputDuration(n.data.duration);
        break;
    case VOX_NOTIFY_INPUT_FOLLOWS:
        emit InputFollows(n.data.follows);
        break;
    case VOX_NOTIFY_STREAM_INFO:
        emit StreamInfo(n.data.stream.frequency, n.data.stream.bitrate, n.data.stream.channels);
        break;
    default:
        break;
    }
}

void CPlayerEngine::Play() {
    m_session->Send(VOX_CMD_PLAY);
}

void CPlayerEngine::Pause() {
    m_session->Send(VOX_CMD_PAUSE);
}

void CPlayerEngine::Stop() {
    m_session->Send(VOX_CMD_STOP);
}

void CPlayerEngine::Seek(uint32_t offset, uint32_t range) {
    m_session->SendSeek(offset, range);
}

void CPlayerEngine::OpenInput(const QByteArray* path) {
    m_session->SendText(VOX_CMD_INPUT_OPEN, path ? path->constData() : nullptr);
}

void CPlayerEngine::CloseInput() {
    m_session->Send(VOX_CMD_INPUT_CLOSE);
}

void CPlayerEngine::SetPositionRange(uint32_t range) {
    m_session->SendValue(VOX_CMD_POSITION_RANGE, range);
}

void CPlayerEngine::OfferNext(const QByteArray* path, uint32_t tag) {
    m_session->SendText(VOX_CMD_INPUT_NEXT, path ? path->constData() : nullptr, nullptr, tag);
}

void CPlayerEngine::SetReplayGain(uint32_t mode) {
    m_session->SendValue(VOX_CMD_REPLAY_GAIN, mode);
}

void CPlayerEngine::SetOutputVolume(uint8_t balance, uint8_t pcmLevel, uint8_t masterLevel) {
    m_session->SendVolume(balance, pcmLevel, masterLevel);
}

void CPlayerEngine::SetEqualizer(const int8_t* bands) {
    m_session->SendText(VOX_CMD_EQUALIZER, nullptr, bands);
}

void CPlayerEngine::RequestOutputVolume() {
    m_session->Send(VOX_CMD_GET_OUTPUT_VOLUME);
}

void CPlayerEngine::RequestEqualizer() {
    m_session->Send(VOX_CMD_GET_EQUALIZER);
}

void CPlayerEngine::StartSpectrumFeedback(CFeedbackWindow* window) {
    SetFeedbackModuleLibrary(&m_library);
    m_session->SendValue(VOX_CMD_FEEDBACK_ENABLE, 1);
    m_session->SendValue(VOX_CMD_FEEDBACK_GAIN, 100);
    m_session->SendText(VOX_CMD_ENVIRONMENT, "CLIENT.FEEDBACK-WINDOW", window);
    // At least eight digits; a 64-bit address takes as many more as it needs.
    char entry[32];
    // "function@" takes 9 characters and a 64-bit address at most 16 digits, so with the
    // terminator 26 of the 32 bytes are used. Address 0x4a1000 is written as "function@004a1000".
    std::snprintf(entry, sizeof entry, "function@%08lx",
                  reinterpret_cast<unsigned long>(&FeedbackModuleEntry));
    m_session->SendText(VOX_CMD_FEEDBACK_MODULE, entry);
    m_session->SendText(VOX_CMD_FEEDBACK_HANDLER, "sample-spectrum");
    m_session->Send(VOX_CMD_FEEDBACK_START);
    // The start-up above enables the blocks whatever was asked before, so a spectrum hidden
    // earlier is switched off again here. A repeated ShowSpectrum(false) would not do it, as that
    // sends only on a change.
    if (!m_spectrumShown) {
        m_session->SendValue(VOX_CMD_FEEDBACK_ENABLE, 0);
    }
}

void CPlayerEngine::ShowSpectrum(bool shown) {
    // m_spectrumShown starts true, so a first call with true sends nothing either.
    if (shown != m_spectrumShown) {
        m_spectrumShown = shown;
        m_session->SendValue(VOX_CMD_FEEDBACK_ENABLE, shown ? 1 : 0);
    }
}
