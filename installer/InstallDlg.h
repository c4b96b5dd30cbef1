#pragma once
// The installer's window: the picture, the status line in "설치정보", OK and Cancel. It runs the
// licence page first and then one worker, whose signals it shows through the two functions below.

#include "widgets/TemplateControls.h"

#include <QDialog>
#include <QStringList>
#include <memory>

class CSetupThread;
class QLabel;

class CInstallDlg : public QDialog {
    Q_OBJECT
public:
    enum { IdStatus = 1003, IdPicture = 1004 };

    CInstallDlg();
    ~CInstallDlg() override;

    static CWindowTemplate Template();

    // Runs the licence page; on its OK starts the worker for the folder chosen there, otherwise
    // returns false and nothing is installed.
    bool Start();
    // Starts the worker for this installation folder, with the working folder as source.
    void StartWorker(const QString& installFolder);

    QString Status() const;

    void SetStatus(const QString& text);
    // The worker's last report: the final status, only OK enabled, and the failed steps listed.
    // installed is false when the programs could not be put in place and nothing was kept.
    void SetFinished(const QStringList& failures, bool installed);

protected:
    // Cancel and Escape: the worker stops and takes back what it made, then the window closes.
    void reject() override;

private:
    CTemplateControls m_controls;
    std::unique_ptr<CSetupThread> m_worker;
};
