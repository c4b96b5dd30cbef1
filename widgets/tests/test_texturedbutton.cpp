// The textured button's palette and grain, the C runtime's random sequence it depends on, and
// the palette image that holds the result.

#include "widgets/CrtRandom.h"
#include "widgets/DibImage.h"
#include "widgets/TexturedButton.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

namespace {

// Shadow, face and highlight with different channels, so a swapped channel shows.
const QColor Shadow(10, 20, 30);
const QColor Face(100, 150, 200);
const QColor Highlight(250, 240, 230);

// Palette index of picture pixel (x, y), y counted from the top.
int IndexAt(const CDibImage& image, int x, int y) {
    // Rows are stored bottom first, so the row is flipped: in a 40-high image y = 39 is memory row
    // 0 and y = 0 is row 39. The step is RowSize(), not the width, because rows are padded to four
    // bytes (50 pixels take 52).
    return image.Pixels()[(image.Height() - 1 - y) * image.RowSize() + x];
}

} // namespace

// Qt Test runs the private slots in order, with initTestCase() once before the others. The random
// generator is shared by the whole process, so a test that checks exact grain must seed it itself.
class TestTexturedButton : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // The three test colours go into the application palette before any button exists, so the
        // expected palette entries don't depend on the desktop theme.
        QPalette colours = QApplication::palette();
        colours.setColor(QPalette::Dark, Shadow);
        colours.setColor(QPalette::Button, Face);
        colours.setColor(QPalette::Light, Highlight);
        QApplication::setPalette(colours);
    }

    void randomSequenceIsTheCRuntimes() {
        CCrtRandom::Srand(1);
        const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
        for (int value : expected) {
            QCOMPARE(CCrtRandom::Rand(), value);
        }
    }

    void paletteRampsFromShadowOverFaceToHighlight() {
        CTexturedButton button;
        button.resize(50, 40);
        QVERIFY(button.SetTexture(6, 8, 10, 0, Qt::black));
        const CDibImage& normal = button.NormalImage();
        QCOMPARE(normal.PaletteEntries(), 256);
        QCOMPARE(normal.PaletteEntry(0), Shadow.rgb());
        // Halfway up the first ramp: 10 + 90 * 64 / 128 = 55 for red, and likewise 85 and 115.
        QCOMPARE(normal.PaletteEntry(64), qRgb(55, 85, 115));
        // Entry 128 is written twice; the second ramp's first step stays.
        QCOMPARE(normal.PaletteEntry(127), qRgb(99, 148, 198));
        // The second ramp is already one step of 128 past the face colour here: 100 + 150 / 128,
        // cut to 101. That offset lets entry 255 reach the highlight exactly.
        QCOMPARE(normal.PaletteEntry(128), qRgb(101, 150, 200));
        QCOMPARE(normal.PaletteEntry(255), Highlight.rgb());
        // The hover image is the same picture, 10 % toward the highlight colour.
        const CDibImage& hover = button.HoverImage();
        // A tenth of the way from shadow to highlight: 10 + 240 / 10 = 34, 20 + 220 / 10 = 42, 30
        // + 200 / 10 = 50.
        QCOMPARE(hover.PaletteEntry(0), qRgb(34, 42, 50));
        QCOMPARE(hover.PaletteEntry(255), Highlight.rgb());
        QCOMPARE(hover.Block().size(), normal.Block().size());
        // Only the palettes may differ. Equal indices show that the hover image reuses the grain
        // instead of drawing new random values.
        QVERIFY(
            std::equal(normal.Pixels(), normal.Pixels() + normal.RowSize() * 40, hover.Pixels()));
    }

    void tintBlendsTheWholePalette() {
        CTexturedButton button;
        button.resize(8, 8);
        QVERIFY(button.SetTexture(6, 8, 10, 50, QColor(0, 0, 0)));
        // A 50 % tint toward black halves each channel, at both ends of the ramp: 10, 20, 30
        // become 5, 10, 15.
        QCOMPARE(button.NormalImage().PaletteEntry(0), qRgb(5, 10, 15));
        QCOMPARE(button.NormalImage().PaletteEntry(255), qRgb(125, 120, 115));
    }

    void pixelsFollowTheCubicRampWithGrain_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("index");
        // 50 x 40 button, noise 8, the generator freshly seeded with 1.
        QTest::newRow("bottom-left, first pixel in memory") << 0 << 39 << 122;
        QTest::newRow("second pixel") << 1 << 39 << 115;
        QTest::newRow("third pixel") << 2 << 39 << 97;
        QTest::newRow("bottom-right, clamped dark") << 49 << 39 << 3;
        QTest::newRow("top-left, clamped light") << 0 << 0 << 246;
        QTest::newRow("top-right, last pixel") << 49 << 0 << 128;
        QTest::newRow("middle") << 25 << 19 << 131;
    }
    void pixelsFollowTheCubicRampWithGrain() {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, index);
        CTexturedButton button;
        button.resize(50, 40);
        // Seed directly before SetTexture(): each pixel takes a value from the sequence, so any
        // earlier Rand() call would shift the expected indices.
        CCrtRandom::Srand(1);
        QVERIFY(button.SetTexture(6, 8, 10, 0, Qt::black));
        QCOMPARE(IndexAt(button.NormalImage(), x, y), index);
    }

    void grainContinuesTheProcessSequence() {
        CTexturedButton first, second;
        first.resize(20, 10);
        second.resize(20, 10);
        CCrtRandom::Srand(1);
        first.SetTexture(6, 8, 10, 0, Qt::black);
        second.SetTexture(6, 8, 10, 0, Qt::black);
        const int bytes = first.NormalImage().RowSize() * 10;
        // Same size and settings, but the second button starts at value 201 of the sequence, so
        // its grain has to differ. Reseeding inside SetTexture() would break this.
        QVERIFY(!std::equal(first.NormalImage().Pixels(), first.NormalImage().Pixels() + bytes,
                            second.NormalImage().Pixels()));
        QCOMPARE(CCrtRandom::Rand(), 17773); // the 401st value: 2 x 200 pixels were drawn
    }

    void onlyPatternSixIsBuilt() {
        CTexturedButton button;
        button.resize(10, 10);
        QVERIFY(!button.SetTexture(1, 8, 10, 0, Qt::black));
        // A refused pattern leaves the button without a picture, so callers can test either the
        // return value or IsNull().
        QVERIFY(button.NormalImage().IsNull());
    }

    void drawsNormalHoverAndPressedImages() {
        QWidget window;
        window.resize(100, 100);
        auto* button = new CTexturedButton(&window);
        button->setGeometry(10, 10, 50, 40);
        button->SetDrawBorder(false, false);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The button has its final size by now, which the picture is built to. With 100 % hover
        // every hover palette entry is the highlight, so any pixel tells the two images apart.
        button->SetTexture(6, 0, 100, 0, Qt::black); // no grain; hover fully highlight-coloured
        QCOMPARE(button->grab().toImage().pixel(25, 20),
                 button->NormalImage().PaletteEntry(IndexAt(button->NormalImage(), 25, 20)));
        QTest::mouseMove(button, QPoint(25, 20));
        // Mouse events arrive through the event loop, so the hover state is polled rather than
        // read at once.
        QTRY_VERIFY(button->IsHovering());
        QCOMPARE(button->grab().toImage().pixel(25, 20), Highlight.rgb());
        // Pressed under the pointer: the hover image one pixel down and right.
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(25, 20));
        const QImage pressed = button->grab().toImage();
        // With the one-pixel shift, (1, 1) shows the picture's own top-left pixel.
        QCOMPARE(pressed.pixel(1, 1), Highlight.rgb());
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(25, 20));
    }
};

