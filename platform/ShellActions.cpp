#include "platform/ShellActions.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

bool CShellActions::OpenPage(const QUrl& address) {
    return address.isValid() && QDesktopServices::openUrl(address);
}

bool CShellActions::StartProgram(const QString& program, const QStringList& arguments,
                                 const QString& folder) {
    return QProcess::startDetached(program, arguments, folder);
}

QUrl CShellActions::BundledPage(const QString& resource, const QString& fileName) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    const QString path = folder + '/' + fileName;
    QFile source(resource);
    if (!QDir().mkpath(folder) || !source.open(QIODevice::ReadOnly)) {
        return QUrl();
    }
    const QByteArray page = source.readAll();
    QFile copy(path);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate) || copy.write(page) != page.size()) {
        return QUrl();
    }
    return QUrl::fromLocalFile(path);
}
