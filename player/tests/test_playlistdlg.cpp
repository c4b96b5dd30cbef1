// The playlist window on its own: pl.dat read at start, the exchange drag, deleting, clearing,
// adding files, the selection that the list shows, and a double-click that plays.
#include "player/PlayerFiles.h"
#include "player/PlayerModel.h"
#include "player/PlaylistDlg.h"
#include "player/tests/NoOperations.h"
#include "widgets/IconButton.h"

#include <QDir>
#include <QFile>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Operations : CNoOperations {
    void HidePlaylist() override { ++hidden; }
    void PlaySelected() override { ++played; }
    int hidden = 0;
    int played = 0;
};

// A playlist window over entries "0".."n-1" (paths /m/0.mp3 ...), in a folder of its own.
struct Playlist {
    explicit Playlist(int n) {
        QDir::setCurrent(folder.path());
        dialog =
            std::make_unique<CPlaylistDlg>(operations, model, CPlayerFiles(folder.path()), nullptr);
        for (int i = 0; i < n; ++i) {
            dialog->AddTrack(QByteArray::number(i), "/m/" + QByteArray::number(i) + ".mp3");
        }
    }
    QStringList Names() const {
        QStringList names;
        for (int i = 0; i < model.EntryCount(); ++i) {
            names << model.DisplayNameOf(i);
            // A name never parts from its path.
            if (model.PathOf(i) != "/m/" + model.DisplayNameOf(i).toUtf8() + ".mp3") {
                names << "(mismatched path)";
            }
        }
        return names;
    }
    int ShownSelection() const {
        const QModelIndexList rows = dialog->List()->selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.first().row() : -1;
    }
    QTemporaryDir folder;
    Operations operations;
    CPlayerModel model;
    std::unique_ptr<CPlaylistDlg> dialog;
};

} // namespace

class PlaylistDlgTest : public QObject {
    Q_OBJECT
private slots:
    // The player's bitmaps, which the main window registers in the program.
    void initTestCase() { Q_INIT_RESOURCE(player); }

