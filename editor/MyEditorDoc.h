#pragma once
// The editor's document holds nothing: all lyrics work lives in the screens. Opening a file as the
// document only checks that the file named on the command line can be opened for reading.

#include <QObject>
#include <QString>

class CMyEditorDoc : public QObject {
    Q_OBJECT
public:
    bool OnNewDocument() { return true; }
    // Opens the file for reading and closes it again without reading anything.
    bool OnOpenDocument(const QString& path);
};
