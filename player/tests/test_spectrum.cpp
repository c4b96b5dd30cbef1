// The spectrum's parts on the test's own thread: the bar graph's levels and peaks, the surface's
// clipping and its picture as the window takes it, the spectrum handler over the engine library's
// real analyser, the two other handlers, and the feedback module's functions.
#include "playback/EngineLibrary.h"
#include "player/feedback/BarGraph.h"
#include "player/feedback/FeedbackModule.h"
#include "player/feedback/FeedbackSurface.h"
#include "player/feedback/FeedbackWindow.h"
#include "player/feedback/OscilloscopeHandler.h"
#include "player/feedback/SpectrumHandler.h"
#include "player/feedback/VuHandler.h"

#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

constexpr uint32_t White = 0xFFFFFFFF, Bar = 0xFDC689, Peak = 0x212121;

using Values = std::vector<unsigned>;

// A window that counts its wake-ups and keeps the last picture taken, top row first.
struct CTestWindow {
    int wakeUps = 0;
    CFeedbackWindow window{90, 34, [this] { ++wakeUps; }};
    std::vector<uint32_t> taken = std::vector<uint32_t>(90 * 34);

    bool Take() { return window.TakeFrame(taken.data()); }
    uint32_t Shown(int x, int rowFromTop) const { return taken[size_t(rowFromTop) * 90 + x]; }
};

// A block of one or two channels; channel 1 is `first`, channel 2 `second` when given.
struct CBlock {
    std::vector<int8_t> data;
    uint16_t channels, samples;

    CBlock(const std::vector<int8_t>& first, const std::vector<int8_t>& second = {})
        : data(first.size() + second.size()), channels(second.empty() ? 1 : 2),
          samples(static_cast<uint16_t>(first.size())) {
        // Copied into place rather than appended: GCC 12 at -O3 misreads the append as out of
        // bounds.
        std::copy(second.begin(), second.end(),
                  std::copy(first.begin(), first.end(), data.begin()));
    }
    VoxSampleBlock Block() const {
        VoxSampleBlock block{};
        block.channels = channels;
        block.samples = samples;
        block.data = data.data();
        return block;
    }
};

// `count` samples of a sine with `cycles` periods per 64 samples.
std::vector<int8_t> Sine(size_t count, int cycles, double amplitude = 120) {
    std::vector<int8_t> samples(count);
    for (size_t i = 0; i < count; ++i) {
        samples[i] = static_cast<int8_t>(
            std::lround(amplitude * std::sin(2 * std::numbers::pi * cycles * double(i) / 64)));
    }
    return samples;
}

int FakeEnvironment(void* context, const char* name, void** value) {
    if (std::strcmp(name, "CLIENT.FEEDBACK-WINDOW") != 0) {
        return VOX_ERROR_INVALID;
    }
    if (!context) {
        return VOX_ERROR_NOT_FOUND;
    }
    *value = context;
    return 0;
}

const VoxModuleServices FakeServices = {&FakeEnvironment};

} // namespace

Q_DECLARE_METATYPE(Values)

class SpectrumTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QString error;
        QVERIFY2(m_library.Load({VOX_XAUDIO_PATH}, &error), qPrintable(error));
        SetFeedbackModuleLibrary(&m_library);
    }

    void barLevelsAndPeaks_data() {
        QTest::addColumn<Values>("values");
        QTest::addColumn<Values>("levels");
        QTest::addColumn<Values>("peaks");
        // A constant 64 (spectrum byte 128) reaches the bar as 32, its maximum.
        QTest::newRow("constant 32 from rest")
            << Values{32, 32, 32, 32, 32, 32} << Values{16, 24, 28, 30, 31, 31}
            << Values{16, 24, 28, 30, 31, 31};
        QTest::newRow("above the maximum counts as the maximum")
            << Values{127, 1000} << Values{16, 24} << Values{16, 24};
        // Silence after a peak of 31: the level halves; the peak holds four blocks, falls by 1
        // for four, by 2 for four, by 3, and drops to 0 once it is not above the fall counter.
        QTest::newRow("silence after a peak")
            << Values{32, 32, 32, 32, 32, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}
            << Values{16, 24, 28, 30, 31, 15, 7, 3, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}
            << Values{16, 24, 28, 30, 31, 31, 31, 31, 31, 30,
                      29, 28, 27, 25, 23, 21, 19, 16, 13, 0};
        QTest::newRow("a level that comes back takes the peak again")
            << Values{20, 0, 0, 30} << Values{10, 5, 2, 16} << Values{10, 10, 10, 16};
    }
    void barLevelsAndPeaks() {
        QFETCH(Values, values);
        CBar bar{.width = 4, .maximum = 32};
        Values levels, peaks;
        for (unsigned value : values) {
            bar.Update(value);
            levels.push_back(bar.level);
            peaks.push_back(bar.peak);
        }
        QTEST(levels, "levels");
        QTEST(peaks, "peaks");
    }

    void fillRectDrawsOnlyClearOfTheEdges_data() {
        QTest::addColumn<unsigned>("x");
        QTest::addColumn<unsigned>("y");
        QTest::addColumn<unsigned>("w");
        QTest::addColumn<unsigned>("h");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("last bar, x + w = 89") << 85u << 0u << 4u << 33u << true;
        QTest::newRow("x + w = 90") << 86u << 0u << 4u << 1u << false;
        QTest::newRow("y + h = 34") << 0u << 33u << 1u << 1u << false;
        QTest::newRow("top row allowed") << 0u << 32u << 1u << 1u << true;
        QTest::newRow("width that would wrap") << 1u << 0u << 0xFFFFFFFFu << 1u << false;
        QTest::newRow("height that would wrap") << 0u << 1u << 1u << 0xFFFFFFFFu << false;
    }
    void fillRectDrawsOnlyClearOfTheEdges() {
        QFETCH(unsigned, x);
        QFETCH(unsigned, y);
        QFETCH(unsigned, w);
        QFETCH(unsigned, h);
        CTestWindow window;
        CFeedbackSurface surface(window.window);
        surface.FillRect(x, y, w, h, Peak);
        QFETCH(bool, drawn);
        unsigned painted = 0;
        for (unsigned row = 0; row < 34; ++row) {
            for (unsigned column = 0; column < 90; ++column) {
                const bool inside = column >= x && column - x < w && row >= y && row - y < h;
                QCOMPARE(surface.Pixel(column, row), drawn && inside ? Peak : White);
                painted += surface.Pixel(column, row) == Peak;
            }
        }
        QCOMPARE(painted, drawn ? w * h : 0u);
    }

    void graphShowsBarsOneToSeventeenBottomUp() {
        CTestWindow window;
        CFeedbackSurface surface(window.window);
        CBarGraph graph(surface, 32, 4, 1, 32);
        for (size_t i = 0; i < 32; ++i) {
            graph.Update(i, 20); // level 10, peak 10
        }
        graph.Update(3, 0); // bar 3: level 5, peak 10 still
        graph.Draw();
        surface.Show();
        QCOMPARE(window.wakeUps, 1);
        QVERIFY(window.Take());
        QVERIFY(!window.Take()); // nothing new since

        // Rows from the top: row 33 is the bottom.
        for (int x = 0; x < 90; ++x) {
            const int bar = x / 5;
            const bool inBar = bar >= 1 && bar <= 17 && x % 5 != 4;
            const int level = bar == 3 ? 5 : 10;
            QCOMPARE(window.Shown(x, 33), inBar ? Bar | 0xFF000000 : White);
            QCOMPARE(window.Shown(x, 33 - (level - 1)), inBar ? Bar | 0xFF000000 : White);
            QCOMPARE(window.Shown(x, 33 - level), inBar && bar != 3 ? Peak | 0xFF000000 : White);
            QCOMPARE(window.Shown(x, 33 - 10), inBar ? Peak | 0xFF000000 : White);
            QCOMPARE(window.Shown(x, 33 - 11), White);
        }
    }

    void windowWakesOncePerTakenFrame() {
        CTestWindow window;
        CFeedbackSurface surface(window.window);
        surface.Show();
        surface.FillRect(0, 0, 1, 1, Peak);
        surface.Show(); // replaces the first picture, no second wake-up
        QCOMPARE(window.wakeUps, 1);
        QVERIFY(window.Take());
        QCOMPARE(window.Shown(0, 33), Peak | 0xFF000000);
        surface.Show();
        QCOMPARE(window.wakeUps, 2);
    }

    void spectrumHandlerFollowsChannelOne() {
        CTestWindow window;
        auto handler = CSpectrumHandler::Create(window.window, m_library);
        QVERIFY(handler);
        // Five periods in 64 samples: analyser band 5, bar 4.
        CBlock sine(Sine(64, 5));
        handler->OnSamples(sine.Block());
        QVERIFY(window.Take());
        const auto levels = [&] {
            std::vector<unsigned> l;
            for (size_t i = 0; i < 31; ++i) {
                l.push_back(handler->Graph().Bar(i).level);
            }
            return l;
        };
        QVERIFY2(levels()[4] >= 12, qPrintable(QString::number(levels()[4])));
        for (size_t i : {0, 1, 10, 20, 30}) {
            QVERIFY(levels()[i] < levels()[4] / 2);
        }
        const std::vector<unsigned> afterSine = levels();

        // The same channel 1 as a stereo block with another channel 2, or with more than 64
        // samples, gives the same bars as the mono block.
        for (CBlock other : {CBlock(Sine(64, 5), Sine(64, 13)), CBlock([] {
                                 auto s = Sine(512, 5);
                                 std::fill(s.begin() + 64, s.end(), int8_t(127));
                                 return s;
                             }())}) {
            CTestWindow again;
            auto fresh = CSpectrumHandler::Create(again.window, m_library);
            fresh->OnSamples(other.Block());
            for (size_t i = 0; i < 31; ++i) {
                QCOMPARE(fresh->Graph().Bar(i).level, afterSine[i]);
            }
        }

        // No samples: still drawn and shown, and the bars fall.
        CBlock empty(std::vector<int8_t>{});
        handler->OnSamples(empty.Block());
        QVERIFY(window.Take());
        QCOMPARE(handler->Graph().Bar(4).level, afterSine[4] / 2);
    }

    void otherHandlersDrawSomethingSensible() {
        CTestWindow window;
        CVuHandler vu(window.window);
        CBlock loud(std::vector<int8_t>(512, 127), std::vector<int8_t>(512, 0));
        vu.OnSamples(loud.Block());
        QCOMPARE(vu.Level(0), 88u);
        QCOMPARE(vu.Level(1), 0u);
        QVERIFY(window.Take());
        QCOMPARE(window.Shown(1, 10), Bar | 0xFF000000);   // channel 1 across the top meter
        QCOMPARE(window.Shown(88, 10), Peak | 0xFF000000); // with its peak at the end
        QCOMPARE(window.Shown(40, 25), White);             // channel 2 silent
        vu.OnSamples(CBlock(std::vector<int8_t>{}).Block());
        QCOMPARE(vu.Level(0), 84u); // falls back gently

        CTestWindow scope;
        COscilloscopeHandler oscilloscope(scope.window);
        CBlock sine(Sine(512, 1, 127));
        oscilloscope.OnSamples(sine.Block());
        QVERIFY(scope.Take());
        // Every drawn column holds the line somewhere; it rises above and falls below the middle.
        int above = 0, below = 0;
        for (int x = 0; x < 88; ++x) {
            int dark = 0;
            for (int row = 0; row < 34; ++row) {
                if (scope.Shown(x, row) == (Peak | 0xFF000000)) {
                    ++dark;
                    above += row < 10;
                    below += row > 24;
                }
            }
            QVERIFY2(dark > 0, qPrintable(QString::number(x)));
        }
        QVERIFY(above > 0 && below > 0);
        oscilloscope.OnSamples(CBlock(std::vector<int8_t>{}).Block());
        QVERIFY(scope.Take());
    }

    void moduleRecordAndFunctions() {
        VoxFeedbackModule module{};
        QCOMPARE(FeedbackModuleEntry(&module), 0);
        QCOMPARE(module.api_version, 0x30800u);
        QVERIFY(module.probe && module.query && module.create && module.destroy && module.event);
        QVERIFY(module.start && module.stop && !module.reserved);
        QCOMPARE(module.start(nullptr), 0);
        QCOMPARE(module.stop(nullptr), 0);

        const struct {
            const char* name;
            int result;
        } probes[] = {{"sample-spectrum", 0},
                      {"sample-spectrum-2", 0},
                      {"sample-vu", 0},
                      {"sample-oscilloscope", 0},
                      {"sample-spectru", -1},
                      {"sample", -1},
                      {"", -1},
                      {"spectrum", -1}};
        for (const auto& p : probes) {
            QCOMPARE(module.probe(p.name), p.result);
        }

        VoxModuleInfo info{};
        QCOMPARE(module.query(&info, VOX_QUERY_MODULE | VOX_QUERY_HANDLER), 0);
        QCOMPARE(QByteArray(info.name), QByteArray("Sample Feedback Module"));
        QCOMPARE(QByteArray(info.description), QByteArray("Version 1.0"));
        QCOMPARE(module.query(&info, VOX_QUERY_HANDLER_COUNT), 0);
        QCOMPARE(info.number, 1);
        const char* handlers[] = {"sample-spectrum", "sample-vu", "sample-oscilloscope"};
        for (int i = 0; i < 3; ++i) {
            info = VoxModuleInfo{};
            info.number = i;
            info.flags = 7;
            QCOMPARE(module.query(&info, VOX_QUERY_HANDLER), 0);
            QCOMPARE(QByteArray(info.name), QByteArray(handlers[i]));
            QCOMPARE(QByteArray(info.description), QByteArray("sample feedback handler"));
            QCOMPARE(info.flags, 0);
        }
        info.number = 3;
        QCOMPARE(module.query(&info, VOX_QUERY_HANDLER), -102);
        QCOMPARE(module.query(&info, 0), 0);

        // Each handler is made on the window the engine hands back, and takes blocks.
        CTestWindow window;
        const CBlock block(Sine(512, 3), Sine(512, 3));
        const VoxSampleBlock sent = block.Block();
        for (const char* name : handlers) {
            void* handler = nullptr;
            QCOMPARE(module.create(&handler, name, nullptr, &window.window, &FakeServices), 0);
            QVERIFY(handler);
            QCOMPARE(module.event(handler, &sent), 0);
            QVERIFY(window.Take());
            QCOMPARE(module.destroy(handler), 0);
        }
        void* handler = &window;
        QCOMPARE(
            module.create(&handler, "sample-spectrum-2", nullptr, &window.window, &FakeServices),
            -1);
        QCOMPARE(handler, nullptr);
        // The lookup's own error when the window was never given.
        QCOMPARE(module.create(&handler, "sample-spectrum", nullptr, nullptr, &FakeServices),
                 VOX_ERROR_NOT_FOUND);
        QCOMPARE(module.event(nullptr, &sent), 0);
        QCOMPARE(module.destroy(nullptr), 0);

        // Without the engine's analyser there is no spectrum handler.
        ForgetFeedbackModuleLibrary(&m_library);
        handler = nullptr;
        QVERIFY(module.create(&handler, "sample-spectrum", nullptr, &window.window,
                              &FakeServices) != 0);
        QCOMPARE(handler, nullptr);
        SetFeedbackModuleLibrary(&m_library);
    }

private:
    CEngineLibrary m_library;
};

QTEST_MAIN(SpectrumTest)
#include "test_spectrum.moc"
