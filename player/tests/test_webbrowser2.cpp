// The lyrics pane is safe with any lyric text: what it may load (the Skins folder and nothing
// else), and hostile lines rendered for real: nothing runs, nothing is fetched, no navigation
// happens, and the page still shows, in Korean whatever charset a template declares.
#include "SkinsFixture.h"
#include "lyrics/SongFile.h"
#include "platform/CodePage.h"
#include "player/SkinAccess.h"

#include <QTcpServer>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace {

QByteArray Cp949(const QString& text) {
    return QByteArray::fromStdString(*ToAnsi(text));
}

// What a script of the test's own (its isolated world still runs) finds in the page.
QVariant Evaluate(CWebBrowser2* browser, const QString& script) {
    QVariant result;
    bool done = false;
    browser->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                   [&](const QVariant& v) {
                                       result = v;
                                       done = true;
                                   });
    return QTest::qWaitFor([&] { return done; }, 10000) ? result : QVariant();
}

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
        QTest::newRow("allowed outside file") << "voxskin://ROOT/cache.htm" << true;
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
        for (const char* name : {"secret.txt", "cache.htm"}) {
            QFile file(skins.Folder() + '/' + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QVERIFY(QFile::link(skins.Folder() + "/secret.txt", skins.SkinPath("out.htm")));
        CSkinAccess access(skins.Skins());
        access.AllowFile(skins.Folder() + "/cache.htm");
        address.replace("SKINS", skins.Skins()).replace("ROOT", skins.Folder());
        QCOMPARE(access.Allows(QUrl(address)), allowed);
    }

    void hostileLines() {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        int connections = 0;
        connect(&server, &QTcpServer::newConnection, this, [&] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                ++connections;
                s->close();
            }
        });
        const QByteArray web = "http://127.0.0.1:" + QByteArray::number(server.serverPort());

        CSkinsFixture skins;
        QFile secret(skins.Folder() + "/secret.txt");
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("SECRET");
        secret.close();
        // A template that claims UTF-8: its CP949 bytes are read as CP949 all the same.
        skins.Write("basic.htm", "<html><head><meta charset=\"utf-8\"><title>t</title></head>"
                                 "<body><h5>VOXLIRO</h5><p>" +
                                     Cp949(QStringLiteral("살아있다")) + "</p></body></html>");
        const QByteArray line =
            "<script>document.title='ran'</script>"
            "<img src=\"" +
            web +
            "/img.png\"><img src=\"/etc/passwd\">"
            "<iframe src=\"" +
            web +
            "/frame\"></iframe>"
            "<iframe src=\"file:///etc/passwd\"></iframe><iframe src=\"../secret.txt\"></iframe>"
            "<a id=out href=\"file:///etc/passwd\">passwd</a> <a id=up "
            "href=\"../secret.txt\">up</a>"
            "<link rel=stylesheet href=\"" +
            web +
            "/s.css\">"
            "<link rel=preconnect href=\"" +
            web + "\"><link rel=dns-prefetch href=\"" + web +
            "\">"
            "<meta http-equiv=refresh content=\"0;url=" +
            web +
            "/refresh\">"
            "<meta http-equiv=refresh content=\"1;url=main.htm\">"
            "<object data=\"" +
            web + "/o.swf\"></object><video src=\"" + web +
            "/v.mp4\" autoplay>"
            "</video>" +
            Cp949(QStringLiteral("가사 줄"));
        CLyricsWindow window;
        CLyricsDlg& lyrics = window.lyrics;
        lyrics.show();
        QSignalSpy loads(lyrics.Browser(), &QWebEngineView::loadFinished);
        QVERIFY(WaitForLoad(loads));
        lyrics.ApplySkin(skins.SkinPath("basic.htm"));

        // Rendered as the window renders any line.
        lyrics::CLyricsDocument song;
        const QString path = skins.Folder() + "/song.mp3";
        QVERIFY(QFile::copy(VOX_FIXTURES "/untagged.mp3", path));
        song.lines = {{"0", line.toStdString()}};
        QVERIFY(lyrics::SaveSong(QFile::encodeName(path).toStdString(), song));
        QVERIFY(window.session.LoadLyrics(QFile::encodeName(path)));
        QVERIFY(WaitForLoad(loads));
        const QUrl page = lyrics.Browser()->url();
        QCOMPARE(CSkinAccess::PathOf(page), lyrics.PagePath());

        // Click both links where they are.
        for (const char* id : {"out", "up"}) {
            const QVariantList box =
                Evaluate(lyrics.Browser(), QStringLiteral("(function(){var r=document."
                                                          "getElementById('%1')."
                                                          "getBoundingClientRect();"
                                                          "return [r.x+2,r.y+2];})()")
                                               .arg(QLatin1String(id)))
                    .toList();
            QCOMPARE(box.size(), 2);
            QWidget* target = lyrics.Browser()->focusProxy();
            QVERIFY(target);
            QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(box[0].toInt(), box[1].toInt()));
        }
        // Time for refreshes, clicks and fetches to happen, were they allowed to.
        QTest::qWait(2500);
        QCOMPARE(connections, 0);
        QCOMPARE(lyrics.Browser()->url(), page);
        // A refused navigation ends as a failed load; nothing else loaded.
        for (const QList<QVariant>& load : loads) {
            QVERIFY(!load.value(0).toBool());
        }
        QCOMPARE(lyrics.Browser()->title(), QStringLiteral("t"));
        const QString text = PaneText(lyrics.Browser());
        QVERIFY2(text.contains(QStringLiteral("가사 줄")) &&
                     text.contains(QStringLiteral("살아있다")),
                 qPrintable(text));
        QVERIFY(!text.contains("SECRET") && !text.contains("root:"));
        // No frame got content, no picture loaded.
        QCOMPARE(Evaluate(lyrics.Browser(),
                          "Array.from(document.images).filter(i => i.naturalWidth > 0).length")
                     .toInt(),
                 0);
    }
};

QTEST_MAIN(WebBrowser2Test)
#include "test_webbrowser2.moc"
