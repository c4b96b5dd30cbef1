#pragma once
// The player's binding to the decoding engine: loads the library, checks its interface version,
// makes one engine session and hands each notification, on the user-interface thread, to the
// handler for its code (a signal per code the player uses; other codes are ignored). Commands
// go out by code with their arguments.

#include "playback/EngineLibrary.h"
#include "player/session/EngineCommands.h"

#include <QObject>
#include <functional>
#include <memory>

class CEngineSession;
class CFeedbackWindow;

class CPlayerEngine : public QObject, public CEngineCommands {
    Q_OBJECT
public:
    // How a failure to bind is told to the user: title and text of an error box.
    using Report = std::function<void(const QString& title, const QString& text)>;

    // The binding, or null after the failure has been reported (a library that is missing, lacks
    // a function or has another interface version). The player cannot run without it.
    static std::unique_ptr<CPlayerEngine> Create(const QStringList& candidates,
                                                 const Report& report);

    ~CPlayerEngine() override;

    CEngineSession& Session() { return *m_session; }
    QString LibraryPath() const { return m_library.Path(); }

    void Play();
    void Pause();
    void Stop();
    void Seek(uint32_t offset, uint32_t range);
    // The file system's bytes of the path; a null path opens no input (what follows the end of a
    // song).
    void OpenInput(const QByteArray* path);
    void CloseInput();
    void SetPositionRange(uint32_t range);
    // VOX_REPLAY_GAIN_OFF, _TRACK or _ALBUM, for this and later songs.
    void SetReplayGain(uint32_t mode);
    // The song to follow the current one without a gap (null: none); `tag` comes back with
    // InputFollows when it does.
    void OfferNext(const QByteArray* path, uint32_t tag);
    // 0..100 each; VOX_LEVEL_UNCHANGED keeps a value.
    void SetOutputVolume(uint8_t balance, uint8_t pcmLevel, uint8_t masterLevel) override;
    // 64 signed bytes (left bands, then right), or null.
    void SetEqualizer(const int8_t* bands) override;
    void RequestOutputVolume() override;
    void RequestEqualizer() override;
    // The spectrum's start-up on the ready notification: sample blocks on at full scale, the
    // feedback window, the player's feedback module and its "sample-spectrum" handler, started.
    void StartSpectrumFeedback(CFeedbackWindow* window);
    // Whether the spectrum can be seen: while it cannot, the engine holds its sample blocks back
    // and wakes for none of them.
    void ShowSpectrum(bool shown);

signals:
    void Ready();
    void PlayerState(int state);
    void InputState(int state);
    void Position(uint32_t offset, uint32_t range);
    void Timecode(int minutes, int seconds);
    void MasterLevel(int level);
    void InputDuration(uint32_t seconds);
    void StreamInfo(uint32_t frequency, int bitrate, int channels);
    void InputFollows(uint32_t tag);

private:
    CPlayerEngine();
    void OnNotification(const VoxNotification& notification);

    CEngineLibrary m_library;
    std::unique_ptr<CEngineSession> m_session;
    bool m_spectrumShown = true;
};
