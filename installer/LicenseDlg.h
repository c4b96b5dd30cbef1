#pragma once
// The licence page: the agreement, the installation folder with "변경", and the buttons that
// accept it and start the installation or cancel everything.

#include "widgets/TemplateControls.h"

#include <QDialog>

class CLicenseDlg : public QDialog {
    Q_OBJECT
public:
    enum { IdAgreement = 1000, IdChange = 1001, IdFolder = 1002 };

    explicit CLicenseDlg(QWidget* parent = nullptr);

    static CWindowTemplate Template();
    // The chosen folder with "/voxliro" appended.
    QString InstallFolder() const { return m_installFolder; }
    // What choosing a folder makes of it (the root gives "/voxliro").
    static QString FolderFor(const QString& chosen);

private:
    void OnChange();

    CTemplateControls m_controls;
    QString m_installFolder;
};
