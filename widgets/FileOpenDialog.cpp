/*
 * Takes a choice at once when each selected URL, turned into a path in bytes, names a file that
 * can be read, and leaves every other choice to QFileDialog.
 */
#include "widgets/FileOpenDialog.h"

#include "platform/LocalPath.h"

#include <algorithm>

QList<QByteArray> CFileOpenDialog::ChosenPaths() const {
    QList<QByteArray> paths;
    for (const QUrl& url : selectedUrls()) {
        paths.append(LocalPathOfUrl(url));
    }
    return paths;
}

void CFileOpenDialog::accept() {
    const QList<QByteArray> chosen = ChosenPaths();
    // all_of is true for an empty list, so no selection is ruled out first.
    const bool found = !chosen.isEmpty() &&
                       std::all_of(chosen.begin(), chosen.end(),
                                   [](const QByteArray& path) { return CanReadLocalFile(path); });
    if (found) {
        // Past QFileDialog's own check, which knows paths only as text.
        QDialog::accept(); // NOLINT(bugprone-parent-virtual-call)
    } else {
        QFileDialog::accept();
    }
}
