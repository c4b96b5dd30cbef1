#pragma once
// One player instance of the loaded engine: the only code that speaks the engine's C interface
// for the player. Commands go out by code; notifications, which the engine makes on its own
// thread, are queued to this object and come out as signals on its thread (the user-interface
// thread), one at a time and in the order the engine made them.

#include "engine/vox_engine.h"

#include <QObject>

class CEngineLibrary;

class CEngineSession : public QObject {
    Q_OBJECT
public:
    // The library must outlive the session. Without a player instance (the engine could not make
    // one) commands are dropped and nothing is notified.
    explicit CEngineSession(const CEngineLibrary& library, QObject* parent = nullptr);
    ~CEngineSession() override;

    bool HasPlayer() const { return m_player != nullptr; }
    // The position heard, in milliseconds, asked of the engine at this moment (0 without a player).
    int64_t HeardMs() const;

    void Send(uint32_t code);
    void SendValue(uint32_t code, uint32_t value);
    void SendText(uint32_t code, const char* text, const void* data = nullptr, uint32_t value = 0);
    void SendSeek(uint32_t offset, uint32_t range);
    void SendVolume(uint8_t balance, uint8_t pcmLevel, uint8_t masterLevel);

signals:
    void Notified(const VoxNotification& notification);

private:
    static void OnEngineNotification(void* user, const VoxNotification* notification);
    void SendCommand(const VoxCommand& command);

    const CEngineLibrary& m_library;
    VoxPlayer* m_player = nullptr;
};

Q_DECLARE_METATYPE(VoxNotification)
