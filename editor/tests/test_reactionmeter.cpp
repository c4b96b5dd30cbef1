// "박자 맞추기": the calibration sound has its clicks where the meter expects them, the meter
// offers the median lag of the taps that belong to clicks, and the dialog measures a user through
// a real player.
#include "EditorTestSupport.h"

#include "editor/ReactionDialog.h"
#include "editor/ReactionMeter.h"
#include "playback/WaveEnvelope.h"

#include <QPushButton>
#include <QSpinBox>

class TestReactionMeter : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseTestClock(); }

    void clicksStandWhereTheMeterExpectsThem() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("clicks.mp3"));
        QVERIFY(QFile::copy(QStringLiteral(":/editor/sound/clicks"), path));
        const std::atomic<bool> go{false};
        const auto envelope = CWaveEnvelope::Compute(QFile::encodeName(path).toStdString(), go);
        QVERIFY(envelope);
        QCOMPARE(envelope->LengthMs(), CReactionMeter::kLengthMs);
        // Each click starts within 3 ms of its time, with silence before it.
        for (const qint64 click : CReactionMeter::kClicksMs) {
            QVERIFY2(envelope->Span(double(click - 200), double(click - 3)).peak < 0.02f,
                     qPrintable(QString::number(click)));
            QVERIFY2(envelope->Span(double(click), double(click + 10)).peak > 0.3f,
                     qPrintable(QString::number(click)));
        }
    }

    void offersTheMedianLag_data() {
        QTest::addColumn<QList<qint64>>("lags"); // after each click in turn; absent: no tap
        QTest::addColumn<int>("taps");
        QTest::addColumn<int>("offered"); // -1: nothing offered
        QTest::newRow("steady") << QList<qint64>{180, 180, 180, 180, 180, 180, 180, 180} << 8
                                << 180;
        QTest::newRow("jitter, odd count")
            << QList<qint64>{150, 230, 190, 170, 210, 40, 300} << 7 << 190;
        QTest::newRow("even count rounds to 10 ms")
            << QList<qint64>{100, 110, 120, 133, 140, 150} << 6 << 130;
        QTest::newRow("ahead of the beat") << QList<qint64>{-40, -30, -20, -10, 0} << 5 << -20;
        QTest::newRow("too few") << QList<qint64>{180, 180, 180, 180} << 4 << -1;
    }

    void offersTheMedianLag() {
        QFETCH(QList<qint64>, lags);
        QFETCH(int, taps);
        QFETCH(int, offered);
        CReactionMeter meter;
        for (qsizetype i = 0; i < lags.size(); ++i) {
            meter.Tap(CReactionMeter::kClicksMs[size_t(i)] + lags[i]);
        }
        QCOMPARE(meter.Taps(), taps);
        QCOMPARE(meter.Lag().value_or(-1), offered);
    }

    void tapsThatBelongToNoClickCountForNothing() {
        CReactionMeter meter;
        meter.Tap(100);  // long before the first click
        meter.Tap(7000); // long after the last
        for (const qint64 click : CReactionMeter::kClicksMs) {
            meter.Tap(click + 200);
            meter.Tap(click + 250); // a second tap for the same click
        }
        QCOMPARE(meter.Taps(), 8);
        QCOMPARE(meter.Lag().value_or(-1), 200);
        meter.Reset();
        QCOMPARE(meter.Taps(), 0);
        QVERIFY(!meter.Lag());
    }

    // The dialog on the test clock: taps 170 ms after each click through Space, then "적용".
    void dialogMeasuresAndOffersTheLag() {
        EditorSession editor;
        QVERIFY(editor.Start(SongPath()));
        editor.frame->ShowScreen(CMainFrame::TimingScreen);
        editor.timing->PrepareTiming();
        editor.timing->SetReactionOffset(0);
        bool measured = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<CReactionDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            const auto close = qScopeGuard([dialog] {
                if (dialog->isVisible()) {
                    dialog->reject();
                }
            });
            dialog->StartButton()->click();
            QVERIFY(dialog->TapButton()->isEnabled());
            qint64 now = 0;
            for (const qint64 click : CReactionMeter::kClicksMs) {
                AdvanceClock(long(click + 170 - now));
                now = click + 170;
                QTest::keyClick(dialog->TapButton(), Qt::Key_Space);
            }
            AdvanceClock(long(CReactionMeter::kLengthMs - now));
            QTRY_VERIFY(dialog->StartButton()->isEnabled());
            measured = dialog->Lag() == 170;
            dialog->accept();
        });
        editor.timing->CalibrateReaction();
        QVERIFY(measured);
        QCOMPARE(editor.timing->ReactionOffset(), 170);
        QCOMPARE(editor.timing->findChild<QSpinBox*>()->value(), 170);
        editor.timing->SetReactionOffset(0);
    }
};

QTEST_MAIN(TestReactionMeter)
#include "test_reactionmeter.moc"
