// The bitmap sliders: geometry by the figures of the two real sliders, range and position rules,
// mouse handling with its posted notifications, and the pressed half of the thumb on screen.
#include "player/windows/PlayerBitmap.h"
#include "player/windows/SeekSlider.h"
#include "player/windows/VolumeSlider.h"

#include <QPainter>
#include <QTest>
#include <vector>

namespace {

// Stands for the main window: collects the slider notifications that reach it.
class NotifyCollector : public QWidget {
public:
    struct Note {
        int id;
        int code;
        int position; // the slider's position when the note was handled
    };
    std::vector<Note> notes;
    CBitmapSlider* slider = nullptr;

protected:
    void customEvent(QEvent* event) override {
        if (event->type() == CSliderNotifyEvent::Type) {
            const auto* note = static_cast<CSliderNotifyEvent*>(event);
            notes.push_back({note->Id(), note->NotifyCode(), slider->Pos()});
        }
    }
};

} // namespace

class SliderTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Q_INIT_RESOURCE(player); }

    void valueOfAPoint_data() {
        QTest::addColumn<bool>("seek");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("value");
        // The seek slider's track runs from x = 7 to x = 320.
        QTest::newRow("seek left edge") << true << 1000 << 0 << 0;
        QTest::newRow("seek track start") << true << 1000 << 7 << 0;
        QTest::newRow("seek one past start") << true << 1000 << 8 << 3;
        QTest::newRow("seek middle") << true << 1000 << 163 << 498;
        QTest::newRow("seek one before end") << true << 1000 << 319 << 996;
        QTest::newRow("seek track end") << true << 1000 << 320 << 1000;
        QTest::newRow("seek right edge") << true << 1000 << 326 << 1000;
        // Volume: 90 pixels, track 7..83.
        QTest::newRow("volume start") << false << 100 << 7 << 0;
        QTest::newRow("volume middle") << false << 100 << 45 << 50;
        QTest::newRow("volume end") << false << 100 << 83 << 100;
    }
    void valueOfAPoint() {
        QFETCH(bool, seek);
        QFETCH(int, maximum);
        QFETCH(int, x);
        QFETCH(int, value);
        QWidget parent;
        CSeekSlider seekSlider;
        CVolumeSlider volumeSlider;
        CBitmapSlider& slider = seek ? static_cast<CBitmapSlider&>(seekSlider) : volumeSlider;
        slider.Create(seek ? QRect(7, 86, 327, 9) : QRect(109, 63, 90, 9), &parent, 101);
        slider.SetRange(0, maximum);
        QCOMPARE(slider.ValueAt(QPoint(x, 4)), value);
    }

    void thumbRectangle_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<QRect>("thumb");
        QTest::newRow("minimum") << 0 << QRect(0, 0, 14, 9);
        QTest::newRow("half") << 500 << QRect(156, 0, 14, 9);
        QTest::newRow("maximum") << 1000 << QRect(313, 0, 14, 9);
    }
    void thumbRectangle() {
        QFETCH(int, position);
        QFETCH(QRect, thumb);
        QWidget parent;
        CSeekSlider slider;
        slider.Create(QRect(7, 86, 327, 9), &parent, 101);
        slider.SetRange(0, 1000);
        slider.SetPos(position);
        QCOMPARE(slider.ThumbRect(), thumb);
        QCOMPARE(slider.Band(), QRect(0, 0, 327, 9));
    }

    void rangeAndPositionRules() {
        QWidget parent;
        CVolumeSlider slider;
        slider.Create(QRect(109, 63, 90, 9), &parent, 104);
        slider.SetPos(40);
        slider.SetRange(10, 10); // empty: ignored
        QCOMPARE(slider.Minimum(), 0);
        QCOMPARE(slider.Maximum(), 100);
        slider.SetRange(50, 60); // the position is not moved into the new range
        QCOMPARE(slider.Pos(), 40);
        const QRect before = slider.ThumbRect();
        slider.SetPos(61);
        slider.SetPos(49);
        QCOMPARE(slider.Pos(), 40);
        QCOMPARE(slider.ThumbRect(), before);
        slider.SetPos(60);
        QCOMPARE(slider.Pos(), 60);
    }

    // Playing positions repaint the slider only when its thumb moves to another pixel.
    void repaintsOnlyAMovedThumb() {
        struct PaintCounter : CSeekSlider {
            int paints = 0;
            void paintEvent(QPaintEvent* event) override {
                ++paints;
                CSeekSlider::paintEvent(event);
            }
        };
        QWidget parent;
        PaintCounter slider;
        slider.Create(QRect(7, 86, 327, 9), &parent, 1045);
        slider.SetRange(0, 3000); // a five-minute song in tenths, about ten to a pixel
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        slider.paints = 0;
        QRect last = slider.ThumbRect();
        int moves = 0;
        for (int tenths = 1; tenths <= 3000; ++tenths) {
            slider.SetPos(tenths);
            QCoreApplication::processEvents(); // the repaint a move asked for
            moves += slider.ThumbRect() != last;
            last = slider.ThumbRect();
        }
        QCOMPARE(slider.paints, moves);
        QVERIFY(moves > 250 && moves < 400);
        QCOMPARE(slider.ThumbRect().right(), 326);
    }

    // A press posts tracking even without a change, a drag past the end posts once, a release
    // always posts; none of them reaches the parent before the event loop runs.
    void mouseNotificationsArePosted() {
        NotifyCollector parent;
        parent.resize(341, 131);
        CSeekSlider slider;
        parent.slider = &slider;
        slider.Create(QRect(7, 86, 327, 9), &parent, 101);
        slider.SetRange(0, 1000);
        parent.show();

        QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(3, 4));
        QVERIFY(slider.IsPressed());
        QVERIFY(parent.notes.empty());
        QCoreApplication::sendPostedEvents();
        QCOMPARE(parent.notes.size(), size_t(1));
        QCOMPARE(parent.notes[0].id, 101);
        QCOMPARE(parent.notes[0].code, int(CSliderNotifyEvent::Tracking));
        QCOMPARE(parent.notes[0].position, 0);

        for (int x : {100, 400, 500, 600}) { // beyond the right end from 400 on
            QMouseEvent move(QEvent::MouseMove, QPointF(x, 4), slider.mapToGlobal(QPointF(x, 4)),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&slider, &move);
        }
        QCoreApplication::sendPostedEvents();
        QCOMPARE(parent.notes.size(), size_t(3));
        QCOMPARE(parent.notes[1].position, 1000); // read when handled, not when posted
        QCOMPARE(parent.notes[2].position, 1000);

        QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(600, 4));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(parent.notes.size(), size_t(4));
        QCOMPARE(parent.notes[3].code, int(CSliderNotifyEvent::Released));
        QVERIFY(!slider.IsPressed());

        // Outside the band and on a disabled slider nothing happens.
        slider.resize(327, 30);
        QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(50, 25));
        slider.resize(327, 9);
        slider.setEnabled(false);
        QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(50, 4));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(parent.notes.size(), size_t(4));
        QCOMPARE(slider.Pos(), 1000);
    }

    // While the button is held the thumb shows the lower half of its bitmap, after release the
    // upper half; the track is under it.
    void pressedHalfOnScreen() {
        QWidget parent;
        parent.resize(341, 131);
        CVolumeSlider slider;
        slider.Create(QRect(109, 63, 90, 9), &parent, 104);
        parent.show();
        const QImage thumb = PlayerBitmap(141, 1.0).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage track = PlayerBitmap(247, 1.0).toImage().convertToFormat(QImage::Format_RGB32);
        const auto thumbShown = [&](int half) {
            const QImage shown = slider.grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QRect place = slider.ThumbRect();
            return shown.copy(place) == thumb.copy(0, half * 9, 14, 9) &&
                   shown.copy(place.right() + 1, 0, 90 - place.right() - 1, 9) ==
                       track.copy(place.right() + 1, 0, 90 - place.right() - 1, 9);
        };
        QVERIFY(thumbShown(0));
        QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(30, 4));
        QVERIFY(thumbShown(1));
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(30, 4));
        QVERIFY(thumbShown(0));
        QVERIFY(thumb.copy(0, 0, 14, 9) != thumb.copy(0, 9, 14, 9));
    }
};

QTEST_MAIN(SliderTest)
#include "test_sliders.moc"
