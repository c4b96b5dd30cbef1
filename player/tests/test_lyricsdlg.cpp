// The lyrics window over real song files and a real pane: lyrics and header loaded, the
// first line shown at once, lines followed as positions come, the lead setting, skins applied
// with and without lyrics, a missing template, a Skins folder that cannot take the page, and an
// installation's, which takes none.
#include "SkinsFixture.h"
#include "lyrics/SongFile.h"
#include "platform/CodePage.h"
#include "platform/SettingsStore.h"
#include "player/lyricspane/SkinAccess.h"
#include "widgets/IconButton.h"

#include <QStandardPaths>

namespace {

std::string Ansi(const char* utf8) {
    return *ToAnsi(QString::fromUtf8(utf8));
}

// A copy of the untagged fixture saved with three timed lines, the second a picture.
QString SongWithLines(const QString& folder) {
    const QString path = folder + QStringLiteral("/song.mp3");
    QFile::copy(QStringLiteral(VOX_FIXTURES "/untagged.mp3"), path);
    lyrics::CLyricsDocument document;
    document.header.artist = Ansi("가수");
    document.header.title = Ansi("노래");
    document.header.comment = Ansi("설명");
    document.header.editor = Ansi("편집자");
    document.header.artist_url = "http://example.com/";
    using lyrics::CTime;
    document.lines = {{CTime::FromMs(2000), Ansi("첫째 줄")},
                      {CTime::FromMs(5000), "<img src=\"Image/dot.png\">"},
                      {CTime::FromMs(10000), Ansi("셋째 줄")}};
    if (!lyrics::SaveSong(QFile::encodeName(path).toStdString(), document)) {
        return QString();
    }
    return path;
}

// The page the pane shows, as a file path.
QString Shown(CLyricsDlg& lyrics) {
    return lyrics.Browser()->ShownPath();
}

// Pixels of the fixture's red picture in the pane.
int RedPixels(CLyricsDlg& lyrics) {
    const QImage shown = lyrics.Browser()->Picture();
    int count = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            count += shown.pixel(x, y) == qRgb(255, 0, 0);
        }
    }
    return count;
}

} // namespace

class LyricsDlgTest : public QObject {
    Q_OBJECT
private slots:
    void windowAndButtons() {
        CSkinsFixture skins;
        CLyricsWindow window;
        CLyricsDlg& lyrics = window.lyrics;
        QCOMPARE(lyrics.size(), QSize(341, 252));
        QCOMPARE(lyrics.Browser()->geometry(), QRect(4, 45, 333, 202));
        QCOMPARE(lyrics.Browser()->contextMenuPolicy(), Qt::NoContextMenu);
        QCOMPARE(lyrics.IdlePagePath(), skins.SkinPath("main.htm"));
        QCOMPARE(lyrics.PagePath(), skins.SkinPath("page.htm"));
        QCOMPARE(Shown(lyrics), skins.SkinPath("main.htm"));
        QCOMPARE(lyrics.Browser()->PageText(), QStringLiteral("idle"));
        lyrics.SkinButton()->click();
        lyrics.CloseButton()->click();
        QCOMPARE(window.operations.toggleSkinList, 1);
        QCOMPARE(window.operations.hideLyrics, 1);
    }

    // The header comes from the block (replacing the tag's), the first line shows at once and
    // lines follow the positions; a picture line loses the template's heading.
    void loadsAndFollows() {
        CSkinsFixture skins;
        skins.WritePicture("Image/dot.png", 16);
        const QString song = SongWithLines(skins.Folder());
        QVERIFY(!song.isEmpty());
        CLyricsWindow window;
        CLyricsDlg& lyrics = window.lyrics;
        lyrics.SetSkinTemplate(skins.SkinPath("basic.htm"));

        QVERIFY(window.session.LoadLyrics(QFile::encodeName(song)));
        QCOMPARE(window.session.Model().Lyrics().header.artist_url,
                 std::string("http://example.com/"));
        QCOMPARE(window.session.Model().Lyrics().header.editor, Ansi("편집자"));
        QCOMPARE(window.session.Model().Lyrics().header.title, Ansi("노래"));
        QCOMPARE(window.session.Model().Lyrics().lines.size(), std::size_t(3));
        QCOMPARE(skins.Read(lyrics.PagePath()), QByteArray("<html><body><h5>") +
                                                    QByteArray::fromStdString(Ansi("첫째 줄")) +
                                                    "</h5></body></html>\n");
        QCOMPARE(Shown(lyrics), lyrics.PagePath());
        QCOMPARE(lyrics.Browser()->PageText(), QStringLiteral("첫째 줄"));

        // Within the line the page is neither written nor drawn again.
        QVERIFY(QFile::remove(lyrics.PagePath()));
        window.session.TakePosition(30);
        QCOMPARE(window.session.LineStatus(), QStringLiteral("SET"));
        QVERIFY(!QFile::exists(lyrics.PagePath()));
        window.session.TakePosition(50);
        QVERIFY(window.session.LineStatus().startsWith(QStringLiteral("NEXT>")));
        QCOMPARE(skins.Read(lyrics.PagePath()),
                 QByteArray("<html><body><img src=\"Image/dot.png\"></body></html>\n"));
        QCOMPARE(RedPixels(lyrics), 16 * 16);

        window.session.TakePosition(120);
        QCOMPARE(window.session.LineStatus(), QStringLiteral("END"));
        QCOMPARE(window.session.CurrentLine(), std::size_t(2));
        QCOMPARE(window.session.CurrentLineText(), Ansi("셋째 줄"));
    }