class TestDibImage : public QObject {
    Q_OBJECT
private slots:
    void createRoundsBitsAndLaysOutTheBlock_data() {
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("rounded");
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("rowSize");
        // Three pixels per row, padded to four bytes: 3 bits become 4 bytes, while 24-bit rows
        // need 9 bytes and become 12. Above 8 bits there is no palette.
        QTest::newRow("1") << 1 << 1 << 2 << 4;
        QTest::newRow("2 -> 4") << 2 << 4 << 16 << 4;
        QTest::newRow("5 -> 8") << 5 << 8 << 256 << 4;
        QTest::newRow("16 -> 24") << 16 << 24 << 0 << 12;
    }
    void createRoundsBitsAndLaysOutTheBlock() {
        QFETCH(int, bits);
        QFETCH(int, rounded);
        QFETCH(int, entries);
        QFETCH(int, rowSize);
        CDibImage image;
        QVERIFY(image.Create(3, 2, bits));
        QCOMPARE(image.BitsPerPixel(), rounded);
        QCOMPARE(image.PaletteEntries(), entries);
        QCOMPARE(image.RowSize(), rowSize);
        const std::vector<uint8_t>& block = image.Block();
        // Header, palette and pixels lie in one block: for 5 -> 8 that is 40 + 256 * 4 + 4 * 2 =
        // 1072 bytes.
        QCOMPARE(block.size(), size_t(40 + entries * 4 + rowSize * 2));
        // Assembled byte by byte, so the check holds whatever the host's byte order or alignment.
        const auto le32 = [&](int at) {
            return block[at] | block[at + 1] << 8 | block[at + 2] << 16 | block[at + 3] << 24;
        };
        // From here the offsets follow the Windows BITMAPINFOHEADER: size, width, height, planes,
        // bits, compression and image size.
        QCOMPARE(le32(0), 40);
        QCOMPARE(le32(4), 3);
        QCOMPARE(le32(8), 2); // positive: bottom row first
        QCOMPARE(block[12] | block[13] << 8, 1);
        QCOMPARE(block[14] | block[15] << 8, rounded);
        QCOMPARE(le32(16), 0);
        QCOMPARE(le32(20), rowSize * 2);
    }

