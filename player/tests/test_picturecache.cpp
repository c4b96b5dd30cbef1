// The pane's decoded pictures: one larger than the bound when decoded is never decoded, and a
// page whose pictures pass the cache gets what fits, never decoding the rest again at every draw.
#include "player/lyricspane/PictureCache.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// A picture of one colour whose file keeps its size and time whatever the colour, so that only
// a decoding shows a change.
void PutPicture(const QString& path, QSize size, QColor colour) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    QVERIFY(picture.save(path, "BMP"));
    const timespec times[2] = {{1600000000, 0}, {1600000000, 0}};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0);
}

} // namespace

class PictureCacheTest : public QObject {
    Q_OBJECT
private slots:
    void decodesOnlyPicturesWithinTheBound_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("decoded");
        QTest::newRow("the pane's size") << QSize(333, 202) << true;
        QTest::newRow("at the bound") << QSize(2048, 2048) << true;
        QTest::newRow("over the bound") << QSize(2049, 2048) << false;
        QTest::newRow("long and thin, over") << QSize(65000, 70) << false;
    }

    void decodesOnlyPicturesWithinTheBound() {
        QFETCH(QSize, size);
        QFETCH(bool, decoded);
        QTemporaryDir dir;
        const QString path = dir.filePath("p.png");
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(path));
        CPictureCache cache;
        cache.StartPage();
        const QImage shown = cache.Picture(path);
        QCOMPARE(!shown.isNull(), decoded);
        if (decoded) {
            QCOMPARE(shown.size(), size);
        }
    }

    // A picture is read as its name's suffix says first, and still recognised when its name
    // says another format or none.
    void readsPicturesWhateverTheirNamesSay_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("PNG named so") << "p.png" << QByteArray("PNG");
        QTest::newRow("PNG named JPEG") << "p.jpg" << QByteArray("PNG");
        QTest::newRow("BMP named PNG") << "p.png" << QByteArray("BMP");
        QTest::newRow("no suffix") << "p" << QByteArray("PNG");
    }

    void readsPicturesWhateverTheirNamesSay() {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        QTemporaryDir dir;
        QImage picture(QSize(30, 20), QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QVERIFY(picture.save(dir.filePath(name), format.constData()));
        CPictureCache cache;
        cache.StartPage();
        const QImage shown = cache.Picture(dir.filePath(name));
        QCOMPARE(shown.size(), QSize(30, 20));
        QCOMPARE(shown.pixel(5, 5), qRgb(0, 0, 255));
    }

    // Twelve pictures, half of which fit: the others stay undrawn for the page however often it
    // is drawn, and are tried again on the next page, which makes room with the last page's.
    void picturesOverTheCacheAreNotDecodedAgainPerDraw() {
        QTemporaryDir dir;
        const QSize size(200, 200); // 160,000 bytes decoded
        CPictureCache cache(6 * 160000 + 1000);
        QStringList paths;
        for (int i = 0; i < 12; ++i) {
            paths << dir.filePath(QStringLiteral("p%1.bmp").arg(i));
            PutPicture(paths.last(), size, Qt::red);
        }
        cache.StartPage();
        QList<bool> drawn;
        for (const QString& path : paths) {
            drawn << !cache.Picture(path).isNull();
        }
        QCOMPARE(drawn.count(true), 6);
        // Same sizes and times, new colour: a picture decoded again would be green.
        for (const QString& path : paths) {
            PutPicture(path, size, Qt::green);
        }
        for (int draw = 0; draw < 3; ++draw) {
            for (int i = 0; i < 12; ++i) {
                const QImage picture = cache.Picture(paths[i]);
                QCOMPARE(!picture.isNull(), drawn[i]);
                if (drawn[i]) {
                    QCOMPARE(picture.pixelColor(0, 0), QColor(Qt::red));
                }
            }
        }
        cache.StartPage();
        for (int i = 0; i < 12; ++i) {
            if (!drawn[i]) {
                const QImage picture = cache.Picture(paths[i]);
                QVERIFY(!picture.isNull());
                QCOMPARE(picture.pixelColor(0, 0), QColor(Qt::green));
            }
        }
    }
};

QTEST_GUILESS_MAIN(PictureCacheTest)
#include "test_picturecache.moc"