    // Without a block: false, the tag's fields as the header, positions only set the status.
    void songsWithoutLyrics() {
        CSkinsFixture skins;
        CLyricsWindow window;
        CLyricsDlg& lyrics = window.lyrics;
        lyrics.SetSkinTemplate(skins.SkinPath("basic.htm"));
        QVERIFY(!window.session.LoadLyrics(QByteArray(VOX_FIXTURES "/id3v1.mp3")));
        QCOMPARE(window.session.Model().Lyrics().header.title, std::string("Other Title"));
        QCOMPARE(window.session.Model().Lyrics().header.comment, std::string("written elsewhere"));
        QVERIFY(window.session.Model().Lyrics().lines.empty());
        window.session.TakePosition(50);
        QCOMPARE(window.session.LineStatus(), QStringLiteral("NOLIRO"));
        QVERIFY(!QFile::exists(lyrics.PagePath()));

        // A song with lyrics, then one without: the old lines are gone.
        QVERIFY(window.session.LoadLyrics(QByteArray(VOX_FIXTURES "/legacy.mp3")));
        QVERIFY(!window.session.LoadLyrics(QByteArray("/no/such/song.mp3")));
        QCOMPARE(window.session.Model().Lyrics(), lyrics::CLyricsDocument());
        QVERIFY(!window.session.LyricsLoaded());
    }

    // A skin applied without lyrics waits for the next line; with lyrics it shows at once. A
    // template that is not there renders nothing.
    void appliesSkins() {
        CSkinsFixture skins;
        skins.Write("night.htm", "<p class=night>VOXLIRO</p>");
        CLyricsWindow window;
        CLyricsDlg& lyrics = window.lyrics;
        lyrics.SetSkinTemplate(skins.SkinPath("gone.htm"));
        QVERIFY(window.session.LoadLyrics(QByteArray(VOX_FIXTURES "/legacy.mp3")));
        QVERIFY(!QFile::exists(lyrics.PagePath()));

        QVERIFY(!window.session.LoadLyrics(QByteArray(VOX_FIXTURES "/untagged.mp3")));
        lyrics.ApplySkin(skins.SkinPath("night.htm"));
        QCOMPARE(lyrics.SkinTemplate(), skins.SkinPath("night.htm"));
        QVERIFY(!QFile::exists(lyrics.PagePath()));
        QCOMPARE(Shown(lyrics), lyrics.IdlePagePath());

        QVERIFY(window.session.LoadLyrics(QByteArray(VOX_FIXTURES "/legacy.mp3")));
        const QByteArray first = QByteArray::fromStdString(Ansi("하나 둘 셋"));
        QCOMPARE(skins.Read(lyrics.PagePath()), "<p class=night>" + first + "</p>");
        lyrics.ApplySkin(skins.SkinPath("basic.htm"));
        QCOMPARE(skins.Read(lyrics.PagePath()),
                 "<html><body><h5>" + first + "</h5></body></html>\n");
        QCOMPARE(Shown(lyrics), lyrics.PagePath());
        QCOMPARE(lyrics.Browser()->PageText(), FromAnsi(first.toStdString()));
    }

    // A page that cannot go into the Skins folder goes to the cache folder, with the Skins
    // folder as its base, so its pictures still show.
    void pageInCacheWhenSkinsRefuseIt() {
        CSkinsFixture skins;
        skins.WritePicture("Image/dot.png", 16);
        QVERIFY(QDir().mkpath(skins.SkinPath("page.htm") + QStringLiteral("/blocked")));
        const QString song = SongWithLines(skins.Folder());
        CLyricsWindow window;
        CLyricsDlg& lyrics = window.lyrics;
        lyrics.SetSkinTemplate(skins.SkinPath("basic.htm"));
        QVERIFY(window.session.LoadLyrics(QFile::encodeName(song)));
        window.session.TakePosition(50);
        QCOMPARE(lyrics.FallbackPagePath(),
                 QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                     QStringLiteral("/voxliro/page.htm"));
        const QByteArray page = skins.Read(lyrics.FallbackPagePath());
        QCOMPARE(page, "<base href=\"" + CSkinAccess::UrlOf(skins.Skins()).toEncoded() +
                           "/\">\r\n<html><body><img src=\"Image/dot.png\"></body></html>\n");
        QCOMPARE(Shown(lyrics), lyrics.FallbackPagePath());
        QCOMPARE(RedPixels(lyrics), 16 * 16);
    }

    // An installation's Skins folder is shared by its users and stays as it was installed, even
    // where this user may write it (root): the page goes to the cache folder.
    void installedSkinsKeepNoPage() {
        CSkinsFixture skins;
        const QString song = SongWithLines(skins.Folder());
        QTemporaryDir user;
        CountingOperations operations;
        CPlayerSession session{CPlayerFiles(skins.Folder(), user.path(), false, false)};
        CLyricsDlg lyrics{operations, session, nullptr};
        lyrics.SetSkinTemplate(skins.SkinPath("basic.htm"));
        QVERIFY(session.LoadLyrics(QFile::encodeName(song)));
        QVERIFY(!QFile::exists(lyrics.PagePath()));
        QCOMPARE(Shown(lyrics), lyrics.FallbackPagePath());
        QVERIFY(skins.Read(lyrics.FallbackPagePath()).contains(Ansi("첫째 줄")));
    }
};

QTEST_MAIN(LyricsDlgTest)
#include "test_lyricsdlg.moc"
