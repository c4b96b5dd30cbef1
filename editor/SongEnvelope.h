#pragma once
// The envelope of the song open in the editor, for the timing screen's waveform: made once per
// song on a thread of its own, so that the window thread never waits for the decoder, and kept
// until another song is opened. A job that is no longer wanted is told to stop and is joined
// once it has said it is done (a join then returns at once); only the destructor waits.

#include "playback/WaveEnvelope.h"

#include <QByteArray>
#include <QObject>
#include <atomic>
#include <list>
#include <memory>
#include <thread>

class CSongEnvelope : public QObject {
    Q_OBJECT
public:
    CSongEnvelope() = default;
    ~CSongEnvelope() override;
    CSongEnvelope(const CSongEnvelope&) = delete;
    CSongEnvelope& operator=(const CSongEnvelope&) = delete;

    // Starts making the envelope of the file, unless it is the one made or being made.
    void Request(const QByteArray& path);
    // Another song: the envelope is dropped and a job still running is stopped.
    void Forget();
    // Null until Ready (and for a file that cannot be played).
    const CWaveEnvelope* Envelope() const { return m_envelope.get(); }
    bool Pending() const { return m_current != nullptr; }

signals:
    // The envelope of the file last requested is there (Envelope() is null when the file could
    // not be decoded).
    void Ready();

private:
    struct SJob {
        std::atomic<bool> cancel{false};
        std::unique_ptr<CWaveEnvelope> result; // the worker's until it reports
        std::thread thread;
    };
    void Finished(SJob* job);

    QByteArray m_path;
    std::unique_ptr<CWaveEnvelope> m_envelope;
    SJob* m_current = nullptr;
    std::list<SJob> m_jobs; // running or finished and not yet joined
};
