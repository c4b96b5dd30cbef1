/*
 * Checks the list model behind the timing screen: starts, texts, word timing, undo steps and the
 * two searches by row and by time. Each test builds its own model, so nothing is shared between
 * them. Lines turns plain numbers into rows and Starts turns a model back into numbers, with -1
 * for an untimed row, so that states can be compared as lists. The random tests run the model's
 * searches beside simple row-by-row versions after many changes and ask for equal answers. Their
 * generators have fixed seeds, so a failure comes back on the next run.
 */
#include "editor/TimingListModel.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

namespace {

// The searches as the timing screen describes them, row by row from the top.
int NaiveTimedPartEnd(const CTimingListModel& rows, int limit) {
    // Finds the first timed row above limit whose next row is untimed. With starts 0, 10, -1 and
    // limit 2 the answer is 1; with limit 1 it is -1, because row 1 is timed. Callers keep limit
    // below the row count, so i + 1 is a real row here.
    for (int i = 0; i < limit; ++i) {
        if (rows.IsTimed(i) && !rows.IsTimed(i + 1)) {
            return i;
        }
    }
    return -1;
}

// Gives the row being sung at a time, or -1. Take starts of 0 and 1000 ms and then an untimed row:
// 5 tenths falls in row 0, as 0 <= 5 < 10, and 15 tenths gets row 1, because the untimed row 2
// ends the search. The first row may be untimed and then counts from 0.
int NaiveRowAtTime(const CTimingListModel& rows, qint64 tenths) {
    for (int i = 0; i < rows.Count(); ++i) {
        // The first untimed row after the top ends the search, whatever the time and whatever
        // timed rows follow it.
        if (i > 0 && !rows.IsTimed(i)) {
            return i - 1;
        }
        // An untimed or absent next row gives 0, which no time from 0 up lies below. So the last
        // row is never found when no untimed row follows it.
        const qint64 next = rows.IsTimed(i + 1) ? rows.StartValue(i + 1).Tenths() : 0;
        if (rows.StartValue(i).Tenths() <= tenths && tenths < next) {
            return i;
        }
    }
    return -1;
}

// Starts in milliseconds, so that several fall in one tenth (which the searches go by).
std::optional<lyrics::CTime> RandomStart(QRandomGenerator& random, qint64* rising) {
    // One draw in six is untimed, one is a start anywhere below six seconds, and the other four go
    // on from the caller's running value. A step may be 0, so equal neighbours occur too. The
    // running value changes only in the last case, and the caller carries it from row to row.
    switch (random.bounded(6)) {
    case 0:
        return std::nullopt;
    case 1:
        return lyrics::CTime::FromMs(random.bounded(6000)); // out of order
    default:
        *rising += random.bounded(300);
        return lyrics::CTime::FromMs(*rising);
    }
}

// Rows with these starts in milliseconds (-1 untimed), texts "0", "1", ...
QList<CTimingListModel::Row> Lines(const QList<qint64>& starts) {
    QList<CTimingListModel::Row> rows;
    for (qint64 start : starts) {
        // The text is made before the row is added, so the size is still the index of the new row
        // and the first text is "0".
        rows.append({start < 0 ? std::nullopt : std::optional(lyrics::CTime::FromMs(start)),
                     CStoredText(QString::number(rows.size()))});
    }
    return rows;
}

// The reverse of Lines as far as starts go. IsTimed has to be asked because StartValue gives 0 for
// an untimed row, which would look like a real start at 0.
QList<qint64> Starts(const CTimingListModel& rows) {
    QList<qint64> starts;
    for (int i = 0; i < rows.Count(); ++i) {
        starts.append(rows.IsTimed(i) ? rows.StartValue(i).Ms() : -1);
    }
    return starts;
}

} // namespace

