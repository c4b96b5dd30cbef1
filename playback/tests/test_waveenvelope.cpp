// The waveform envelope sums up any span of a song from its levels as the samples themselves
// would: the peak of the loudest sample, the mean square of all.
#include "playback/WaveEnvelope.h"

#include <QtTest>

#include <cmath>

class TestWaveEnvelope : public QObject {
    Q_OBJECT

    static constexpr long kRate = 8000;

    // One second of silence, one second of a square wave at 0.5, one of 0.25; and a single
    // sample of 0.9 at 2.5 s.
    static std::vector<float> Steps() {
        std::vector<float> frames(size_t(kRate) * 3 * 2, 0.0f);
        for (long i = kRate; i < 3 * kRate; ++i) {
            const float level = i < 2 * kRate ? 0.5f : 0.25f;
            frames[size_t(i) * 2] = frames[size_t(i) * 2 + 1] = (i % 2 ? level : -level);
        }
        frames[size_t(kRate * 5 / 2) * 2] = 0.9f;
        return frames;
    }

private slots:
    void spansAtEveryZoom_data() {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<double>("peak");
        QTest::addColumn<double>("rms");
        QTest::newRow("silence, one block") << 100.0 << 110.0 << 0.0 << 0.0;
        QTest::newRow("silence, wide") << 0.0 << 990.0 << 0.0 << 0.0;
        QTest::newRow("loud second") << 1000.0 << 2000.0 << 0.5 << 0.5;
        QTest::newRow("inside a block") << 1500.0 << 1500.5 << 0.5 << 0.5;
        QTest::newRow("a point") << 1500.0 << 1500.0 << 0.5 << 0.5;
        QTest::newRow("the lone peak, close") << 2490.0 << 2510.0 << 0.9 << 0.25;
        QTest::newRow("the lone peak, far") << 2000.0 << 3000.0 << 0.9 << 0.25;
        // Half silence, half 0.5: the mean square halves.
        QTest::newRow("edge") << 0.0 << 2000.0 << 0.5 << std::sqrt(0.125);
        QTest::newRow("whole song") << 0.0 << 3000.0 << 0.9 << std::sqrt((0.25 + 0.0625) / 3);
        QTest::newRow("past the end") << 3000.0 << 4000.0 << 0.0 << 0.0;
        QTest::newRow("before the start") << -500.0 << -100.0 << 0.0 << 0.0;
    }

    void spansAtEveryZoom() {
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(double, peak);
        QFETCH(double, rms);
        const CWaveEnvelope envelope(kRate, Steps());
        QCOMPARE(envelope.LengthMs(), 3000);
        const CWaveEnvelope::SLevel level = envelope.Span(from, to);
        QVERIFY2(std::fabs(level.peak - peak) < 1e-3, qPrintable(QString::number(level.peak)));
        // Blocks at the edges of a span count whole: a few percent of the span at most.
        QVERIFY2(std::fabs(std::sqrt(level.meanSquare) - rms) < 0.02,
                 qPrintable(QString::number(std::sqrt(level.meanSquare))));
    }

    void decodesSongs() {
        const std::atomic<bool> go{false};
        const auto tone = CWaveEnvelope::Compute(VOX_ENGINE_TEST_DATA "/tone.mp3", go);
        QVERIFY(tone);
        QCOMPARE(tone->LengthMs(), 2000);
        // A steady tone: as loud at its middle as over the whole song.
        const float middle = tone->Span(900, 1100).meanSquare;
        QVERIFY(middle > 0.01f);
        QVERIFY(std::fabs(tone->Span(0, 2000).meanSquare - middle) < middle * 0.1f);

        const std::atomic<bool> stop{true};
        QVERIFY(!CWaveEnvelope::Compute(VOX_ENGINE_TEST_DATA "/tone.mp3", stop));
        QVERIFY(!CWaveEnvelope::Compute(VOX_ENGINE_TEST_DATA "/make-data.sh", go));
        QVERIFY(!CWaveEnvelope::Compute(VOX_ENGINE_TEST_DATA, go));
    }
};

QTEST_MAIN(TestWaveEnvelope)
#include "test_waveenvelope.moc"