    void paletteEntriesAreBlueGreenRedZero() {
        CDibImage image;
        image.Create(1, 1, 1);
        image.SetPaletteEntry(1, 1, 2, 3);
        image.SetPaletteEntry(2, 9, 9, 9); // beyond the palette: ignored
        const std::vector<uint8_t>& block = image.Block();
        // Entry 1 starts after the 40-byte header and the four bytes of entry 0.
        QCOMPARE(std::vector<uint8_t>(block.begin() + 44, block.begin() + 48),
                 (std::vector<uint8_t>{3, 2, 1, 0}));
        // Still two entries and one padded row; the ignored write didn't grow the block.
        QCOMPARE(block.size(), size_t(40 + 8 + 4));
        image.BlendPalette(QColor(101, 102, 103), 250); // cut to 100 %
        // At 100 % nothing of the old entry remains. An uncut 250 % would overshoot the colour.
        QCOMPARE(image.PaletteEntry(0), qRgb(101, 102, 103));
    }

    void drawsBottomRowLast() {
        CDibImage image;
        image.Create(2, 2, 8);
        image.SetPaletteEntry(1, 255, 0, 0);
        image.SetPaletteEntry(2, 0, 0, 255);
        uint8_t* rows = image.Pixels();
        rows[0] = rows[1] = 1;                                 // bottom row red
        rows[image.RowSize()] = rows[image.RowSize() + 1] = 2; // top row blue
        QImage target(4, 4, QImage::Format_RGB32);
        target.fill(Qt::white);
        QPainter painter(&target);
        image.Draw(&painter, 1, 1);
        // A null painter and an empty image must both be harmless; the pixel checks below also
        // show that neither call painted anything.
        image.Draw(nullptr, 0, 0);
        CDibImage().Draw(&painter, 0, 0);
        // Finish painting before the target's pixels are read.
        painter.end();
        // Drawn at (1, 1), the 2 x 2 image covers (1, 1) to (2, 2), so the corners (0, 0) and (3,
        // 3) stay white.
        QCOMPARE(target.pixel(1, 1), qRgb(0, 0, 255));
        QCOMPARE(target.pixel(2, 2), qRgb(255, 0, 0));
        QCOMPARE(target.pixel(0, 0), qRgb(255, 255, 255));
        QCOMPARE(target.pixel(3, 3), qRgb(255, 255, 255));
    }

    void rejectsEmptyAndHugeImages() {
        CDibImage image;
        QVERIFY(!image.Create(0, 5, 8));
        // 300000 bytes per row times 100000 rows is 30 billion bytes, far beyond a 32-bit size.
        QVERIFY(!image.Create(100000, 100000, 24));
        QVERIFY(image.IsNull());
        QVERIFY(image.Pixels() == nullptr);
    }
};

int main(int argc, char** argv) {
    // Widgets and the application palette need this object, so it comes before the test objects.
    QApplication app(argc, argv);
    TestTexturedButton textured;
    TestDibImage dib;
    // The single | evaluates both sides, so the second suite runs even if the first fails; ||
    // would skip it. The result is non-zero if either suite reports failures. C++ doesn't fix
    // which side runs first, so neither suite may rely on the other.
    return QTest::qExec(&textured, argc, argv) | QTest::qExec(&dib, argc, argv);
}

#include "test_texturedbutton.moc"
