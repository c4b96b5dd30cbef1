// The lyrics pane is safe with any lyric text: what it may load (the Skins folder and nothing
// else), and hostile lines rendered for real: nothing runs, nothing is fetched, no file outside
// the Skins folder is read, and the page still shows, in Korean whatever charset a template
// declares. Each shipped skin draws its line inside the pane.
#include "SkinsFixture.h"
#include "lyrics/SongFile.h"
#include "platform/CodePage.h"
#include "player/lyricspane/PageTemplate.h"
#include "player/lyricspane/SkinAccess.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <cmath>
#include <sys/stat.h>

namespace {

QByteArray Cp949(const QString& text) {
    return QByteArray::fromStdString(*ToAnsi(text));
}

// Pixels of a colour close to the one given.
int CountNear(const QImage& picture, QColor colour) {
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) < 40 &&
                std::abs(c.green() - colour.green()) < 40 &&
                std::abs(c.blue() - colour.blue()) < 40) {
                ++count;
            }
        }
    }
    return count;
}

// The lyrics window's page for one line, rendered as the window renders any line; the line timed
// word by word when starts are given.
bool ShowLine(CLyricsWindow& window, const QString& folder, const QByteArray& line,
              const std::vector<std::int64_t>& unitStarts = {}) {
    const QString path = folder + "/song.mp3";
    QFile::remove(path);
    if (!QFile::copy(VOX_FIXTURES "/untagged.mp3", path)) {
        return false;
    }
    lyrics::CLyricsDocument song;
    song.lines = {{lyrics::CTime(), line.toStdString()}};
    for (const std::int64_t start : unitStarts) {
        song.lines[0].unitStarts.push_back(lyrics::CTime::FromMs(start));
    }
    return lyrics::SaveSong(QFile::encodeName(path).toStdString(), song) &&
           window.session.LoadLyrics(QFile::encodeName(path));
}

// The shipped skins, copied into a throwaway player folder.
void CopyShippedSkins(const CSkinsFixture& folder) {
    for (const QString& sub : {QStringLiteral(""), QStringLiteral("/Image")}) {
        for (const QFileInfo& file :
             QDir(QStringLiteral(VOX_SKINS) + sub).entryInfoList(QDir::Files)) {
            QFile::remove(folder.Skins() + sub + '/' + file.fileName());
            QVERIFY(QFile::copy(file.filePath(), folder.Skins() + sub + '/' + file.fileName()));
        }
    }
}

// The box of the pixels that differ between two drawings of the same size.
QRect ChangedBox(const QImage& a, const QImage& b) {
    QRect changed;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                changed |= QRect(x, y, 1, 1);
            }
        }
    }
    return changed;
}

// The contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double Contrast(QColor a, QColor b) {
    const auto luminance = [](QColor c) {
        const auto linear = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The runs of pixels near a colour along the first row, from the top, that has any.
QVector<int> RunsInTopRow(const QImage& picture, QColor colour) {
    const auto near = [&](int x, int y) {
        const QColor c = picture.pixelColor(x, y);
        return std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40 &&
               std::abs(c.blue() - colour.blue()) < 40;
    };
    for (int y = 0; y < picture.height(); ++y) {
        QVector<int> runs;
        for (int x = 0; x < picture.width(); ++x) {
            if (near(x, y)) {
                if (x == 0 || !near(x - 1, y)) {
                    runs << 0;
                }
                ++runs.back();
            }
        }
        if (!runs.isEmpty()) {
            return runs;
        }
    }
    return {};
}

// Counts the paintings of a widget.
struct PaintCount : QObject {
    explicit PaintCount(QWidget& widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == QEvent::Paint;
        return false;
    }
    int count = 0;
};

} // namespace

