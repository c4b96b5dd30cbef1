/*
 * Computes a song's envelope on a worker thread and hands it back through a queued call, which
 * joins the job, keeps its result if it is still wanted and removes it.
 */
#include "editor/SongEnvelope.h"

#include <QMetaObject>

#include <sys/resource.h>
#include <unistd.h>

CSongEnvelope::~CSongEnvelope() {
    // All jobs are told to stop before the first join, so they wind down at the same time.
    for (SJob& job : m_jobs) {
        job.cancel = true;
    }
    for (SJob& job : m_jobs) {
        job.thread.join();
    }
}

void CSongEnvelope::Request(const QByteArray& path) {
    // A path whose decoding failed has neither envelope nor job, so asking for it again starts a
    // new try.
    if (path == m_path && (m_envelope || m_current)) {
        return;
    }
    Forget();
    m_path = path;
    // A list keeps a job at its address while others come and go; the thread and m_current both
    // point at it.
    SJob& job = m_jobs.emplace_back();
    m_current = &job;
    job.thread = std::thread([this, &job, file = path.toStdString()] {
        // Background work: on a busy core the window thread goes first.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
        job.result = CWaveEnvelope::Compute(file, job.cancel);
        // Carried out on the window thread; dropped with this object, which joins first.
        QMetaObject::invokeMethod(
            this, [this, &job] { Finished(&job); }, Qt::QueuedConnection);
    });
}

void CSongEnvelope::Forget() {
    m_path.clear();
    m_envelope.reset();
    if (m_current) {
        m_current->cancel = true;
        m_current = nullptr;
    }
}

void CSongEnvelope::Finished(SJob* job) {
    job->thread.join();
    const bool wanted = job == m_current;
    if (wanted) {
        m_envelope = std::move(job->result);
        m_current = nullptr;
    }
    m_jobs.remove_if([job](const SJob& each) { return &each == job; });
    if (wanted) {
        emit Ready();
    }
}