    // The demo list of the installer loads as one selected entry; the list shows it in grey
    // with its picture, in the white box of the background.
    void loadsPlDatAtStart() {
        QTemporaryDir folder;
        QDir::setCurrent(folder.path());
        QFile file(folder.filePath("pl.dat"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<name>demo</name>\r\n<path>/opt/voxliro/demo.mp3</path>\r\n");
        file.close();
        Operations operations;
        CPlayerModel model;
        CPlaylistDlg dialog(operations, model, CPlayerFiles(folder.path()), nullptr);
        QCOMPARE(dialog.PlaylistPath(), folder.filePath("pl.dat"));
        QCOMPARE(model.EntryCount(), 1);
        QCOMPARE(model.DisplayNameOf(0), QStringLiteral("demo"));
        QCOMPARE(model.PathOf(0), QByteArray("/opt/voxliro/demo.mp3"));
        QCOMPARE(model.SelectedIndex(), 0);
        QCOMPARE(dialog.size(), QSize(341, 383));
        QCOMPARE(dialog.List()->geometry(), QRect(7, 22, 327, 326));
        QCOMPARE(dialog.List()->palette().color(QPalette::Text), QColor(0x80, 0x80, 0x80));
        QVERIFY(!model.Playlist().data(model.Playlist().index(0), Qt::DecorationRole).isNull());
        const struct {
            int id;
            QRect place;
        } buttons[] = {{1071, {327, 3, 10, 9}},
                       {1107, {7, 355, 18, 18}},
                       {1108, {27, 355, 18, 18}},
                       {1109, {47, 355, 18, 18}}};
        for (const auto& b : buttons) {
            auto* button = dialog.findChild<CIconButton*>(QString::number(b.id));
            QVERIFY2(button, qPrintable(QString::number(b.id)));
            QCOMPARE(button->geometry(), b.place);
        }
        dialog.CloseButton()->click();
        QCOMPARE(operations.hidden, 1);
    }

    // At most one exchange shows while dragging: 2 over 5 exchanges the two, back over 2 restores
    // the order; the exchange shown at release is kept.
    void dragExchanges() {
        Playlist p(8);
        p.dialog->BeginDrag(2);
        p.dialog->DragOver(5);
        QCOMPARE(p.Names(), QStringList({"0", "1", "5", "3", "4", "2", "6", "7"}));
        QCOMPARE(p.ShownSelection(), 5);
        p.dialog->DragOver(6);
        QCOMPARE(p.Names(), QStringList({"0", "1", "6", "3", "4", "5", "2", "7"}));
        p.dialog->DragOver(2);
        QCOMPARE(p.Names(), QStringList({"0", "1", "2", "3", "4", "5", "6", "7"}));
        p.dialog->DragOver(99); // below the last row: nothing changes
        p.dialog->DragOver(0);
        p.dialog->EndDrag();
        QCOMPARE(p.Names(), QStringList({"2", "1", "0", "3", "4", "5", "6", "7"}));
        QCOMPARE(p.model.SelectedIndex(), 0);
        QVERIFY(!p.dialog->IsDraggingEntry());
    }

    // The same drag with the mouse on the list.
    void dragWithTheMouse() {
        Playlist p(6);
        p.dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(p.dialog.get()));
        QListView* list = p.dialog->List();
        QWidget* viewport = list->viewport();
        const QPoint from = list->visualRect(p.model.Playlist().index(1)).center();
        const QPoint to = list->visualRect(p.model.Playlist().index(4)).center();
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        QVERIFY(p.dialog->IsDraggingEntry());
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
        QCOMPARE(p.Names(), QStringList({"0", "4", "2", "3", "1", "5"}));
        QCOMPARE(p.model.SelectedIndex(), 4);
    }

    void deleteAndClear_data() {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("selectedAfter");
        QTest::newRow("the last of three selects the new last") << 2 << QStringList{"0", "1"} << 1;
        QTest::newRow("the first selects the one that took its place")
            << 0 << QStringList{"1", "2"} << 0;
        QTest::newRow("nothing selected: nothing happens")
            << -1 << QStringList{"0", "1", "2"} << -1;
    }
    void deleteAndClear() {
        QFETCH(int, selected);
        QFETCH(QStringList, after);
        QFETCH(int, selectedAfter);
        Playlist p(3);
        if (selected >= 0) {
            p.dialog->Select(2);
            QVERIFY(p.dialog->MakeSelectionCurrent());
            p.dialog->Select(selected);
        }
        QTest::keyClick(p.dialog->List(), Qt::Key_Delete);
        QCOMPARE(p.Names(), after);
        QCOMPARE(p.model.SelectedIndex(), selectedAfter);
        QCOMPARE(p.ShownSelection(), selectedAfter);
        // The current index is not adjusted.
        QCOMPARE(p.model.CurrentIndex(), selected >= 0 ? 2 : -1);
        // The button clears everything, the selection and the current entry too.
        p.dialog->findChild<CIconButton*>("1109")->click();
        QCOMPARE(p.model.EntryCount(), 0);
        QCOMPARE(p.model.SelectedIndex(), -1);
        QCOMPARE(p.model.CurrentIndex(), -1);
    }

    // Selection moves show in the list; a selection the user makes reaches the model.
    void selectionFollowsBothWays() {
        Playlist p(3);
        QCOMPARE(p.model.SelectedIndex(), -1);
        p.dialog->SelectPrevious();
        QCOMPARE(p.ShownSelection(), -1);
        p.dialog->SelectNext();
        QCOMPARE(p.ShownSelection(), 0);
        p.dialog->SelectPrevious();
        QCOMPARE(p.ShownSelection(), 0);
        p.dialog->Select(2);
        p.dialog->SelectNext();
        QCOMPARE(p.ShownSelection(), 0);
        p.dialog->List()->selectionModel()->select(p.model.Playlist().index(1),
                                                   QItemSelectionModel::ClearAndSelect);
        QCOMPARE(p.model.SelectedIndex(), 1);
        // Nothing selected in the list: the model keeps the last selection.
        p.dialog->List()->selectionModel()->clearSelection();
        QCOMPARE(p.model.SelectedIndex(), 1);
        QVERIFY(p.dialog->MakeSelectionCurrent());
        QCOMPARE(p.model.CurrentPath(), QByteArray("/m/1.mp3"));
        p.dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(p.dialog.get()));
        const QRect row = p.dialog->List()->visualRect(p.model.Playlist().index(2));
        QTest::mouseClick(p.dialog->List()->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(p.dialog->List()->viewport(), Qt::LeftButton, {}, row.center());
        QCOMPARE(p.operations.played, 1);
        QCOMPARE(p.model.SelectedIndex(), 2);
    }

    // Files of other kinds are skipped; each one taken is named by its file name, and the first
    // taken is selected.
    void addsMpegAudioFiles() {
        Playlist p(1);
        const int first = p.dialog
                              ->AddFiles({"/x/a.wav", "/x/B.MP3", "/x/c.txt", "/x/d.mp2",
                                          "/x/e.mp1", "/x/f.mpg", "/x/g.mp4"})
                              .first;
        QCOMPARE(first, 1);
        QCOMPARE(p.model.SelectedIndex(), 1);
        QCOMPARE(p.model.EntryCount(), 5);
        QCOMPARE(p.model.DisplayNameOf(1), QStringLiteral("B.MP3"));
        QCOMPARE(p.model.PathOf(4), QByteArray("/x/f.mpg"));
        QCOMPARE(p.dialog->AddFiles({"/x/a.wav"}).first, -1);
        QCOMPARE(p.model.SelectedIndex(), 1);
    }

    // At exit the list goes to pl.dat; one emptied by a bad line is first kept as pl.dat.bak.
    void savesAndKeepsAListItCouldNotRead() {
        QTemporaryDir folder;
        QDir::setCurrent(folder.path());
        const QByteArray bad = "<name>a</name>\r\n<path>/a.mp3</path>\r\nbroken\r\n";
        QFile file(folder.filePath("pl.dat"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bad);
        file.close();
        Operations operations;
        CPlayerModel model;
        CPlaylistDlg dialog(operations, model, CPlayerFiles(folder.path()), nullptr);
        QCOMPARE(model.EntryCount(), 0);
        dialog.AddTrack("n", "/n.mp3");
        QVERIFY(dialog.SavePlaylist().Ok());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("<name>n</name>\r\n<path>/n.mp3</path>\r\n"));
        QFile kept(folder.filePath("pl.dat.bak"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), bad);
    }

    // What was read is written back byte for byte, CP949 names too. Beside an installation the
    // user may not write, the list is read from it until the user's own list is written, in
    // their data folder.
    void writesBackWhatItReadWhereTheUserMayWrite() {
        QTemporaryDir folder, user;
        const QByteArray list =
            "<name>\xb3\xeb\xb7\xa1</name>\r\n<path>/m/\xb3\xeb\xb7\xa1.mp3</path>\r\n";
        const auto read = [](const QString& path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
        };
        {
            QFile file(folder.filePath("pl.dat"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(list);
        }
        const QString own = user.filePath("voxliro/pl.dat");
        const CPlayerFiles files(folder.path(), user.filePath("voxliro"), false);
        Operations operations;
        for (int run = 0; run < 2; ++run) {
            CPlayerModel model;
            CPlaylistDlg dialog(operations, model, files, nullptr);
            QCOMPARE(model.EntryCount(), run + 1);
            QCOMPARE(model.PathOf(0), QByteArray("/m/\xb3\xeb\xb7\xa1.mp3"));
            dialog.AddTrack("n", "/n.mp3");
            QVERIFY(dialog.SavePlaylist().Ok());
        }
        QCOMPARE(read(own),
                 list + QByteArray("<name>n</name>\r\n<path>/n.mp3</path>\r\n").repeated(2));
        QCOMPARE(read(folder.filePath("pl.dat")), list);
    }
};

QTEST_MAIN(PlaylistDlgTest)
#include "test_playlistdlg.moc"