class TestTimingListModel : public QObject {
    Q_OBJECT
private slots:
    // A line's word timing goes with it: its start moved by a shift (and the shift undone) moves
    // its units, a new text keeps the units that stay, and each is one step.
    void wordTimingFollowsTheLine() {
        CTimingListModel rows;
        const auto at = [](qint64 ms) { return std::optional(lyrics::CTime::FromMs(ms)); };
        CTimingListModel::Row line{at(1000), CStoredText(QStringLiteral("작은 꽃잎 하나"))};
        // One start for each of the three words; the first equals the start of the line.
        line.words.starts = {at(1000), at(1500), at(2100)};
        rows.Append({line});
        QVERIFY(rows.HasWords(0));
        // The shift is in milliseconds and moves the line and its words alike: 1000, 1500 and 2100
        // become 1250, 1750 and 2350.
        QVERIFY(rows.ShiftStarts(0, 250));
        QCOMPARE(rows.Words(0).starts,
                 (std::vector<std::optional<lyrics::CTime>>{at(1250), at(1750), at(2350)}));
        // The new text puts a word in second place. That word has no time yet, and the three old
        // words keep theirs, although two of them move one place on.
        rows.SetText(0, QStringLiteral("작은 새 꽃잎 하나"));
        QCOMPARE(rows.Words(0).starts, (std::vector<std::optional<lyrics::CTime>>{
                                           at(1250), std::nullopt, at(1750), at(2350)}));
        // The first undo takes back the text and the second the shift. If either change had made
        // more than one step, the values below would not be reached.
        rows.History().undo();
        rows.History().undo();
        QCOMPARE(rows.Words(0).starts,
                 (std::vector<std::optional<lyrics::CTime>>{at(1000), at(1500), at(2100)}));
        QCOMPARE(rows.Text(0), QStringLiteral("작은 꽃잎 하나"));
    }

