#pragma once
// The installation's worker: copies the suite from the installation source (the working folder
// when it starts) into the installation folder, seeds the playlist and makes the shortcuts. It
// reaches the window only through queued calls of the window's slots.

#include <QString>
#include <QStringList>
#include <QThread>

class CInstallDlg;

class CSetupThread : public QThread {
    Q_OBJECT
public:
    CSetupThread(CInstallDlg* dialog, const QString& installFolder);

protected:
    void run() override;

private:
    void SetStatus(const QString& text);
    bool Stopped() const { return isInterruptionRequested(); }

    void MakeFolders();
    void CopyPrograms();
    void CopyEngineLibrary();
    void CopySkinFiles();
    void CopyDemoSong();
    void WritePlaylist();
    void CreateShortcuts();

    // Copies source-relative name to destination; a failure is noted as a failed step.
    void Copy(const QByteArray& name, const QString& destination);
    void MakeFolder(const QString& path);
    void Fail(const QString& what);

    CInstallDlg* m_dialog;
    QString m_installFolder;
    QString m_source;
    QStringList m_failures;
};
