// Placement, frames, icons and hover rules of the flat icon button.

#include "widgets/IconButton.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A plain pixmap icon has one size only, so it is drawn at exactly w x h, and its pixels keep the
// exact colour FindColour searches for.
QIcon Solid(const QColor& colour, int w, int h) {
    QPixmap pixmap(w, h);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

// The bounding box of the pixels of one colour.
QRect FindColour(const QImage& image, QRgb colour) {
    // Starts as a null rectangle, and uniting that with a pixel's rectangle gives just the
    // pixel's. With no match it is returned still null, so a comparison with QRect() means the
    // colour is absent.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The match is exact, alpha included: a pixel blended with its surroundings is not
            // counted.
            if (image.pixel(x, y) == colour) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

// A parent that paints itself in one colour.
class Backdrop : public QWidget {
public:
    // Changing this repaints nothing by itself; the owner calls update() or has the widget
    // rendered again.
    QColor colour = Qt::white;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour); }
};

// A pointer move as the window system delivers it to the widget under the pointer.
void Move(QWidget* widget, QPoint at, Qt::MouseButtons held = Qt::NoButton) {
    // A move is caused by no button, so the changed button is NoButton, and those held during it
    // go in the separate state argument. Sending the event directly makes the result readable as
    // soon as Move returns, wherever the real pointer is.
    QMouseEvent move(QEvent::MouseMove, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::NoButton,
                     held, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// qRgb gives full alpha, so these values equal what QImage::pixel returns for opaque pixels.
const QRgb Red = qRgb(255, 0, 0);
const QRgb Blue = qRgb(0, 0, 255);
const QRgb Green = qRgb(0, 255, 0);

// A PNG picture of one colour at path (no suffix, as the programs' resources are named).
bool PutPicture(const QString& path, QSize size, QRgb colour) {
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(colour);
    // The format has to be named because the path has no suffix to tell it from.
    return picture.save(path, "PNG");
}

} // namespace

// Each test function, and each data row, gets a new window from init and loses it in cleanup, so
// hover, press and icon state never carry over. Hover is driven by synthetic events, and looks are
// judged by the pixels of a grab.
class TestIconButton : public QObject {
    Q_OBJECT
private:
    // Owns the button and the other widget as their parent.
    QWidget* m_window = nullptr;
    CIconButton* m_button = nullptr;
    QWidget* m_other = nullptr;

private slots:
    void init() {
        m_window = new QWidget;
        m_window->resize(300, 200);
        m_button = new CIconButton(m_window);
        // The expected places and corner pixels in the tests below rest on this 80 x 60 size.
        m_button->setGeometry(10, 10, 80, 60);
        m_other = new QWidget(m_window);
        m_other->setGeometry(150, 10, 80, 60);
        m_window->show();
        QApplication::setActiveWindow(m_window);
        // The button lights only in an active application, and focus changes reach it only in an
        // active window, so the tests must not start before activation.
        QVERIFY(QTest::qWaitForWindowActive(m_window));
    }
    void cleanup() { delete m_window; }

    void placesIconAndCaption_data() {
        QTest::addColumn<int>("align");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<QPoint>("icon");
        QTest::addColumn<QRect>("captionRect");
        // Centred, the icon lies at (80 - 20) / 2 = 30 and (60 - 16) / 2 = 22. With a caption it
        // moves to 3 pixels from the left or top edge. A caption on the right starts where the
        // icon ends, 3 + 20 = 23, leaving 57; one below starts at the icon's height, 16, without
        // the margin, leaving 44. Pressing shifts the icon by one pixel both ways but not the
        // caption's rectangle.
        const QRect whole(0, 0, 80, 60);
        // 80 x 60 button, 20 x 16 icon.
        QTest::newRow("left, caption")
            << 0 << "text" << false << QPoint(3, 22) << QRect(23, 0, 57, 60);
        QTest::newRow("left, no caption") << 0 << "" << false << QPoint(30, 22) << whole;
        QTest::newRow("left, no caption, pressed") << 0 << "" << true << QPoint(31, 23) << whole;
        QTest::newRow("above, caption")
            << 1 << "text" << false << QPoint(30, 3) << QRect(0, 16, 80, 44);
        QTest::newRow("above, caption, pressed")
            << 1 << "text" << true << QPoint(31, 4) << QRect(0, 16, 80, 44);
        QTest::newRow("above, no caption") << 1 << "" << false << QPoint(30, 22) << whole;
    }
    void placesIconAndCaption() {
        QFETCH(int, align);
        QFETCH(QString, caption);
        QFETCH(bool, pressed);
        QFETCH(QPoint, icon);
        QFETCH(QRect, captionRect);
        QCOMPARE(m_button->SetIcons(Solid(Qt::red, 20, 16), QIcon()), int(CIconButton::Ok));
        QCOMPARE(m_button->SetAlign(align), int(CIconButton::Ok));
        m_button->setText(caption);
        QRect placedCaption;
        QCOMPARE(m_button->IconPlace(QRect(0, 0, 80, 60), pressed, &placedCaption), icon);
        QCOMPARE(placedCaption, captionRect);
    }

    void drawsTheIconWhereItIsPlacedAndShiftsItWhilePressed() {
        m_button->SetIcons(Solid(Qt::red, 20, 16), QIcon());
        QCOMPARE(FindColour(m_button->grab().toImage(), Red), QRect(30, 22, 20, 16));
        m_button->setDown(true);
        QCOMPARE(FindColour(m_button->grab().toImage(), Red), QRect(31, 23, 20, 16));
    }

    void rejectsUnreadableIconsAndBadAlignments() {
        m_button->SetIcons(Solid(Qt::red, 20, 16), QIcon());
        QCOMPARE(m_button->SetIcons(QStringLiteral(":/no/such/icon"), QString()),
                 int(CIconButton::BadIcon));
        // A failed load also drops the icons set before: no size remains and no red is drawn.
        QVERIFY(m_button->HoverIconSize().isEmpty());
        QCOMPARE(FindColour(m_button->grab().toImage(), Red), QRect());
        QCOMPARE(m_button->SetAlign(3), int(CIconButton::BadAlign));
        // A refused value leaves the alignment as it was.
        QCOMPARE(m_button->Alignment(), 0);
        QCOMPARE(m_button->SetAlign(2), int(CIconButton::Ok));
    }

    // A picture icon answers as an icon of its pictures would: the smallest of the 1x, 2x and 3x
    // pictures at least the size asked for (scaled down smoothly to fit it), the largest beyond;
    // the disabled look made from it; the 1x picture alone where there are no twins.
    void picturesAnswerForEveryScale() {
        QTemporaryDir dir;
        const QString path = dir.filePath("210");
        QVERIFY(PutPicture(path, {24, 20}, Red));
        QVERIFY(PutPicture(path + "@2x", {48, 40}, Green));
        QVERIFY(PutPicture(path + "@3x", {72, 60}, Blue));
        QSize size;
        const QIcon icon = CIconButton::LoadIcon(path, &size);
        QCOMPARE(size, QSize(24, 20));
        QCOMPARE(icon.availableSizes(), (QList<QSize>{{24, 20}, {48, 40}, {72, 60}}));
        // The colour tells which picture was used. For 30 x 25 the 24 x 20 picture is too small,
        // so the green 48 x 40 one is scaled down; for 96 x 80 none is large enough, and the
        // largest comes back at its own 72 x 60, not enlarged.
        const struct {
            QSize asked;
            QSize given;
            QRgb colour;
        } cases[] = {
            {{24, 20}, {24, 20}, Red},   {{48, 40}, {48, 40}, Green}, // 1x, 2x
            {{30, 25}, {30, 25}, Green}, {{36, 30}, {36, 30}, Green}, // 1.25x, 1.5x
            {{72, 60}, {72, 60}, Blue},  {{96, 80}, {72, 60}, Blue},  // 3x, beyond
            {{12, 10}, {12, 10}, Red},
        };
        for (const auto& c : cases) {
            const QImage shown = icon.pixmap(c.asked).toImage();
            QCOMPARE(shown.size(), c.given);
            QCOMPARE(shown.pixel(shown.width() / 2, shown.height() / 2), c.colour);
        }
        const QImage disabled = icon.pixmap(QSize(24, 20), QIcon::Disabled).toImage();
        QVERIFY(disabled.pixel(12, 10) != Red);
        // Without twins.
        QVERIFY(QFile::remove(path + "@3x"));
        QVERIFY(QFile::remove(path + "@2x"));
        // Loaded anew, because an icon settles which twins exist when it is made.
        const QIcon alone = CIconButton::LoadIcon(path, &size);
        QCOMPARE(alone.availableSizes(), QList<QSize>{QSize(24, 20)});
        QCOMPARE(alone.pixmap(QSize(48, 40)).size(), QSize(24, 20));
        // Not a PNG picture: no icon.
        QFile text(dir.filePath("text"));
        QVERIFY(text.open(QIODevice::WriteOnly) && text.write("<svg/>") == 6);
        text.close();
        QVERIFY(CIconButton::LoadIcon(text.fileName(), &size).isNull());
        // A failed load resets the size too, which still held 24 x 20 from the load before.
        QCOMPARE(size, QSize());
    }

    void showsTheHoverIconWhileHoveringOrPressed() {
        // The first icon is the hover one, the second the one shown at rest. Where the second is
        // null, as in the placement tests, the first is shown at rest too.
        m_button->SetIcons(Solid(Qt::blue, 20, 16), Solid(Qt::red, 20, 16));
        QVERIFY(FindColour(m_button->grab().toImage(), Red).isValid());
        Move(m_button, QPoint(5, 5));
        QVERIFY(m_button->IsHovering());
        QVERIFY(FindColour(m_button->grab().toImage(), Blue).isValid());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(m_button, &leave);
        QVERIFY(!m_button->IsHovering());
        // The pointer has left by now, so being down is enough to bring up the hover icon.
        m_button->setDown(true);
        QVERIFY(FindColour(m_button->grab().toImage(), Blue).isValid());
    }

    void framesRaisedOnHoverSunkenWhenPressedNoneWithoutBorder() {
        const QPalette colours = QGuiApplication::palette();
        const QRgb light = colours.color(QPalette::Light).rgb();
        const QRgb dark = colours.color(QPalette::Dark).rgb();
        const QRgb face = colours.color(QPalette::Button).rgb();
        // Grabs afresh on each call and returns the top left and bottom right pixels, one from
        // each side of the frame: light then dark is raised, dark then light sunken, and the face
        // colour twice no frame.
        const auto corners = [this] {
            const QImage image = m_button->grab().toImage();
            return std::pair{image.pixel(0, 0), image.pixel(79, 59)};
        };
        QCOMPARE(corners(), std::pair(face, face));
        Move(m_button, QPoint(5, 5));
        QVERIFY(m_button->IsHovering());
        QCOMPARE(corners(), std::pair(light, dark));
        // Still hovering here, so the sunken frame takes precedence over the raised one.
        m_button->setDown(true);
        QCOMPARE(corners(), std::pair(dark, light));
        m_button->SetDrawBorder(false);
        QCOMPARE(corners(), std::pair(face, face));
        m_button->setDown(false);
        QCOMPARE(corners(), std::pair(face, face));
    }

    void lightsOnlyWhenTheApplicationIsActiveAndThePressBeganHere() {
        // A press that began elsewhere: the pointer arrives with the button held down.
        Move(m_button, QPoint(5, 5), Qt::LeftButton);
        QVERIFY(!m_button->IsHovering());

        QApplication::setActiveWindow(nullptr);
        // Activation may change only after events are handled, so the test waits instead of
        // checking once.
        QTRY_VERIFY(QApplication::activeWindow() == nullptr);
        Move(m_button, QPoint(6, 6));
        QVERIFY(!m_button->IsHovering());

        QApplication::setActiveWindow(m_window);
        QTRY_VERIFY(QApplication::activeWindow() == m_window);
        // The same move as before, so only the activation can account for the different result.
        Move(m_button, QPoint(6, 6));
        QVERIFY(m_button->IsHovering());
        // Held down from here and dragged out, the light goes.
        Move(m_button, QPoint(120, 5), Qt::LeftButton);
        // x = 120 lies outside the 80 pixel wide button, though the event is still delivered to
        // it.
        QVERIFY(!m_button->IsHovering());
    }

    void focusLossEndsTheHover() {
        m_button->setFocus();
        Move(m_button, QPoint(5, 5));
        QVERIFY(m_button->IsHovering());
        m_other->setFocusPolicy(Qt::StrongFocus);
        m_other->setFocus();
        QVERIFY(!m_button->IsHovering());
    }

    void doubleClickCountsAsSecondPress() {
        // What a quick double click delivers: press, release, press, double click, release.
        QSignalSpy clicks(m_button, &QAbstractButton::clicked);
        const QPoint at(5, 5);
        QTest::mousePress(m_button, Qt::LeftButton, {}, at);
        QTest::mouseRelease(m_button, Qt::LeftButton, {}, at);
        QTest::mousePress(m_button, Qt::LeftButton, {}, at);
        QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(at),
                          m_button->mapToGlobal(QPointF(at)), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(m_button, &twice);
        // The second press has already put the button down, and the double click must leave it so.
        // The release then completes the second click, giving two in all and not three.
        QVERIFY(m_button->isDown());
        QTest::mouseRelease(m_button, Qt::LeftButton, {}, at);
        QCOMPARE(clicks.count(), 2);
    }

    void transparentButtonShowsTheParentCapturedOnceUntilColoursChange() {
        Backdrop parent;
        parent.resize(100, 80);
        auto* button = new CIconButton(&parent);
        button->setGeometry(10, 10, 50, 40);
        parent.show();
        parent.colour = Qt::green;
        button->SetTransparent(true);
        // (25, 20) is the middle of the 50 x 40 button, clear of any frame. This grab draws the
        // button with the parent's green behind it.
        QCOMPARE(button->grab().toImage().pixel(25, 20), qRgb(0, 255, 0));
        // Captured once: a new look of the parent is not seen...
        parent.colour = Qt::yellow;
        parent.update();
        QCOMPARE(button->grab().toImage().pixel(25, 20), qRgb(0, 255, 0));
        // ...until the system colours change.
        const QPalette before = QApplication::palette();
        QPalette system = before;
        // Any colour differing from the present one would do; the change of palette is what
        // matters.
        system.setColor(QPalette::Button, QColor(1, 2, 3));
        QApplication::setPalette(system);
        QApplication::processEvents();
        // The pixel is read under the changed palette but compared only after the old one is back:
        // a failing QCOMPARE returns at once and would leave the changed palette to later tests.
        const QRgb after = button->grab().toImage().pixel(25, 20);
        QApplication::setPalette(before);
        QCOMPARE(after, qRgb(255, 255, 0));
    }
};

QTEST_MAIN(TestIconButton)
#include "test_iconbutton.moc"
