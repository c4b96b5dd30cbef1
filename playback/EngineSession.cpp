/*
 * Carries commands from a Qt object to one engine player, and the player's notifications back. The
 * send methods differ in the fields they fill; all end in SendCommand with a command zeroed
 * beforehand, and it is dropped there when m_player is null. In the other direction a static
 * callback finds its session through the user pointer and posts a queued call that emits Notified.
 */
#include "playback/EngineSession.h"

#include "playback/EngineLibrary.h"

CEngineSession::CEngineSession(const CEngineLibrary& library, QObject* parent)
    : QObject(parent), m_library(library) {
    // Registered so that Notified can also cross a queued connection, which has to store its
    // argument by type.
    qRegisterMetaType<VoxNotification>();
    if (m_library.playerNew(&m_player, &CEngineSession::OnEngineNotification, this) != VOX_OK) {
        // Clears whatever the failed call left behind, since the other methods test only this
        // pointer.
        m_player = nullptr;
    }
}

CEngineSession::~CEngineSession() {
    // No notification runs after this returns; the ones still queued go with this object.
    if (m_player) {
        m_library.playerDelete(m_player);
    }
}

void CEngineSession::OnEngineNotification(void* user, const VoxNotification* notification) {
    auto* session = static_cast<CEngineSession*>(user);
    // The queued call runs after this callback has returned, so it carries its own copy, not the
    // engine's pointer.
    const VoxNotification copy = *notification;
    QMetaObject::invokeMethod(
        session, [session, copy] { emit session->Notified(copy); }, Qt::QueuedConnection);
}

void CEngineSession::SendCommand(const VoxCommand& command) {
    if (m_player) {
        m_library.controlSend(m_player, &command);
    }
}

int64_t CEngineSession::HeardMs() const {
    return m_player ? m_library.heardMs(m_player) : 0;
}

void CEngineSession::Send(uint32_t code) {
    SendValue(code, 0);
}

void CEngineSession::SendValue(uint32_t code, uint32_t value) {
    VoxCommand command{};
    command.code = code;
    command.args.value = value;
    SendCommand(command);
}

void CEngineSession::SendText(uint32_t code, const char* text, const void* data, uint32_t value) {
    VoxCommand command{};
    command.code = code;
    command.args.value = value;
    command.text = text;
    command.data = data;
    SendCommand(command);
}

void CEngineSession::SendSeek(uint32_t offset, uint32_t range) {
    VoxCommand command{};
    command.code = VOX_CMD_SEEK;
    command.args.seek.offset = offset;
    command.args.seek.range = range;
    SendCommand(command);
}

void CEngineSession::SendVolume(uint8_t balance, uint8_t pcmLevel, uint8_t masterLevel) {
    VoxCommand command{};
    command.code = VOX_CMD_OUTPUT_VOLUME;
    command.args.volume.balance = balance;
    command.args.volume.pcm_level = pcmLevel;
    command.args.volume.master_level = masterLevel;
    SendCommand(command);
}
