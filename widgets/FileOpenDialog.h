#pragma once
// The programs' file-open dialog. Qt's own dialog shows a name that is not UTF-8 with U+FFFD in
// it and would refuse it as a missing file; such a choice is taken when its bytes name a file.

#include <QByteArray>
#include <QFileDialog>
#include <QList>

class CFileOpenDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    // The chosen files as the file system's bytes, in the dialog's order.
    QList<QByteArray> ChosenPaths() const;

    void accept() override;
};
