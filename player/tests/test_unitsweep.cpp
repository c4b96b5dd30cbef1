// How far a line's sweep has come at a moment: within a unit by its share of the time to the
// next one, untimed units sung with the one before, the last unit ended by the line's end, its
// cap or the next line.
#include "player/session/HeardClock.h"
#include "player/session/UnitSweep.h"

#include <QTest>

using Starts = QVector<qint64>; // -1: a unit without a start
Q_DECLARE_METATYPE(Starts)

class UnitSweepTest : public QObject {
    Q_OBJECT
private slots:
    void sings_data() {
        QTest::addColumn<Starts>("starts");
        QTest::addColumn<qint64>("end");  // -1: none
        QTest::addColumn<qint64>("next"); // -1: the last line
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<double>("units");
        const Starts three{1000, 1500, 2500};
        QTest::newRow("before the first unit")
            << three << qint64(3000) << qint64(-1) << qint64(999) << 0.0;
        QTest::newRow("the first unit starts")
            << three << qint64(3000) << qint64(-1) << qint64(1000) << 0.0;
        QTest::newRow("half the first")
            << three << qint64(3000) << qint64(-1) << qint64(1250) << 0.5;
        QTest::newRow("a tenth into the second")
            << three << qint64(3000) << qint64(-1) << qint64(1600) << 1.1;
        QTest::newRow("the last to its end")
            << three << qint64(3000) << qint64(-1) << qint64(2750) << 2.5;
        QTest::newRow("past the end") << three << qint64(3000) << qint64(-1) << qint64(9000) << 3.0;
        QTest::newRow("no end: capped")
            << three << qint64(-1) << qint64(-1) << qint64(2500 + 750) << 2.5;
        QTest::newRow("the next line ends it")
            << three << qint64(-1) << qint64(2600) << qint64(2550) << 2.5;
        QTest::newRow("an untimed unit goes with the one before")
            << Starts{1000, -1, 2000} << qint64(3000) << qint64(-1) << qint64(1500) << 1.0;
        QTest::newRow("untimed units before the first timed one")
            << Starts{-1, 1000} << qint64(2000) << qint64(-1) << qint64(1500) << 1.0;
        QTest::newRow("a start before the one before")
            << Starts{1000, 500} << qint64(2000) << qint64(-1) << qint64(1500) << 1.5;
    }

    void sings() {
        QFETCH(Starts, starts);
        QFETCH(qint64, end);
        QFETCH(qint64, next);
        QFETCH(qint64, ms);
        QFETCH(double, units);
        lyrics::CSyncLine line{lyrics::CTime::FromMs(1000), "x"};
        for (const qint64 start : starts) {
            line.unitStarts.push_back(start < 0 ? std::nullopt
                                                : std::optional(lyrics::CTime::FromMs(start)));
        }
        if (end >= 0) {
            line.unitsEnd = lyrics::CTime::FromMs(end);
        }
        const CUnitSweep sweep(line, next < 0 ? std::nullopt : std::optional<std::int64_t>(next));
        QVERIFY(sweep.Sweeps());
        QCOMPARE(sweep.SungUnits(ms), units);
        // And back: where the sweep moves, the moment it shows that much.
        if (units > 0 && units < double(starts.size()) && starts[0] >= 0 && ms > starts[0]) {
            QCOMPARE(sweep.MomentOf(units), ms);
        }
    }

    // The heard position between the engine's steps: it runs on at real-time pace from the steps,
    // never behind one and at most MaxAheadMs past the last (a pause), and a step back starts it
    // again there.
    void heardClockRunsBetweenSteps() {
        CHeardClock clock;
        // Steps of 40 ms, looked at every 16 ms: the estimate is the real position.
        for (std::int64_t now = 0; now <= 400; now += 16) {
            QCOMPARE(clock.Estimate(now / 40 * 40, now), now);
        }
        // A pause at 400 ms: the estimate stops 100 ms on and stays.
        QCOMPARE(clock.Estimate(400, 600), 500);
        QCOMPARE(clock.Estimate(400, 900), 500);
        // A seek back: from there at once.
        QCOMPARE(clock.Estimate(100, 916), 100);
        QCOMPARE(clock.Estimate(100, 932), 116);
    }

    void untimedLineDoesNotSweep() {
        QVERIFY(!CUnitSweep(lyrics::CSyncLine{lyrics::CTime::FromMs(1000), "a b"}, std::nullopt)
                     .Sweeps());
    }
};

QTEST_MAIN(UnitSweepTest)
#include "test_unitsweep.moc"
