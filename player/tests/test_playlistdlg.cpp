// The playlist window over a session without an engine: the list it shows, the exchange drag,
// deleting and clearing, and the selection shown both ways.
#include "player/session/PlayerSession.h"
#include "player/tests/NoOperations.h"
#include "player/windows/PlaylistDlg.h"
#include "widgets/IconButton.h"

#include <QDir>
#include <QFile>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Operations : CNoOperations {
    void HidePlaylist() override { ++hidden; }
    int hidden = 0;
};

// A playlist window over entries "0".."n-1" (paths /m/0.mp3 ...), in a folder of its own.
struct Playlist {
    explicit Playlist(int n) {
        QDir::setCurrent(folder.path());
        session = std::make_unique<CPlayerSession>(CPlayerFiles(folder.path()));
        dialog = std::make_unique<CPlaylistDlg>(operations, *session, nullptr);
        for (int i = 0; i < n; ++i) {
            session->AddTrack(QByteArray::number(i), "/m/" + QByteArray::number(i) + ".mp3");
        }
    }
    const CPlayerModel& Model() const { return session->Model(); }
    QStringList Names() const {
        const CPlayerModel& model = Model();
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
    std::unique_ptr<CPlayerSession> session;
    std::unique_ptr<CPlaylistDlg> dialog;
};

} // namespace

class PlaylistDlgTest : public QObject {
    Q_OBJECT
private slots:
    // The player's bitmaps, which the main window registers in the program.
    void initTestCase() { Q_INIT_RESOURCE(player); }

    // The demo list of the installer, read by the session, shows as one selected entry in grey
    // with its picture, in the white box of the background.
    void showsTheListReadAtStart() {
        QTemporaryDir folder;
        QDir::setCurrent(folder.path());
        QFile file(folder.filePath("pl.dat"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<name>demo</name>\r\n<path>/opt/voxliro/demo.mp3</path>\r\n");
        file.close();
        Operations operations;
        CPlayerSession session{CPlayerFiles(folder.path())};
        session.LoadFiles();
        CPlaylistDlg dialog(operations, session, nullptr);
        QCOMPARE(dialog.List()->model()->rowCount(), 1);
        QCOMPARE(dialog.List()->model()->index(0, 0).data().toString(), QStringLiteral("demo"));
        QCOMPARE(dialog.List()->selectionModel()->selectedRows().value(0).row(), 0);
        QCOMPARE(dialog.size(), QSize(341, 383));
        QCOMPARE(dialog.List()->geometry(), QRect(7, 22, 327, 326));
        QCOMPARE(dialog.List()->palette().color(QPalette::Text), QColor(0x80, 0x80, 0x80));
        QVERIFY(!dialog.List()->model()->index(0, 0).data(Qt::DecorationRole).isNull());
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
        QCOMPARE(p.Model().SelectedIndex(), 0);
        QVERIFY(!p.dialog->IsDraggingEntry());
    }

    // The same drag with the mouse on the list.
    void dragWithTheMouse() {
        Playlist p(6);
        p.dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(p.dialog.get()));
        QListView* list = p.dialog->List();
        QWidget* viewport = list->viewport();
        const QPoint from = list->visualRect(p.session->PlaylistRows().index(1)).center();
        const QPoint to = list->visualRect(p.session->PlaylistRows().index(4)).center();
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        QVERIFY(p.dialog->IsDraggingEntry());
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
        QCOMPARE(p.Names(), QStringList({"0", "4", "2", "3", "1", "5"}));
        QCOMPARE(p.Model().SelectedIndex(), 4);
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
            p.session->Select(selected);
        }
        QTest::keyClick(p.dialog->List(), Qt::Key_Delete);
        QCOMPARE(p.Names(), after);
        QCOMPARE(p.Model().SelectedIndex(), selectedAfter);
        QCOMPARE(p.ShownSelection(), selectedAfter);
        // The button clears everything, the selection and the current entry too.
        p.dialog->findChild<CIconButton*>("1109")->click();
        QCOMPARE(p.Model().EntryCount(), 0);
        QCOMPARE(p.Model().SelectedIndex(), -1);
        QCOMPARE(p.Model().CurrentIndex(), -1);
    }

    // The session's selection shows in the list; a selection the user makes reaches the session,
    // and one the list loses leaves the session's as it was.
    void selectionFollowsBothWays() {
        Playlist p(3);
        QCOMPARE(p.ShownSelection(), -1);
        p.session->Select(2);
        QCOMPARE(p.ShownSelection(), 2);
        p.dialog->List()->selectionModel()->select(p.session->PlaylistRows().index(1),
                                                   QItemSelectionModel::ClearAndSelect);
        QCOMPARE(p.Model().SelectedIndex(), 1);
        p.dialog->List()->selectionModel()->clearSelection();
        QCOMPARE(p.Model().SelectedIndex(), 1);
        p.dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(p.dialog.get()));
        const QRect row = p.dialog->List()->visualRect(p.session->PlaylistRows().index(0));
        QTest::mouseClick(p.dialog->List()->viewport(), Qt::LeftButton, {}, row.center());
        QCOMPARE(p.Model().SelectedIndex(), 0);
        QCOMPARE(p.ShownSelection(), 0);
    }

    // An entry selected while the window is hidden is in view when it shows (the list is laid
    // out only then).
    void selectionMadeHiddenIsInViewWhenShown() {
        Playlist p(200);
        p.session->Select(150);
        p.dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(p.dialog.get()));
        QListView* list = p.dialog->List();
        const QRect row = list->visualRect(p.session->PlaylistRows().index(150));
        QVERIFY(list->viewport()->rect().contains(row));
        QCOMPARE(p.ShownSelection(), 150);
    }
};

QTEST_MAIN(PlaylistDlgTest)
#include "test_playlistdlg.moc"
