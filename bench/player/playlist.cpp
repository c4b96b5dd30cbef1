// Playlist benchmark: the playlist window with its list on screen (offscreen platform unless
// QT_QPA_PLATFORM says otherwise) loads a 10,000-entry pl.dat, takes 1,000 dropped files, deletes
// entries from the middle and saves the list; each step's time includes the list's layout and
// painting of what it shows. Run by hand, never as a test:
//
//   bench_playlist [ROUNDS]     (default 5; the median of the rounds is reported)
#include "player/session/PlayerFiles.h"
#include "player/session/PlayerSession.h"
#include "player/tests/NoOperations.h"
#include "player/windows/PlaylistDlg.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

namespace {

double Milliseconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    // What the user sees: the list laid out and painted.
    QApplication::processEvents();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

} // namespace

int main(int argc, char** argv) {
    Q_INIT_RESOURCE(player);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    QByteArray list;
    for (int i = 0; i < 10000; ++i) {
        const QByteArray n = QByteArray::number(i);
        list += "<name>노래 " + n + ".mp3</name>\r\n<path>/home/user/음악/앨범 " +
                QByteArray::number(i / 12) + "/노래 " + n + ".mp3</path>\r\n";
    }
    QList<QByteArray> dropped;
    for (int i = 0; i < 1000; ++i) {
        dropped << "/home/user/받은 파일/곡 " + QByteArray::number(i) + ".mp3";
    }

    std::map<const char*, std::vector<double>> times;
    for (int round = 0; round < rounds; ++round) {
        QFile file(folder.filePath("pl.dat"));
        if (!file.open(QIODevice::WriteOnly) || file.write(list) != list.size()) {
            std::fprintf(stderr, "cannot write pl.dat\n");
            return 1;
        }
        file.close();
        CNoOperations operations;
        CPlayerSession session{CPlayerFiles(folder.path())};
        std::unique_ptr<CPlaylistDlg> dialog;
        times["load 10,000 entries"].push_back(Milliseconds([&] {
            session.LoadFiles();
            dialog = std::make_unique<CPlaylistDlg>(operations, session, nullptr);
            dialog->show();
        }));
        times["add 1,000 dropped files"].push_back(
            Milliseconds([&] { session.AddFiles(dropped); }));
        times["delete 100 from the middle"].push_back(Milliseconds([&] {
            for (int i = 0; i < 100; ++i) {
                session.Select(session.Model().EntryCount() / 2);
                session.RemoveSelected();
            }
        }));
        times["save 10,900 entries"].push_back(Milliseconds([&] { session.SavePlaylist(); }));
        if (session.Model().EntryCount() != 10900) {
            std::fprintf(stderr, "unexpected count %d\n", session.Model().EntryCount());
            return 1;
        }
    }
    std::printf("playlist, median of %d rounds (ms)\n", rounds);
    for (auto& [step, values] : times) {
        std::sort(values.begin(), values.end());
        std::printf("  %-28s %8.2f\n", step, values[values.size() / 2]);
    }
    return 0;
}
