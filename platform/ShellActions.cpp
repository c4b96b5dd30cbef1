#include "platform/ShellActions.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

bool CShellActions::OpenPage(const QUrl& address) {
    return address.isValid() && QDesktopServices::openUrl(address);
}

// QProcess takes its arguments as text and makes bytes of them with the locale's codec, which
// cannot give back a name that is not UTF-8: the program is started here from the bytes.
bool CShellActions::StartProgram(const QByteArray& program, const QList<QByteArray>& arguments,
                                 const QByteArray& folder) {
    // Everything the child needs is made before the fork: after it, only calls that are safe in
    // a copy of a threaded process.
    QByteArray file = program;
    if (!program.contains('/')) {
        file = QFile::encodeName(QStandardPaths::findExecutable(QFile::decodeName(program)));
        if (file.isEmpty()) {
            return false;
        }
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.constData()));
    for (const QByteArray& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.constData()));
    }
    argv.push_back(nullptr);

    // The program's start is reported through a pipe that its exec closes; a failure writes errno.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        return false;
    }
    const pid_t middle = ::fork();
    if (middle == 0) {
        ::close(report[0]);
        // A second fork leaves the program to init, so that it never waits as our zombie.
        const pid_t child = ::fork();
        if (child == 0) {
            ::setsid();
            // The player may ignore it (Qt does once it has run a child), and that survives exec.
            ::signal(SIGPIPE, SIG_DFL);
            if (::chdir(folder.constData()) == 0) {
                ::execv(file.constData(), argv.data());
            }
        }
        if (child > 0) {
            ::_exit(0);
        }
        const int error = errno; // of the fork, the folder or the exec
        [[maybe_unused]] const ssize_t written = ::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    if (middle < 0) {
        ::close(report[0]);
        return false;
    }
    while (::waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got = 0;
    while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    return got == 0;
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