    void keepsNumbersAndShowsThemAsText() {
        CTimingListModel rows;
        rows.Append(Lines({0, 1234, -1}));
        rows.SetText(2, QStringLiteral("c"));
        // Drops the step made by SetText, so that the checks start with an empty history.
        rows.History().clear();
        QCOMPARE(rows.Count(), 3);
        QVERIFY(rows.IsTimed(0)); // 0 is a time, unlike no time at all
        // Milliseconds are kept; the list shows tenths, as the block keeps them.
        QCOMPARE(rows.StartValue(1).Ms(), 1234);
        QCOMPARE(rows.StartValue(2).Ms(), 0);
        // A row past the end is answered like an untimed one, with 0 and no failure.
        QCOMPARE(rows.StartValue(7).Ms(), 0);
        QCOMPARE(rows.Text(2), QStringLiteral("c"));
        QCOMPARE(rows.data(rows.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("0"));
        // 1234 ms are 12 whole tenths; the rest is cut off in the display only.
        QCOMPARE(rows.data(rows.index(1, 0), Qt::DisplayRole).toString(), QStringLiteral("12"));
        // An untimed row shows nothing, so it can't be taken for a start at 0.
        QCOMPARE(rows.data(rows.index(2, 0), Qt::DisplayRole).toString(), QString());

        // Only a real change is announced: the document counts announcements as work.
        QSignalSpy changes(&rows, &QAbstractItemModel::dataChanged);
        // The next three calls set what is already there: row 1 has this start, row 0 got the text
        // "0" from Lines, and row 2 is untimed.
        rows.SetStart(1, lyrics::CTime::FromMs(1234));
        rows.SetText(0, QStringLiteral("0"));
        rows.ClearStartsFrom(2);
        QCOMPARE(changes.count(), 0);
        rows.SetText(0, QStringLiteral("a"));
        rows.ClearStartsFrom(1);
        // One signal for the text and one for the cleared starts. Row 2 was untimed before and
        // adds none.
        QCOMPARE(changes.count(), 2);
        QVERIFY(rows.IsTimed(0));
        QVERIFY(!rows.IsTimed(1));
        rows.RemoveAll();
        QCOMPARE(rows.Count(), 0);
    }

    void showsStartsAsMinutesSecondsAndTenths_data() {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("clock");
        QTest::newRow("zero") << qint64(0) << "00:00.0";
        // 123456 ms are 2 minutes and 3.456 seconds; the tenths are cut, not rounded.
        QTest::newRow("123.456 s") << qint64(123456) << "02:03.4";
        // Rounding would turn this into 01:00.0, a minute that has not begun.
        QTest::newRow("just under a minute") << qint64(59999) << "00:59.9";
        // Minutes run on past 59, as there is no field for hours.
        QTest::newRow("past an hour") << qint64(3660000) << "61:00.0";
    }
    void showsStartsAsMinutesSecondsAndTenths() {
        QFETCH(qint64, ms);
        QFETCH(QString, clock);
        CTimingListModel rows;
        // The second row is untimed, to check that its clock cell stays empty.
        rows.Append(Lines({ms, -1}));
        QCOMPARE(rows.data(rows.index(0, CTimingListModel::ClockColumn), Qt::DisplayRole), clock);
        QCOMPARE(rows.data(rows.index(1, CTimingListModel::ClockColumn), Qt::DisplayRole),
                 QString());
    }

    // A nudge never passes a timed neighbour and never goes below 0; an untimed neighbour does not
    // hold it back, and a neighbour already out of order never pushes it the other way.
    void nudgeStopsAtNeighboursAndZero_data() {
        QTest::addColumn<QList<qint64>>("starts");
        QTest::addColumn<int>("row");
        QTest::addColumn<qint64>("by");
        QTest::addColumn<QList<qint64>>("after");
        using L = QList<qint64>;
        QTest::newRow("later") << L{0, 20, 40} << 1 << qint64(1) << L{0, 21, 40};
        QTest::newRow("earlier") << L{0, 20, 40} << 1 << qint64(-10) << L{0, 10, 40};
        // 20 + 10 would be 30, beyond the next start, so the row stops at 25. Equal starts are
        // allowed.
        QTest::newRow("stops at the next start") << L{0, 20, 25} << 1 << qint64(10) << L{0, 25, 25};
        QTest::newRow("stops at the start before")
            << L{4, 10, 40} << 1 << qint64(-10) << L{4, 4, 40};
        QTest::newRow("already at the start before")
            << L{4, 4, 40} << 1 << qint64(-1) << L{4, 4, 40};
        // 3 - 10 would be negative. The first row has no neighbour above, so 0 is its floor.
        QTest::newRow("not below 0") << L{3, 20} << 0 << qint64(-10) << L{0, 20};
        QTest::newRow("untimed next row holds nothing")
            << L{0, 20, -1} << 1 << qint64(100) << L{0, 120, -1};
        QTest::newRow("last row") << L{0, 20} << 1 << qint64(10) << L{0, 30};
        // The next start, 30, lies before this row's 50. Simply taking the smaller of 60 and 30
        // would throw the row back by 20, so a nudge forward has to leave it alone.
        QTest::newRow("neighbour already past it")
            << L{0, 50, 30} << 1 << qint64(10) << L{0, 50, 30};
        QTest::newRow("untimed row does not move") << L{0, -1} << 1 << qint64(10) << L{0, -1};
    }
    void nudgeStopsAtNeighboursAndZero() {
        QFETCH(QList<qint64>, starts);
        QFETCH(int, row);
        QFETCH(qint64, by);
        QFETCH(QList<qint64>, after);
        CTimingListModel rows;
        rows.Append(Lines(starts));
        // The return value tells whether a start moved, so the expected answer follows from the
        // two lists.
        QCOMPARE(rows.NudgeStart(row, by), after != starts);
        QCOMPARE(Starts(rows), after);
        // A nudge that moved nothing leaves no step behind.
        QCOMPARE(rows.History().count(), after != starts ? 1 : 0);
    }

    void shiftMovesTimedRowsKeepingTheirOrder_data() {
        QTest::addColumn<QList<qint64>>("starts");
        QTest::addColumn<int>("first");
        QTest::addColumn<qint64>("by");
        QTest::addColumn<QList<qint64>>("after");
        using L = QList<qint64>;
        QTest::newRow("all later") << L{0, 10, 20, -1} << 0 << qint64(3) << L{3, 13, 23, -1};
        // Each row stops at the floor by itself: 0 and 2 both end at 0, while 20 and 30 still move
        // by the full 3. The distances between rows may shrink, but their order holds.
        QTest::newRow("all earlier, stopping at 0")
            << L{0, 2, 20, 30} << 0 << qint64(-3) << L{0, 0, 17, 27};
        QTest::newRow("from a row on") << L{0, 10, 20, 30} << 2 << qint64(5) << L{0, 10, 25, 35};
        // The floor is the start before the first moved row. 12 - 5 = 7 is raised to 10, and 30 -
        // 5 = 25 is above it and stands.
        QTest::newRow("from a row on, stopping at the row before")
            << L{0, 10, 12, 30} << 2 << qint64(-5) << L{0, 10, 10, 25};
        QTest::newRow("nothing to move") << L{0, -1, -1} << 1 << qint64(5) << L{0, -1, -1};
        // No row can go lower, so this counts as no change: the call returns false and leaves no
        // step.
        QTest::newRow("all at the floor already") << L{0, 0, 0} << 0 << qint64(-5) << L{0, 0, 0};
    }
    void shiftMovesTimedRowsKeepingTheirOrder() {
        QFETCH(QList<qint64>, starts);
        QFETCH(int, first);
        QFETCH(qint64, by);
        QFETCH(QList<qint64>, after);
        CTimingListModel rows;
        rows.Append(Lines(starts));
        QCOMPARE(rows.ShiftStarts(first, by), after != starts);
        QCOMPARE(Starts(rows), after);
        QCOMPARE(rows.History().count(), after != starts ? 1 : 0);
        // One undo gives back every start, also those that stopped at a floor.
        rows.History().undo();
        // Subtracting the shift again would not do: a row moved from 2 to 0 by -3 would come back
        // as 3. Where nothing moved there is no step to undo, and the starts must still match.
        QCOMPARE(Starts(rows), starts);
    }

    // Every change is one step; undoing all of them gives back the lines as loaded, redoing all
    // of them the lines as changed, with the indexes right at each step.
    void everyChangeUndoesAndRedoesAsOneStep() {
        QRandomGenerator random(26);
        for (int round = 0; round < 100; ++round) {
            CTimingListModel rows;
            qint64 rising = 0;
            QList<CTimingListModel::Row> initial;
            // The count is drawn once, when the loop begins. It can be 0, so some rounds start
            // with an empty model and the calls below have to cope with that.
            for (int i = random.bounded(10); i > 0; --i) {
                initial.append({RandomStart(random, &rising), CStoredText(QString::number(i))});
            }
            rows.Append(initial);
            QVERIFY(rows.History().isClean());
            // Entry 0 is the loaded state and entry k the state after k steps. For texts the first
            // row is enough to follow, as SetText is called on that row only.
            QList<QList<qint64>> starts{Starts(rows)};
            QStringList texts{rows.Text(0)};
            for (int step = 0; step < 20; ++step) {
                // The row may be one past the end, which the calls have to accept without a
                // change.
                const int row = random.bounded(rows.Count() + 1);
                const int before = rows.History().count();
                switch (random.bounded(6)) {
                case 0:
                    rows.SetStart(row, RandomStart(random, &rising));
                    break;
                case 1:
                    rows.ClearStartsFrom(row);
                    break;
                case 2:
                    rows.SetText(0, QStringLiteral("t%1").arg(step));
                    break;
                case 3:
                    rows.NudgeStart(row, random.bounded(2001) - 1000);
                    break;
                case 4:
                    rows.ShiftStarts(row, random.bounded(2001) - 1000);
                    break;
                default:
                    // Unlike Append, replacing the lines is the user's own change and goes into
                    // the history as a step.
                    rows.ReplaceAll(Lines({0, -1, qint64(step)}));
                    break;
                }
                // A call that changed nothing leaves no step, so it must not leave a snapshot
                // either, or the two would no longer run in parallel.
                if (rows.History().count() > before) {
                    starts.append(Starts(rows));
                    texts.append(rows.Text(0));
                }
            }
            // At most one snapshot is taken per call, so a call that made two steps would show up
            // here.
            QCOMPARE(rows.History().count(), starts.size() - 1);
            // Compares the searches with the simple ones on the present rows. Called after each
            // undo and redo, it shows whether the indexes followed the rows back and forth.
            const auto sameAsNaive = [&rows] {
                for (int limit = 0; limit < rows.Count(); ++limit) {
                    QCOMPARE(rows.TimedPartEndBefore(limit), NaiveTimedPartEnd(rows, limit));
                }
                for (qint64 tenths = 0; tenths <= 70; ++tenths) {
                    QCOMPARE(rows.RowAtTime(tenths), NaiveRowAtTime(rows, tenths));
                }
            };
            // Walks back one step at a time; undoing step i must give the snapshot before it.
            for (qsizetype i = starts.size() - 1; i > 0; --i) {
                rows.History().undo();
                QCOMPARE(Starts(rows), starts[i - 1]);
                QCOMPARE(rows.Text(0), texts[i - 1]);
                sameAsNaive();
            }
            // With no step left to undo, the model counts as unchanged again, just as after
            // loading.
            QVERIFY(rows.History().isClean());
            for (qsizetype i = 1; i < starts.size(); ++i) {
                rows.History().redo();
                QCOMPARE(Starts(rows), starts[i]);
                sameAsNaive();
            }
        }
    }

    // Loaded lines are not the user's change: the history starts anew.
    void loadingStartsANewHistory() {
        CTimingListModel rows;
        // Counts the loads only; the edits in between must not raise this signal.
        QSignalSpy loaded(&rows, &CTimingListModel::LinesLoaded);
        rows.Append(Lines({0, -1}));
        rows.SetStart(1, lyrics::CTime::FromMs(500));
        QCOMPARE(rows.History().count(), 1);
        // Adding lines also forgets the step made on the lines already there, so that step can no
        // longer be undone.
        rows.Append(Lines({-1}));
        QCOMPARE(rows.History().count(), 0);
        // Row 2 is the line just appended, after the two from the first load. The edit gives
        // RemoveAll a step to clear.
        rows.SetText(2, QStringLiteral("x"));
        rows.RemoveAll();
        QCOMPARE(rows.History().count(), 0);
        // Two appends and one RemoveAll make three; SetStart and SetText add none.
        QCOMPARE(loaded.count(), 3);
    }

    // The indexed searches answer as the row-by-row ones do, through appends, stamps, cleared
    // starts and starts that go backwards.
    void searchesMatchTheRowByRowOnes() {
        QRandomGenerator random(131);
        for (int round = 0; round < 300; ++round) {
            CTimingListModel rows;
            qint64 rising = 0;
            QList<CTimingListModel::Row> initial;
            const int count = random.bounded(12);
            for (int i = 0; i < count; ++i) {
                initial.append({RandomStart(random, &rising), CStoredText(QString::number(i))});
            }
            rows.Append(initial);
            for (int step = 0; step < 40; ++step) {
                // Runs from -1 to the row count, so both ends lie just outside the list and the
                // calls have to bear such rows.
                const int row = random.bounded(rows.Count() + 2) - 1;
                switch (random.bounded(4)) {
                case 0:
                    rows.SetStart(row, RandomStart(random, &rising));
                    break;
                case 1:
                    rows.ClearStartsFrom(row);
                    break;
                case 2:
                    // Appending in the middle of a run makes the indexes grow over rows that may
                    // already be out of order.
                    rows.Append({{RandomStart(random, &rising), CStoredText()}});
                    break;
                default:
                    // Uses the running value as it stands, so rows stamped one after another can
                    // share the same start.
                    rows.SetStart(row, lyrics::CTime::FromMs(rising));
                    break;
                }
                // Checked after each step and not only at the end of a round, so a wrong index is
                // caught at the change that caused it.
                for (int limit = 0; limit < rows.Count(); ++limit) {
                    QCOMPARE(rows.TimedPartEndBefore(limit), NaiveTimedPartEnd(rows, limit));
                }
                // Goes two tenths beyond the running value, so that times after the latest rising
                // start are asked for as well.
                for (qint64 tenths = 0; tenths <= rising / 100 + 2; ++tenths) {
                    QCOMPARE(rows.RowAtTime(tenths), NaiveRowAtTime(rows, tenths));
                }
            }
        }
    }
};

QTEST_MAIN(TestTimingListModel)
#include "test_timinglistmodel.moc"