class WebBrowser2Test : public QObject {
    Q_OBJECT
private slots:
    void allows_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("template") << "voxskin://SKINS/basic.htm" << true;
        QTest::newRow("picture") << "voxskin://SKINS/Image/dot.png" << true;
        QTest::newRow("missing file") << "voxskin://SKINS/none.htm" << false;
        QTest::newRow("up and out") << "voxskin://SKINS/../secret.txt" << false;
        QTest::newRow("link out") << "voxskin://SKINS/out.htm" << false;
        QTest::newRow("link within") << "voxskin://SKINS/within.htm" << true;
        QTest::newRow("outside file") << "voxskin://ROOT/secret.txt" << false;
        QTest::newRow("system file") << "voxskin:///etc/passwd" << false;
        QTest::newRow("file scheme") << "file://SKINS/basic.htm" << false;
        QTest::newRow("web") << "http://127.0.0.1/x" << false;
        QTest::newRow("data") << "data:text/html,x" << false;
        QTest::newRow("with a host") << "voxskin://host/etc/passwd" << false;
    }

    void allows() {
        QFETCH(QString, address);
        QFETCH(bool, allowed);
        CSkinsFixture skins;
        skins.WritePicture("Image/dot.png", 4);
        QFile secret(skins.Folder() + "/secret.txt");
        QVERIFY(secret.open(QIODevice::WriteOnly));
        QVERIFY(QFile::link(skins.Folder() + "/secret.txt", skins.SkinPath("out.htm")));
        QVERIFY(QFile::link(skins.SkinPath("basic.htm"), skins.SkinPath("within.htm")));
        CSkinAccess access(skins.Skins());
        address.replace("SKINS", skins.Skins()).replace("ROOT", skins.Folder());
        QCOMPARE(access.Allows(QUrl(address)), allowed);
    }

    // Each row is a lyric line that tries to get out. A red picture and a style sheet that would
    // paint the page red lie outside the Skins folder, a green picture inside it; a local server
    // counts connections. The line's Korean text must show, the template's too, and nothing red.
    void hostileLines_data() {
        QTest::addColumn<QByteArray>("line");
        const QByteArray web = "http://127.0.0.1:PORT";
        QTest::newRow("script") << QByteArray("<script>document.title='ran';"
                                              "document.body.innerHTML='SECRET'</script>"
                                              "<body onload=\"document.title='ran'\">");
        QTest::newRow("remote pictures") << "<img src=\"" + web +
                                                "/a.png\"><img src=\"//127.0.0.1:PORT/b.png\">"
                                                "<div style=\"background:url(" +
                                                web + "/c.png)\">x</div>";
        QTest::newRow("local pictures outside") << QByteArray(
            "<img src=\"../red.png\"><img src=\"ROOT/red.png\">"
            "<img src=\"voxskin://ROOT/red.png\"><img src=\"file://ROOT/red.png\">"
            "<img src=\"Image/../../red.png\"><img src=\"Image/out.png\">"
            "<div style=\"width:50px;height:50px;background:url(../red.png)\"></div>");
        QTest::newRow("style sheets outside")
            << "<link rel=stylesheet href=\"../red.css\"><link rel=stylesheet href=\"" + web +
                   "/s.css\"><style>@import url(\"../red.css\"); @import url(\"" + web +
                   "/i.css\");</style>";
        QTest::newRow("FIFOs in the Skins folder")
            << QByteArray("<img src=\"Image/fifo.png\"><link rel=stylesheet href=\"fifo.css\">"
                          "<div style=\"background:url(Image/fifo.png)\">x</div>");
        QTest::newRow("base elsewhere") << QByteArray("<base href=\"ROOT/\"><img src=\"red.png\">");
        QTest::newRow("frames and objects")
            << "<iframe src=\"" + web +
                   "/frame\"></iframe><iframe src=\"file:///etc/passwd\">"
                   "</iframe><iframe src=\"../secret.txt\"></iframe>"
                   "<object data=\"" +
                   web + "/o.swf\"></object><embed src=\"../red.png\"><video src=\"" + web +
                   "/v.mp4\" autoplay></video>";
        QTest::newRow("links and refresh")
            << "<a href=\"file:///etc/passwd\">passwd</a><a href=\"../secret.txt\">up</a>"
               "<meta http-equiv=refresh content=\"0;url=" +
                   web + "/refresh\"><meta http-equiv=refresh content=\"0;url=../secret.txt\">";
        QTest::newRow("a line near the page bound") << QByteArray(int(MaxPageBytes) - 1000, 'w');
        QTest::newRow("deeply nested") << QByteArray("<b>").repeated(20000);
    }

    void hostileLines() {
        QFETCH(QByteArray, line);
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        int connections = 0;
        connect(&server, &QTcpServer::newConnection, this, [&] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                ++connections;
                s->close();
            }
        });

        CSkinsFixture skins;
        QFile secret(skins.Folder() + "/secret.txt");
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("SECRET");
        secret.close();
        QImage red(40, 40, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(skins.Folder() + "/red.png"));
        QVERIFY(QFile::link(skins.Folder() + "/red.png", skins.SkinPath("Image/out.png")));
        QFile css(skins.Folder() + "/red.css");
        QVERIFY(css.open(QIODevice::WriteOnly));
        css.write("body, div, p { background: #ff0000; color: #ff0000; }");
        css.close();
        // Pictures and style sheets that would never end, were they waited on.
        QVERIFY(mkfifo(QFile::encodeName(skins.SkinPath("Image/fifo.png")).constData(), 0600) == 0);
        QVERIFY(mkfifo(QFile::encodeName(skins.SkinPath("fifo.css")).constData(), 0600) == 0);
        QImage green(40, 40, QImage::Format_RGB32);
        green.fill(Qt::green);
        QVERIFY(green.save(skins.SkinPath("Image/green.png")));
        // A template that claims UTF-8: its CP949 bytes are read as CP949 all the same.
        skins.Write("basic.htm", "<html><head><meta charset=\"utf-8\"><title>t</title></head>"
                                 "<body><img src=\"Image/green.png\"><h5>VOXLIRO" +
                                     Cp949(QStringLiteral("가사 줄")) + "</h5><p>" +
                                     Cp949(QStringLiteral("살아있다")) + "</p></body></html>");
        line.replace("PORT", QByteArray::number(server.serverPort()))
            .replace("ROOT", QFile::encodeName(skins.Folder()));

        CLyricsWindow window;
        CLyricsDlg& lyrics = window.lyrics;
        lyrics.show();
        lyrics.ApplySkin(skins.SkinPath("basic.htm"));
        QVERIFY(ShowLine(window, skins.Folder(), line));
        // Time for anything that would go out to arrive, were it possible.
        QTest::qWait(200);
        QCOMPARE(connections, 0);
        QCOMPARE(lyrics.Browser()->ShownPath(), lyrics.PagePath());
        QCOMPARE(lyrics.Browser()->Title(), QStringLiteral("t"));
        const QString text = lyrics.Browser()->PageText();
        QVERIFY2(text.contains(QStringLiteral("가사 줄")) &&
                     text.contains(QStringLiteral("살아있다")),
                 qPrintable(text.left(200)));
        QVERIFY(!text.contains("SECRET") && !text.contains("root:"));
        const QImage shown = lyrics.Browser()->Picture();
        QCOMPARE(CountNear(shown, Qt::red), 0);
        QCOMPARE(CountNear(shown, Qt::green), 40 * 40);
    }

    // Tables nested deep in a line or a template would hold the window thread for seconds to
    // minutes (each level multiplies the layout passes): past the bound the page shows as its
    // text. A skin's few nested tables are drawn as always, and so are other boxes nested deep.
    void deepBoxesShowAsText_data() {
        QTest::addColumn<QByteArray>("opening");
        QTest::addColumn<QByteArray>("closing");
        QTest::addColumn<int>("levels");
        QTest::addColumn<bool>("inTemplate");
        QTest::addColumn<bool>("asText");
        const QByteArray table = "<table><tr><td>", tableEnd = "</td></tr></table>";
        QTest::newRow("20 tables in a line") << table << tableEnd << 20 << false << true;
        QTest::newRow("20 tables in a template") << table << tableEnd << 20 << true << true;
        QTest::newRow("20 tables by style") << QByteArray("<div style=\"display:table\">")
                                            << QByteArray("</div>") << 20 << false << true;
        // Boxes sized by their content cost little more than plain ones; depth is bounded
        // before the page is parsed.
        QTest::newRow("20 inline blocks") << QByteArray("<span style=\"display:inline-block\">")
                                          << QByteArray("</span>") << 20 << false << false;
        QTest::newRow("100 floats") << QByteArray("<div style=\"float:left\">")
                                    << QByteArray("</div>") << 100 << false << false;
        QTest::newRow("100 absolute boxes") << QByteArray("<div style=\"position:absolute\">")
                                            << QByteArray("</div>") << 100 << false << false;
        QTest::newRow("a skin's 3 tables") << table << tableEnd << 3 << true << false;
        QTest::newRow("500 plain blocks")
            << QByteArray("<div>") << QByteArray("</div>") << 500 << false << false;
    }

    void deepBoxesShowAsText() {
        QFETCH(QByteArray, opening);
        QFETCH(QByteArray, closing);
        QFETCH(int, levels);
        QFETCH(bool, inTemplate);
        QFETCH(bool, asText);
        const QByteArray words = Cp949(QStringLiteral("깊은 줄"));
        const QByteArray nested = opening.repeated(levels) + "VOXLIRO" + closing.repeated(levels);
        CSkinsFixture skins;
        skins.Write("deep.htm", "<html><body><p>top</p>" +
                                    (inTemplate ? nested : QByteArray("VOXLIRO")) +
                                    "</body></html>");
        CLyricsWindow window;
        CLyricsDlg& lyrics = window.lyrics;
        lyrics.show();
        lyrics.ApplySkin(skins.SkinPath("deep.htm"));
        QVERIFY(ShowLine(window, skins.Folder(),
                         inTemplate ? words : QByteArray(nested).replace("VOXLIRO", words)));
        QCOMPARE(lyrics.Browser()->ShownPath(), lyrics.PagePath());
        QCOMPARE(lyrics.Browser()->ShownAsText(), asText);
        QCOMPARE(lyrics.Browser()->PageText(), QStringLiteral("top 깊은 줄"));
        QVERIFY(CountNear(lyrics.Browser()->Picture(), Qt::black) > 50); // the text is drawn
    }

    // A NUL cannot come from a song's lines, but a page file may hold one: what follows it shows.
    void nulInPage() {
        CSkinsFixture skins;
        skins.Write("nul.htm", QByteArray("<p>") + Cp949(QStringLiteral("앞")) +
                                   QByteArray("\0", 1) + Cp949(QStringLiteral("뒤")) + "</p>");
        CWebBrowser2 pane(skins.Skins(), nullptr);
        pane.resize(333, 202);
        pane.Navigate(skins.SkinPath("nul.htm"));
        QCOMPARE(pane.PageText(), QStringLiteral("앞\uFFFD뒤"));
    }

    // Every shipped skin with a Korean line: the line's pixels (what differs from the same skin
    // with an empty line) lie inside the pane, and there are enough of them to be the text.
    void shippedSkinsDrawTheLine_data() {
        QTest::addColumn<QString>("skin");
        for (const char* skin : {"basic", "karaoke", "quiet"}) {
            QTest::newRow(skin) << QString::fromLatin1(skin);
        }
    }

    void shippedSkinsDrawTheLine() {
        QFETCH(QString, skin);
        CSkinsFixture folder;
        CopyShippedSkins(folder);
        CLyricsWindow window;
        CLyricsDlg& lyrics = window.lyrics;
        lyrics.show();
        lyrics.ApplySkin(folder.SkinPath(qPrintable(skin + ".htm")));
        QVERIFY(ShowLine(window, folder.Folder(), ""));
        const QImage empty = lyrics.Browser()->Picture();
        QVERIFY(ShowLine(window, folder.Folder(), Cp949(QStringLiteral("바람이 불어오는 곳"))));
        const QImage shown = lyrics.Browser()->Picture();
        QCOMPARE(lyrics.Browser()->PageText(), QStringLiteral("바람이 불어오는 곳"));
        QCOMPARE(shown.size(), QSize(333, 202));
        QRect changed;
        int count = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                if (shown.pixel(x, y) != empty.pixel(x, y)) {
                    changed |= QRect(x, y, 1, 1);
                    ++count;
                }
            }
        }
        QVERIFY2(count > 300, qPrintable(QString::number(count)));
        // Centred, away from the pane's edges: the whole line fits in it.
        QVERIFY2(changed.left() > 8 && changed.right() < 333 - 8 && changed.top() > 8 &&
                     changed.bottom() < 202 - 8,
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(changed.x())
                                .arg(changed.y())
                                .arg(changed.width())
                                .arg(changed.height())));
        QVERIFY(std::abs(changed.center().x() - 333 / 2) < 20);
        const QString shots = QStringLiteral(VOX_SHOTS);
        QDir().mkpath(shots);
        QVERIFY(shown.save(shots + '/' + skin + ".png"));
    }

    // Every kind of line in every shipped skin, as a browser draws it: the text legible against
    // what lies behind it (a contrast of 3 or more over much of it), the line centred in its band,
    // a blank line kept (and none added by single breaks), and borders drawn, dashed and dotted
    // ones broken along their sides.
    void shippedSkinsShowEveryLineKind_data() {
        QTest::addColumn<QString>("skin");
        QTest::addColumn<QString>("line");
        // "text", "blank line", "three rows", "frame" or "broken frame"
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("longestDash");
        struct Kind {
            const char* name;
            const char* line;
            const char* kind;
            int longestDash;
        };
        const Kind kinds[] = {
            {"plain", "바람이 불어오는 곳", "text", 0},
            // A line that wraps: its rows, taken together, centred in the band.
            {"long", "바람이 불어오는 곳 그곳으로 가네 바람이 불어오는 곳 그곳으로", "text", 0},
            {"bold and font", "<b>바람이</b> <font face=serif size=5>불어오는</font> 곳", "text",
             0},
            // A picture drawn to its edges, so the drawing shows where its box lies.
            {"picture", "<img src=Image/square.png> 바람이 불어오는 곳", "text", 0},
            {"blank line", "바람이<br><br>불어오는 곳", "blank line", 0},
            {"three rows", "바람이<br>불어오는<br>곳", "three rows", 0},
            {"table with border",
             "<table border=1 style=\"border-color:#00ff00\"><tr><td>바람이 "
             "불어오는 곳</td></tr></table>",
             "frame", 0},
            {"dashed border",
             "<span style=\"display:inline-block;border:3px dashed #00ff00\">"
             "바람이 불어오는 곳</span>",
             "broken frame", 12},
            {"rounded dashed border",
             "<span style=\"display:inline-block;border:3px dashed #00ff00;border-radius:8px\">"
             "바람이 불어오는 곳</span>",
             "broken frame", 12},
            {"dotted border",
             "<span style=\"display:inline-block;border:3px dotted #00ff00\">"
             "바람이 불어오는 곳</span>",
             "broken frame", 6},
        };
        for (const char* skin : {"basic", "karaoke", "quiet"}) {
            for (const Kind& kind : kinds) {
                QTest::addRow("%s, %s", skin, kind.name)
                    << QString::fromLatin1(skin) << QString::fromUtf8(kind.line)
                    << QString::fromLatin1(kind.kind) << kind.longestDash;
            }
        }
    }

    void shippedSkinsShowEveryLineKind() {
        QFETCH(QString, skin);
        QFETCH(QString, line);
        QFETCH(QString, kind);
        QFETCH(int, longestDash);
        CSkinsFixture folder;
        CopyShippedSkins(folder);
        QImage square(24, 24, QImage::Format_RGB32);
        square.fill(QColor(0x30, 0x70, 0xc0));
        QVERIFY(square.save(folder.SkinPath("Image/square.png")));
        CLyricsWindow window;
        CLyricsDlg& lyrics = window.lyrics;
        lyrics.show();
        lyrics.ApplySkin(folder.SkinPath(qPrintable(skin + ".htm")));
        const auto draw = [&](const QString& text) {
            return ShowLine(window, folder.Folder(), Cp949(text)) ? lyrics.Browser()->Picture()
                                                                  : QImage();
        };
        const QImage empty = draw(QString());
        const QImage shown = draw(line);
        QVERIFY(!shown.isNull() && shown.size() == empty.size());
        const QString shots = QStringLiteral(VOX_SHOTS);
        QDir().mkpath(shots);
        QVERIFY(shown.save(
            shots + '/' +
            QString::fromLatin1(QTest::currentDataTag()).replace(", ", "-").replace(' ', '-') +
            ".png"));

        const QRect changed = ChangedBox(empty, shown);
        const double centre = (changed.left() + changed.right()) / 2.0;
        QVERIFY2(std::abs(centre - (shown.width() - 1) / 2.0) <= 2,
                 qPrintable(QStringLiteral("%1..%2").arg(changed.left()).arg(changed.right())));
        // Legible: the right half of the line is text (a picture comes first).
        int legible = 0;
        for (int y = changed.top(); y <= changed.bottom(); ++y) {
            for (int x = changed.center().x(); x <= changed.right(); ++x) {
                legible += Contrast(shown.pixelColor(x, y), empty.pixelColor(x, y)) >= 3;
            }
        }
        QVERIFY2(legible > 60, qPrintable(QString::number(legible)));

        if (line.contains(QLatin1String("<img"))) {
            // The picture stands on the text's baseline: the glyphs reach a little below it.
            QRect picture, text;
            for (int y = changed.top(); y <= changed.bottom(); ++y) {
                for (int x = changed.left(); x <= changed.right(); ++x) {
                    const bool inSquare = shown.pixelColor(x, y) == square.pixelColor(0, 0);
                    if (inSquare) {
                        picture |= QRect(x, y, 1, 1);
                    } else if (x > picture.right() + 4 && shown.pixel(x, y) != empty.pixel(x, y)) {
                        text |= QRect(x, y, 1, 1);
                    }
                }
            }
            const int below = text.bottom() - picture.bottom();
            QVERIFY2(picture.width() == 24 && below >= 0 && below <= text.height() / 4,
                     qPrintable(QStringLiteral("%1 %2").arg(picture.bottom()).arg(text.bottom())));
        } else if (kind == QLatin1String("blank line")) {
            const QRect single = ChangedBox(empty, draw(QString(line).replace("<br><br>", "<br>")));
            QVERIFY2(
                changed.height() - single.height() >= single.height() / 3,
                qPrintable(QStringLiteral("%1 %2").arg(changed.height()).arg(single.height())));
        } else if (kind == QLatin1String("three rows")) {
            // Single breaks hold no blank line: the third row adds one row's height.
            const QRect two = ChangedBox(empty, draw(QStringLiteral("바람이<br>불어오는")));
            QVERIFY2(changed.height() - two.height() <= two.height() * 2 / 3,
                     qPrintable(QStringLiteral("%1 %2").arg(changed.height()).arg(two.height())));
        } else if (kind == QLatin1String("frame")) {
            const QVector<int> top = RunsInTopRow(shown, Qt::green);
            QVERIFY2(top.size() == 1 && top[0] > 60, qPrintable(QString::number(top.size())));
            const QImage turned = shown.transformed(QTransform().rotate(90));
            QVERIFY(RunsInTopRow(turned, Qt::green).value(0) > 15); // a side, top to bottom
        } else if (kind == QLatin1String("broken frame")) {
            const QVector<int> top = RunsInTopRow(shown, Qt::green);
            QVERIFY2(top.size() >= 4 && *std::max_element(top.begin(), top.end()) <= longestDash,
                     qPrintable(QString::number(top.size())));
        }
    }

    // A line timed by units in the karaoke skin: laid out as the same line untimed, the sung
    // part in the skin's sung colour, growing from the left with the units sung; the pane says
    // when its drawing next changes. A skin without a sung style shows the line as it is.
    void sweepDrawsTheSungPart() {
        CSkinsFixture folder;
        CopyShippedSkins(folder);
        CLyricsWindow window;
        CLyricsDlg& lyrics = window.lyrics;
        CWebBrowser2& pane = *lyrics.Browser();
        lyrics.show();
        const QByteArray line = Cp949(QStringLiteral("작은 <b>꽃잎</b> 하나"));
        for (const char* skin : {"basic.htm", "karaoke.htm"}) {
            lyrics.ApplySkin(folder.SkinPath(skin));
            QVERIFY(ShowLine(window, folder.Folder(), line));
            const QImage untimed = pane.Picture();
            QVERIFY(ShowLine(window, folder.Folder(), line, {1000, 1500, 2000}));
            QCOMPARE(pane.Picture(), untimed);
            QCOMPARE(pane.PageText(), QStringLiteral("작은 꽃잎 하나"));
            QCOMPARE(pane.Sweeps(), QByteArray(skin) == "karaoke.htm");
        }
        const QColor sung(0xff, 0x5f, 0xa2);
        QVector<int> counts;
        QVector<int> rights;
        for (const double units : {0.0, 1.0, 1.5, 3.0}) {
            pane.SetSungUnits(units);
            const QImage drawn = pane.grab().toImage();
            QCOMPARE(pane.DrawnSungUnits(), units);
            counts << CountNear(drawn, sung);
            int right = -1;
            for (int y = 0; y < drawn.height(); ++y) {
                for (int x = 0; x < drawn.width(); ++x) {
                    const QColor c = drawn.pixelColor(x, y);
                    if (std::abs(c.red() - sung.red()) < 40 &&
                        std::abs(c.green() - sung.green()) < 40 &&
                        std::abs(c.blue() - sung.blue()) < 40) {
                        right = std::max(right, x);
                    }
                }
            }
            rights << right;
            if (units == 1.5) {
                QDir().mkpath(QStringLiteral(VOX_SHOTS));
                QVERIFY(drawn.save(QStringLiteral(VOX_SHOTS) + "/karaoke-sweep.png"));
            }
        }
        QCOMPARE(counts[0], 0);
        QVERIFY2(counts[0] < counts[1] && counts[1] < counts[2] && counts[2] < counts[3],
                 qPrintable(QStringLiteral("%1 %2 %3 %4")
                                .arg(counts[0])
                                .arg(counts[1])
                                .arg(counts[2])
                                .arg(counts[3])));
        QVERIFY(rights[1] < rights[2] && rights[2] < rights[3]);
        // The next frame is made when the drawing changes: not a hair before (the pane is not
        // painted), and then (it is).
        PaintCount painted(pane);
        const auto paints = [&pane, &painted](double units) {
            pane.SetSungUnits(units);
            const int before = painted.count;
            QCoreApplication::processEvents();
            return painted.count - before;
        };
        for (const double units : {0.0, 0.3, 1.0, 2.5}) {
            paints(units);
            const double next = pane.NextChange(units);
            QVERIFY(next > units);
            QCOMPARE(paints(next - 1e-6), 0);
            QCOMPARE(paints(next), 1);
        }
        QCOMPARE(pane.NextChange(3.0), -1.0);
    }
};

QTEST_MAIN(WebBrowser2Test)
#include "test_webbrowser2.moc"
