#pragma once
// One running copy of a program per user: a lock file of the given name in the user's runtime
// folder, held while the process lives. The operating system drops the lock with the process, and
// a lock file left by a process that died is taken over.

#include <QLockFile>
#include <QString>
#include <memory>

class CSingleInstance {
public:
    explicit CSingleInstance(const QString& name);
    ~CSingleInstance();

    // True when this process now holds the lock (or already held it); false when another
    // running process holds it.
    bool Acquire();
    QString LockPath() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};
