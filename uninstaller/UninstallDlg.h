#pragma once
// The uninstaller's only window. It waits for nothing: once shown it closes the suite's running
// programs, runs the stage that fits the folder it runs in, and closes.

#include "widgets/TemplateControls.h"

#include <QDialog>

class CUninstallDlg : public QDialog {
    Q_OBJECT
public:
    CUninstallDlg();

    static CWindowTemplate Template();

    // The whole run; ends by closing the window.
    void Run();

private:
    void AskAndStartSecondStage(const QString& installFolder, const QString& stage);
    void RemoveAndReport(const QString& stage);

    CTemplateControls m_controls;
};
