// The player's model: moving the selection through the playlist and making it current.
#include "player/session/PlayerModel.h"

#include <QColor>
#include <QFont>
#include <QTest>

class PlayerModelTest : public QObject {
    Q_OBJECT
private slots:
    // Indexes refer to a list of three, and -1 means nothing is selected. The ends differ by
    // direction: next from 2 wraps to 0, but previous from 0 stays there.
    void selectionMoves_data() {
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("next");
        QTest::addColumn<int>("after");
        QTest::newRow("next") << 0 << true << 1;
        QTest::newRow("next on the last wraps to the first") << 2 << true << 0;
        QTest::newRow("previous") << 2 << false << 1;
        QTest::newRow("previous on the first stays") << 0 << false << 0;
        QTest::newRow("nothing selected, next takes the first") << -1 << true << 0;
        QTest::newRow("nothing selected, previous keeps nothing") << -1 << false << -1;
    }
    // Tracks are added before Select because an index without an entry is ignored: selecting 2 in
    // an empty model would leave -1.
    void selectionMoves() {
        QFETCH(int, selected);
        QFETCH(bool, next);
        QFETCH(int, after);
        CPlayerModel model;
        for (const char* name : {"a", "b", "c"}) {
            model.AddTrack(name, QByteArray("/music/") + name + ".mp3");
        }
        model.Select(selected);
        next ? model.SelectNext() : model.SelectPrevious();
        QCOMPARE(model.SelectedIndex(), after);
    }

    void selectionBecomesCurrent() {
        CPlayerModel model;
        QVERIFY(!model.MakeSelectionCurrent());
        model.AddTrack("a", "/music/a.mp3");
        model.AddTrack("b", "/music/b.mp3");
        model.Select(5); // no such entry: nothing changes
        QCOMPARE(model.SelectedIndex(), -1);
        QCOMPARE(model.PathOf(5), QByteArray());
        model.Select(1);
        QVERIFY(model.MakeSelectionCurrent());
        QCOMPARE(model.CurrentIndex(), 1);
        QCOMPARE(model.CurrentDisplayName(), QStringLiteral("b"));
        QCOMPARE(model.CurrentPath(), QByteArray("/music/b.mp3"));
        model.Select(0); // selecting another entry leaves the current one
        QCOMPARE(model.CurrentPath(), QByteArray("/music/b.mp3"));
        QVERIFY(model.RemoveSelected()); // deleting an entry before it keeps the current entry
        QCOMPARE(model.CurrentIndex(), 0);
        QCOMPARE(model.PathOf(model.CurrentIndex()), QByteArray("/music/b.mp3"));
    }

    // The current index after a deletion from [a, b, c] while b is current, and the row the
    // list marks as playing (none once the playing entry is gone).
    void removalKeepsTheCurrentEntry_data() {
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("current");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("marked");
        QTest::newRow("an entry before it") << 0 << 0 << QByteArray("b") << 0;
        QTest::newRow("an entry after it") << 2 << 1 << QByteArray("b") << 1;
        QTest::newRow("the current entry: the index names the one that took its place")
            << 1 << 1 << QByteArray("c") << -1;
    }
    void removalKeepsTheCurrentEntry() {
        QFETCH(int, removed);
        QFETCH(int, current);
        QFETCH(QByteArray, path);
        CPlayerModel model;
        for (const char* name : {"a", "b", "c"}) {
            model.AddTrack(name, name);
        }
        model.Select(1);
        QVERIFY(model.MakeSelectionCurrent());
        model.Select(removed);
        QVERIFY(model.RemoveSelected());
        QCOMPARE(model.CurrentIndex(), current);
        QCOMPARE(model.PathOf(model.CurrentIndex()), path);
        QFETCH(int, marked);
        QCOMPARE(model.Playlist().Playing(), marked);
    }

    // The playing entry is drawn dark and bold, the others in the list's grey; the mark goes
    // with its entry when entries change places, and a clear takes it away.
    void thePlayingEntryIsMarked() {
        CPlayerModel model;
        for (const char* name : {"a", "b", "c"}) {
            model.AddTrack(name, name);
        }
        CPlaylistModel& rows = model.Playlist();
        QCOMPARE(rows.Playing(), -1);
        model.Select(1);
        QVERIFY(model.MakeSelectionCurrent());
        QVERIFY(rows.data(rows.index(1), Qt::FontRole).value<QFont>().bold());
        QCOMPARE(rows.data(rows.index(1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
        QVERIFY(!rows.data(rows.index(0), Qt::FontRole).isValid());
        QVERIFY(!rows.data(rows.index(0), Qt::ForegroundRole).isValid());
        rows.Exchange(1, 2);
        QCOMPARE(rows.Playing(), 2);
        rows.Exchange(0, 1);
        QCOMPARE(rows.Playing(), 2);
        model.Clear();
        QCOMPARE(rows.Playing(), -1);
    }
};

QTEST_MAIN(PlayerModelTest)
#include "test_playermodel.moc"
