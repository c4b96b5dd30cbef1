#pragma once
// The installation's worker: copies the suite from the installation source (the working folder
// when it starts) into the installation folder, seeds the playlist and makes the shortcuts. It
// knows no window: it reports through its signals, emitted on its own thread (a window connects
// them queued). When the programs cannot
// be put in place, or the window asks it to stop, it takes back everything this run made.

#include <QString>
#include <QStringList>
#include <QThread>
#include <functional>
#include <vector>

class CSetupThread : public QThread {
    Q_OBJECT
public:
    explicit CSetupThread(const QString& installFolder);

signals:
    // A step begins: the text for the status line.
    void StatusChanged(const QString& text);
    // The last report, unless the worker was asked to stop: the failed steps, and whether the
    // programs were put in place (false: nothing was kept).
    void Done(const QStringList& failures, bool installed);

protected:
    void run() override;

private:
    void SetStatus(const QString& text);
    bool Stopped() const { return isInterruptionRequested(); }

    // False when the installation folder or a program is not in place: nothing else is done.
    bool MakeFolders();
    bool CopyPrograms();
    void CopyEngineLibrary();
    void CopySkinFiles();
    void CopyDemoSong();
    void WritePlaylist();
    void CreateShortcuts();

    // Copies source-relative name to destination; a failure is noted as a failed step.
    bool Copy(const QByteArray& name, const QString& destination);
    // Makes the folder and the parents it lacks, readable by all (the users of a system-wide
    // installation run the programs from it).
    bool MakeFolder(const QString& path);
    // Writes bytes to path in place of what is there; a failure is noted as a failed step.
    bool Write(const QString& path, const QByteArray& bytes, mode_t mode);
    void RunDesktopTool(const QString& tool, const QStringList& arguments);
    void Fail(const QString& what);
    // Remembers how to take back what the step just made; Undo runs these, newest first.
    void Made(std::function<void()> undo) { m_undo.push_back(std::move(undo)); }
    void MadeIfNew(const QString& path, bool existed);
    void Undo();

    QString m_installFolder;
    QString m_source;
    QStringList m_failures;
    std::vector<std::function<void()>> m_undo;
};
