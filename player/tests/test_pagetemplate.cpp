// Filling a skin template with a lyric line: placeholders, media lines, long template lines, a
// template that is not there or over the page bound; and the page written beside its place and
// renamed over it, never through a link.
#include "player/lyricspane/PageFile.h"
#include "player/lyricspane/PageTemplate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class PageTemplateTest : public QObject {
    Q_OBJECT
private slots:
    void fillsLine_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("filled");
        QTest::newRow("placeholder twice")
            << QByteArray("<b>VOXLIRO</b>|VOXLIRO\n") << QByteArray("\xb0\xa1")
            << QByteArray("<b>\xb0\xa1</b>|\xb0\xa1\n");
        QTest::newRow("heading kept for words")
            << QByteArray("<h5>VOXLIRO</h5>") << QByteArray("la") << QByteArray("<h5>la</h5>");
        QTest::newRow("heading dropped for a picture")
            << QByteArray("<h5>VOXLIRO</h5>") << QByteArray("<img src=Image/a.png>")
            << QByteArray("<img src=Image/a.png>");
        QTest::newRow("heading dropped for embedded media")
            << QByteArray("<h5>x</h5><h5>VOXLIRO</h5>") << QByteArray("<embed src=a.mid>")
            << QByteArray("x<embed src=a.mid>");
        QTest::newRow("only the template's headings go")
            << QByteArray("VOXLIRO") << QByteArray("<img><h5>") << QByteArray("<img><h5>");
        QTest::newRow("the text is not searched again")
            << QByteArray("[VOXLIRO]") << QByteArray("VOXLIRO VOXLIRO")
            << QByteArray("[VOXLIRO VOXLIRO]");
        QTest::newRow("lower case is no placeholder")
            << QByteArray("voxliro VOXLIR") << QByteArray("x") << QByteArray("voxliro VOXLIR");
    }

    void fillsLine() {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, filled);
        const std::string t = text.toStdString();
        QCOMPARE(QByteArray::fromStdString(FillTemplateLine(line.toStdString(), t, IsMediaLine(t))),
                 filled);
    }

    // A 2,000-byte template line with placeholders across every 511-byte boundary is filled
    // whole; lines keep their own ends; a missing template gives nothing.
    void fillsFile() {
        QTemporaryDir dir;
        QByteArray longLine(2000, 'a');
        for (int at : {0, 508, 1020, 1530, 1993}) {
            longLine.replace(at, 7, "VOXLIRO");
        }
        const QByteArray content = "<p>\r\n" + longLine + "\n<h5>VOXLIRO</h5>";
        const QString path = dir.filePath(QStringLiteral("t.htm"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        const auto filled = CPageTemplate::Read(QFile::encodeName(path).toStdString());
        QVERIFY(filled);
        const auto page = filled->Fill("<img src=x>");
        QVERIFY(page);
        QByteArray expected = content;
        expected.replace("<h5>", "").replace("</h5>", "").replace("VOXLIRO", "<img src=x>");
        QCOMPARE(QByteArray::fromStdString(*page), expected);
        QVERIFY(!CPageTemplate::Read(QFile::encodeName(dir.filePath("none.htm")).toStdString()));
    }

    // A skin is a few KB: a template over the page bound is refused like one that cannot be
    // read, and so is a fill whose page would pass it (every placeholder takes the whole line:
    // a template full of them with a long line would make a page of their product).
    void refusesPagesOverTheBound_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("lineBytes");
        QTest::addColumn<int>("pageBytes"); // -1: refused
        QTest::newRow("placeholders times a short line")
            << QByteArray("VOXLIRO").repeated(5000) << 2 << 10000;
        QTest::newRow("placeholders times a long line")
            << QByteArray("VOXLIRO").repeated(5000) << 8 * 1024 << -1; // 40 MB
        QTest::newRow("a template at the bound")
            << QByteArray(int(MaxPageBytes) - 7, 'w') + "VOXLIRO" << 7 << int(MaxPageBytes);
        QTest::newRow("a template at the bound, a longer line")
            << QByteArray(int(MaxPageBytes) - 7, 'w') + "VOXLIRO" << 8 << -1;
        QTest::newRow("a template over the bound")
            << QByteArray(int(MaxPageBytes) + 1, 'w') << 1 << -1;
    }

    void refusesPagesOverTheBound() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, lineBytes);
        QFETCH(int, pageBytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.htm"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const auto read = CPageTemplate::Read(QFile::encodeName(path).toStdString());
        const auto page = read ? read->Fill(std::string(size_t(lineBytes), 'x')) : std::nullopt;
        QCOMPARE(page ? int(page->size()) : -1, pageBytes);
    }

    // A template that is a FIFO (or a folder) is no template: nothing waits for a writer.
    // (Whoever opens it to read is let go at once, so a fault shows as a page rather than a hang.)
    void onlyARegularFileIsATemplate() {
        QTemporaryDir dir;
        const QByteArray pipe = QFile::encodeName(dir.filePath(QStringLiteral("pipe.htm")));
        QVERIFY(::mkfifo(pipe.constData(), 0600) == 0);
        std::atomic<bool> stop{false};
        std::thread writer([&] {
            while (!stop) {
                const int fd = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    ::close(fd);
                }
                ::usleep(1000);
            }
        });
        const bool read = CPageTemplate::Read(pipe.toStdString()).has_value();
        stop = true;
        writer.join();
        QVERIFY(!read);
        QVERIFY(!CPageTemplate::Read(QFile::encodeName(dir.path()).toStdString()));
    }

    // The page replaces the old one whole and leaves no temporary file; where it cannot be put,
    // the old page stays and nothing is left behind.
    void writesPageReplacing() {
        QTemporaryDir dir;
        const QByteArray page = QFile::encodeName(dir.filePath(QStringLiteral("page.htm")));
        QVERIFY(WritePageReplacing(page, "old page, longer than the new one"));
        QVERIFY(WritePageReplacing(page, "new"));
        QFile file(QString::fromLocal8Bit(page));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("new"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"page.htm"});

        // A folder in the page's place cannot be replaced, not even by root.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("blocked.htm/inside")));
        QVERIFY(!WritePageReplacing(QFile::encodeName(dir.filePath("blocked.htm")), "x"));
        QVERIFY(!WritePageReplacing(QFile::encodeName(dir.filePath("no/such/page.htm")), "x"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"page.htm"});
    }

    // The page is the player's own file: a link in its place (a skin archive may carry one) is
    // replaced by the page, whatever it names; the file it named keeps its bytes.
    void replacesALinkInThePagesPlace_data() {
        QTest::addColumn<QString>("names");
        QTest::newRow("the user's file") << "notes.txt";
        QTest::newRow("nothing") << "gone.txt";
        QTest::newRow("a device") << "/dev/null";
    }
    void replacesALinkInThePagesPlace() {
        QFETCH(QString, names);
        QTemporaryDir dir;
        QFile notes(dir.filePath(QStringLiteral("notes.txt")));
        QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("mine") == 4);
        notes.close();
        const QString page = dir.filePath(QStringLiteral("page.htm"));
        QVERIFY(QFile::link(names.startsWith('/') ? names : dir.filePath(names), page));
        QVERIFY(WritePageReplacing(QFile::encodeName(page), "<p>line</p>"));
        QVERIFY(!QFileInfo(page).isSymLink());
        QVERIFY(QFileInfo(page).isFile());
        QFile written(page);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray("<p>line</p>"));
        QVERIFY(notes.open(QIODevice::ReadOnly));
        QCOMPARE(notes.readAll(), QByteArray("mine"));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("gone.txt"))));
    }
};

QTEST_GUILESS_MAIN(PageTemplateTest)
#include "test_pagetemplate.moc"
