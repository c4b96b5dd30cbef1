#include "editor/TimingListModel.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

namespace {

// The searches as the timing screen describes them, row by row from the top.
int NaiveTimedPartEnd(const CTimingListModel& rows, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (rows.IsTimed(i) && !rows.IsTimed(i + 1)) {
            return i;
        }
    }
    return -1;
}

int NaiveRowAtTime(const CTimingListModel& rows, qint64 tenths) {
    for (int i = 0; i < rows.Count(); ++i) {
        if (i > 0 && !rows.IsTimed(i)) {
            return i - 1;
        }
        const qint64 next = rows.IsTimed(i + 1) ? rows.StartValue(i + 1) : 0;
        if (rows.StartValue(i) <= tenths && tenths < next) {
            return i;
        }
    }
    return -1;
}

std::optional<qint64> RandomStart(QRandomGenerator& random, qint64* rising) {
    switch (random.bounded(6)) {
    case 0:
        return std::nullopt;
    case 1:
        return random.bounded(60); // out of order
    default:
        *rising += random.bounded(3);
        return *rising;
    }
}

} // namespace

class TestTimingListModel : public QObject {
    Q_OBJECT
private slots:
    void keepsNumbersAndShowsThemAsText() {
        CTimingListModel rows;
        rows.Append({{0, CStoredText(QStringLiteral("a"))},
                     {12, CStoredText(QStringLiteral("b"))},
                     {std::nullopt, CStoredText(QStringLiteral("c"))}});
        QCOMPARE(rows.Count(), 3);
        QVERIFY(rows.IsTimed(0)); // 0 is a time, unlike no time at all
        QCOMPARE(rows.StartValue(1), 12);
        QCOMPARE(rows.StartValue(2), 0);
        QCOMPARE(rows.StartValue(7), 0);
        QCOMPARE(rows.Text(2), QStringLiteral("c"));
        QCOMPARE(rows.data(rows.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("0"));
        QCOMPARE(rows.data(rows.index(1, 0), Qt::DisplayRole).toString(), QStringLiteral("12"));
        QCOMPARE(rows.data(rows.index(2, 0), Qt::DisplayRole).toString(), QString());

        // Only a real change is announced: the document counts announcements as work.
        QSignalSpy changes(&rows, &QAbstractItemModel::dataChanged);
        rows.SetStart(1, 12);
        rows.SetText(0, QStringLiteral("a"));
        rows.ClearStartsFrom(2);
        QCOMPARE(changes.count(), 0);
        rows.SetText(0, QStringLiteral("a2"));
        rows.ClearStartsFrom(1);
        QCOMPARE(changes.count(), 2);
        QVERIFY(rows.IsTimed(0));
        QVERIFY(!rows.IsTimed(1));
        rows.RemoveAll();
        QCOMPARE(rows.Count(), 0);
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
                const int row = random.bounded(rows.Count() + 2) - 1;
                switch (random.bounded(4)) {
                case 0:
                    rows.SetStart(row, RandomStart(random, &rising));
                    break;
                case 1:
                    rows.ClearStartsFrom(row);
                    break;
                case 2:
                    rows.Append({{RandomStart(random, &rising), CStoredText()}});
                    break;
                default:
                    rows.SetStart(row, rising);
                    break;
                }
                for (int limit = 0; limit < rows.Count(); ++limit) {
                    QCOMPARE(rows.TimedPartEndBefore(limit), NaiveTimedPartEnd(rows, limit));
                }
                for (qint64 tenths = 0; tenths <= rising + 2; ++tenths) {
                    QCOMPARE(rows.RowAtTime(tenths), NaiveRowAtTime(rows, tenths));
                }
            }
        }
    }
};

QTEST_MAIN(TestTimingListModel)
#include "test_timinglistmodel.moc"
