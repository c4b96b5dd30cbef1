// The lyrics window over real song files and a real pane: lyrics and header loaded, the
// first line shown at once, lines followed as positions come, the lead setting, skins applied
// with and without lyrics, a missing template, a Skins folder that cannot take the page, and an
// installation's, which takes none.
#include "SkinsFixture.h"
#include "lyrics/SongFile.h"
#include "platform/CodePage.h"
#include "platform/SettingsStore.h"
#include "player/lyricspane/PageTemplate.h"
#include "player/lyricspane/SkinAccess.h"
#include "widgets/IconButton.h"

#include <QStandardPaths>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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
        // The idle page is read when the window first shows, not while the player starts.
        QCOMPARE(Shown(lyrics), QString());
        lyrics.show();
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
        lyrics.show();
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

    // The page is drawn from memory: where neither the Skins folder nor the cache folder can take
    // it, the line shows all the same.
    void lineShowsWhereNoPageCanBeWritten() {
        CSkinsFixture skins;
        const QString song = SongWithLines(skins.Folder());
        CLyricsWindow window;
        CLyricsDlg& lyrics = window.lyrics;
        QVERIFY(QDir().mkpath(lyrics.PagePath() + QStringLiteral("/blocked")));
        QFile::remove(lyrics.FallbackPagePath());
        QVERIFY(QDir().mkpath(lyrics.FallbackPagePath() + QStringLiteral("/blocked")));
        lyrics.SetSkinTemplate(skins.SkinPath("basic.htm"));
        QVERIFY(window.session.LoadLyrics(QFile::encodeName(song)));
        QCOMPARE(Shown(lyrics), lyrics.PagePath());
        QCOMPARE(lyrics.Browser()->PageText(), QStringLiteral("첫째 줄"));
        QVERIFY(QDir(lyrics.FallbackPagePath()).removeRecursively());
    }

    // Templates come from regular files inside the Skins folder only, read once when applied,
    // and within the page bound; any other is refused and the pane keeps the page it shows.
    void templatesFromTheSkinsFolderOnly_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("shown");
        QTest::newRow("a template") << "template" << true;
        QTest::newRow("a link to a template of the folder") << "link within" << true;
        QTest::newRow("a link to a file outside") << "link out" << false;
        QTest::newRow("a folder of the name") << "folder" << false;
        QTest::newRow("over the page bound") << "large" << false;
    }

    void templatesFromTheSkinsFolderOnly() {
        QFETCH(QString, kind);
        QFETCH(bool, shown);
        CSkinsFixture skins;
        const QByteArray night = "<p>night VOXLIRO</p>";
        skins.Write("night.htm", night);
        QFile outside(skins.Folder() + "/outside.htm");
        QVERIFY(outside.open(QIODevice::WriteOnly));
        outside.write(night);
        outside.close();
        const QString path = skins.SkinPath("chosen.htm");
        if (kind == "template") {
            skins.Write("chosen.htm", night);
        } else if (kind == "link within") {
            QVERIFY(QFile::link(skins.SkinPath("night.htm"), path));
        } else if (kind == "link out") {
            QVERIFY(QFile::link(outside.fileName(), path));
        } else if (kind == "folder") {
            QVERIFY(QDir().mkpath(path));
        } else {
            skins.Write("chosen.htm", night + QByteArray(int(MaxPageBytes), ' '));
        }
        const QString song = SongWithLines(skins.Folder());
        CLyricsWindow window;
        CLyricsDlg& lyrics = window.lyrics;
        lyrics.SetSkinTemplate(skins.SkinPath("basic.htm"));
        QVERIFY(window.session.LoadLyrics(QFile::encodeName(song)));
        const QByteArray before = skins.Read(lyrics.PagePath());
        lyrics.ApplySkin(path);
        QCOMPARE(lyrics.SkinTemplate(), path);
        // Read once: the template's file changing afterwards changes nothing until applied.
        skins.Write("night.htm", "<p>changed VOXLIRO</p>");
        window.session.TakePosition(120);
        const QString third = QStringLiteral("셋째 줄");
        if (shown) {
            QCOMPARE(lyrics.Browser()->PageText(), QStringLiteral("night ") + third);
        } else {
            QCOMPARE(skins.Read(lyrics.PagePath()), before);
            QCOMPARE(lyrics.Browser()->PageText(), QStringLiteral("첫째 줄"));
        }
    }

    // Templates of megabytes cost the player gigabytes once filled and parsed: each is refused
    // whole, under an address-space limit a few hundred megabytes above what the player holds,
    // and the pane keeps its page. (AddressSanitizer reserves terabytes: there the rows only
    // check the refusal.)
    void largeTemplatesAreRefusedWithinMemory_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("8 MB of words") << "<p>" + QByteArray("word ").repeated(1600000) + "VOXLIRO";
        QTest::newRow("16 MB of inline style")
            << "<style>" + QByteArray(".a{color:red}").repeated(1230000) + "</style>VOXLIRO";
        QTest::newRow("2 million placeholders") << QByteArray("VOXLIRO ").repeated(2000000);
    }

    void largeTemplatesAreRefusedWithinMemory() {
        QFETCH(QByteArray, bytes);
        CSkinsFixture skins;
        skins.Write("large.htm", bytes);
        bytes.clear();
        const QString song = SongWithLines(skins.Folder());
        CLyricsWindow window;
        CLyricsDlg& lyrics = window.lyrics;
        lyrics.SetSkinTemplate(skins.SkinPath("basic.htm"));
        QVERIFY(window.session.LoadLyrics(QFile::encodeName(song)));
        const QByteArray before = skins.Read(lyrics.PagePath());
        const pid_t child = fork();
        if (child == 0) {
#if !defined(__SANITIZE_ADDRESS__)
            QFile statm(QStringLiteral("/proc/self/statm"));
            const long pages =
                statm.open(QIODevice::ReadOnly) ? statm.readAll().split(' ')[0].toLong() : 0;
            const rlim_t held = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE));
            const rlimit limit{held + (rlim_t(256) << 20), held + (rlim_t(256) << 20)};
            if (pages == 0 || setrlimit(RLIMIT_AS, &limit) != 0) {
                _exit(3);
            }
#endif
            lyrics.ApplySkin(skins.SkinPath("large.htm"));
            window.session.TakePosition(120);
            const bool kept = skins.Read(lyrics.PagePath()) == before &&
                              lyrics.Browser()->PageText() == QStringLiteral("첫째 줄");
            _exit(kept ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY2(WIFEXITED(status), "the player died");
        QCOMPARE(WEXITSTATUS(status), 0);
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
