// The line picked for each play position report: the three branches, the search's limits, the
// unsigned comparisons and the lead subtracted from reports.
#include "player/session/LineFollower.h"

#include <QTest>

using Starts = QVector<uint>;
Q_DECLARE_METATYPE(Starts)

class LineFollowerTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs this with decides() by the _data suffix and runs that slot once per row, so no
    // row depends on the line another one left current.
    void decides_data() {
        QTest::addColumn<Starts>("starts");
        QTest::addColumn<uint>("lead");
        QTest::addColumn<int>("current");
        QTest::addColumn<uint>("report");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("shown"); // -1: the line stays
        const Starts song{20, 50, 100};
        const QString next = QString::fromLatin1(CLineFollower::Next.data());
        // One second of lead: lines are matched against the report minus 10.
        QTest::newRow("61 is 51: the next line") << song << 10u << 0 << 61u << next << 1;
        QTest::newRow("111 is 101: third line by search") << song << 10u << 1 << 111u << "END" << 2;
        QTest::newRow("35 is 25 after a seek back") << song << 10u << 2 << 35u << "SEARCH" << 0;
        QTest::newRow("12 is 2: before every line") << song << 10u << 0 << 12u << "END" << -1;
        QTest::newRow("within the line") << song << 10u << 0 << 40u << "SET" << -1;
        // A report no greater than the lead is not reduced: 10 stays 10 and reaches the third
        // start, where 10 - 10 = 0 would precede every line.
        QTest::newRow("10 is used unchanged") << Starts{1, 5, 10} << 10u << 0 << 10u << "END" << 2;
        QTest::newRow("11 is taken as 1") << Starts{1, 5, 10} << 10u << 1 << 11u << "SEARCH" << 0;
        // 100009 - 10 = 99999 is still below the 100000 that stands in for the last line's next
        // start; one more tenth ends the hold.
        QTest::newRow("last line holds to 99999") << song << 10u << 2 << 100009u << "SET" << -1;
        QTest::newRow("last line past 99999") << song << 10u << 2 << 100010u << "END" << -1;
        // 10009 - 10 = 9999 is the highest position at which the search still accepts the last
        // line.
        QTest::newRow("search finds the last below 10000")
            << song << 10u << 0 << 10009u << "END" << 2;
        QTest::newRow("search misses it at 10000") << song << 10u << 0 << 10010u << "END" << -1;
        QTest::newRow("at the line's own start: again") << song << 10u << 1 << 60u << "SEARCH" << 1;
        // Without lead: a line shows from its own stamp on.
        QTest::newRow("0: at the next start") << song << 0u << 0 << 50u << next << 1;
        QTest::newRow("0: just before it") << song << 0u << 0 << 49u << "SET" << -1;
        QTest::newRow("0: third line by search") << song << 0u << 1 << 100u << "END" << 2;
        QTest::newRow("0: before the first line") << song << 0u << 0 << 19u << "END" << -1;
        QTest::newRow("0: skipping a line")
            << Starts{20, 50, 100, 150} << 0u << 0 << 120u << "SEARCH" << 2;
        // Unsigned: a start read from "-5" lies beyond every position.
        QTest::newRow("negative start")
            << Starts{0, 4294967291u} << 0u << 0 << 99999u << "SET" << -1;
        // decides() still calls MoveTo(0) here, so index 0 must be accepted even with an empty
        // list.
        QTest::newRow("no lines never move") << Starts{} << 0u << 0 << 50u << "SEARCH" << -1;
    }

    void decides() {
        QFETCH(Starts, starts);
        QFETCH(uint, lead);
        QFETCH(int, current);
        QFETCH(uint, report);
        QFETCH(QString, status);
        QFETCH(int, shown);
        CLineFollower follower(std::vector<std::uint32_t>(starts.begin(), starts.end()), lead);
        follower.MoveTo(static_cast<std::size_t>(current));
        const CLineFollower::Decision d = follower.OnPlayPosition(report);
        QCOMPARE(QString::fromLatin1(d.status.data(), qsizetype(d.status.size())), status);
        // show is empty when the line stays; -1 stands for that because 0 is a real line index.
        QCOMPARE(d.show ? int(*d.show) : -1, shown);
    }

    // The numbers a line carries: the last line's neighbours lie beyond every song.
    void movesTo() {
        CLineFollower follower({20, 50, 100});
        follower.MoveTo(1);
        QCOMPARE(follower.Cur(), 50u);
        QCOMPARE(follower.NextStart(), 100u);
        // The second-to-last line gets 0 here, not the 100000 that the last line gets.
        QCOMPARE(follower.Next2Start(), 0u);
        follower.MoveTo(2);
        QCOMPARE(follower.NextStart(), 100000u);
        QCOMPARE(follower.Next2Start(), 100000u);
        QCOMPARE(follower.Index(), std::size_t(2));
    }

    // Before the first line: by the rule lines are matched with, the lead included.
    void beforeTheFirstLine() {
        const CLineFollower plain({20, 50}), led({20, 50}, 5);
        QVERIFY(plain.BeforeFirstLine(19));
        QVERIFY(!plain.BeforeFirstLine(20));
        QVERIFY(led.BeforeFirstLine(24));
        QVERIFY(!led.BeforeFirstLine(25));
        QVERIFY(!CLineFollower().BeforeFirstLine(0));
    }
};

QTEST_GUILESS_MAIN(LineFollowerTest)
#include "test_linefollower.moc"
