// pl.dat: how lines become entries (pairing by order, bad lines, long lines, missing paths), that
// whatever the player holds reads back as it was, what a save writes, and that a save never
// leaves the user without a list nor writes over anything but a regular file.
#include "player/session/PlaylistFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using Entries = QList<std::pair<QByteArray, QByteArray>>;
Q_DECLARE_METATYPE(Entries)

namespace {

Entries Flatten(const std::vector<CPlaylistEntry>& entries) {
    Entries flat;
    for (const CPlaylistEntry& e : entries) {
        flat.append({e.name, e.path});
    }
    return flat;
}

std::vector<CPlaylistEntry> Unflatten(const Entries& flat) {
    std::vector<CPlaylistEntry> entries;
    for (const auto& [name, path] : flat) {
        entries.push_back({name, path});
    }
    return entries;
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

const QByteArray Long(5000, 'x');

} // namespace

class PlaylistFileTest : public QObject {
    Q_OBJECT
private slots:
    void parse_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<bool>("dropped");
        QTest::newRow("the installer's demo list")
            << QByteArray("<name>demo</name>\r\n<path>/opt/voxliro/demo.mp3</path>\r\n")
            << Entries{{"demo", "/opt/voxliro/demo.mp3"}} << false;
        QTest::newRow("names and paths pair by their order, not by neighbourhood")
            << QByteArray("<name>a</name>\r\n<name>b</name>\r\n<path>/a.mp3</path>\r\n"
                          "<path>/b.mp3</path>\r\n")
            << Entries{{"a", "/a.mp3"}, {"b", "/b.mp3"}} << false;
        QTest::newRow("a path line before its name line")
            << QByteArray("<path>/a.mp3</path>\r\n<name>a</name>\r\n<path>/b.mp3</path>\r\n"
                          "<name>b</name>\r\n")
            << Entries{{"a", "/a.mp3"}, {"b", "/b.mp3"}} << false;
        QTest::newRow("an empty line empties the list and ends the reading")
            << QByteArray("<name>a</name>\r\n<path>/a.mp3</path>\r\n\r\n<name>b</name>\r\n"
                          "<path>/b.mp3</path>\r\n")
            << Entries{} << true;
        // A line too long is refused with its entry; the entries after it keep their pairs.
        QTest::newRow("a 5,000-byte name line")
            << "<name>a</name>\r\n<path>/a.mp3</path>\r\n<name>" + Long +
                   "</name>\r\n<path>/x.mp3</path>\r\n<name>b</name>\r\n<path>/b.mp3</path>\r\n"
            << Entries{{"a", "/a.mp3"}, {"b", "/b.mp3"}} << true;
        QTest::newRow("a 5,000-byte path line")
            << "<name>x</name>\r\n<path>" + Long +
                   "</path>\r\n<name>b</name>\r\n<path>/b.mp3</path>\r\n"
            << Entries{{"b", "/b.mp3"}} << true;
        QTest::newRow("a 5,000-byte path line before its name line")
            << "<path>/a.mp3</path>\r\n<name>a</name>\r\n<path>" + Long +
                   "</path>\r\n<name>x</name>\r\n<path>/b.mp3</path>\r\n<name>b</name>\r\n"
            << Entries{{"a", "/a.mp3"}, {"b", "/b.mp3"}} << true;
        QTest::newRow("a 5,000-byte line at the end")
            << "<name>a</name>\r\n<path>/a.mp3</path>\r\n" + Long << Entries{{"a", "/a.mp3"}}
            << true;
        QTest::newRow("more names than paths: the extra entries have no path")
            << QByteArray("<name>a</name>\r\n<path>/a.mp3</path>\r\n<name>b</name>\r\n")
            << Entries{{"a", "/a.mp3"}, {"b", ""}} << false;
        QTest::newRow("a name holding the closing tag loses it")
            << QByteArray("<name>x</name>y</name>\r\n<path>/x.mp3</path>\r\n")
            << Entries{{"xy", "/x.mp3"}} << false;
        QTest::newRow("lines ended by LF alone (edited by hand)")
            << QByteArray("<name>a</name>\n<path>/a.mp3</path>\n") << Entries{{"a", "/a.mp3"}}
            << false;
        QTest::newRow("CP949 names and paths stay their bytes")
            << QByteArray(
                   "<name>\xb3\xeb\xb7\xa1</name>\r\n<path>/m/\xb3\xeb\xb7\xa1.mp3</path>\r\n")
            << Entries{{"\xb3\xeb\xb7\xa1", "/m/\xb3\xeb\xb7\xa1.mp3"}} << false;
        QTest::newRow("a plain '%' stays; an escaped line's lone '%' too")
            << QByteArray("<name>100%41</name>\r\n<path>/a.mp3</path>\r\n"
                          "<name><name>a%0Ab%zz%4</name>\r\n<path>/b.mp3</path>\r\n")
            << Entries{{"100%41", "/a.mp3"}, {"a\nb%zz%4", "/b.mp3"}} << false;
        QTest::newRow("an empty file") << QByteArray() << Entries{} << false;
    }
    void parse() {
        QFETCH(QByteArray, file);
        QFETCH(Entries, entries);
        QFETCH(bool, dropped);
        const CPlaylistFile::Loaded loaded = CPlaylistFile::Parse(file);
        QCOMPARE(Flatten(loaded.entries), entries);
        QCOMPARE(loaded.droppedEntries, dropped);
    }

    // Whatever names and paths the player holds come back as they were, each entry with its own.
    void composeReadsBack_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("lines"); // the lines written, when they matter
        QTest::newRow("plain, as always") << QByteArray("노래 하나.mp3") << QByteArray("/m/a.mp3")
                                          << QByteArray("<name>노래 하나.mp3</name>\r\n"
                                                        "<path>/m/a.mp3</path>\r\n");
        QTest::newRow("a line feed in the name")
            << QByteArray("a\nb.mp3") << QByteArray("/m/a\nb.mp3")
            << QByteArray("<name><name>a%0Ab.mp3</name>\r\n<path><path>/m/a%0Ab.mp3</path>\r\n");
        QTest::newRow("CR LF, CR and a tab")
            << QByteArray("a\r\nb\r\tc") << QByteArray("/a\r") << QByteArray();
        QTest::newRow("tags in the name")
            << QByteArray("<name>x</name><path>.mp3") << QByteArray("/m/x.mp3") << QByteArray();
        QTest::newRow("a folder named <name> in the path")
            << QByteArray("x.mp3") << QByteArray("/m/<name>/x.mp3") << QByteArray();
        QTest::newRow("the path's own tags in the path")
            << QByteArray("y.mp3") << QByteArray("/<path>/a</path>b/y.mp3") << QByteArray();
        QTest::newRow("a name that begins with its doubled tag")
            << QByteArray("<name><name>%41") << QByteArray("/z.mp3") << QByteArray();
        QTest::newRow("CP949 bytes")
            << QByteArray("\xb3\xeb\xb7\xa1.mp3") << QByteArray("/m/\xb3\xeb\xb7\xa1.mp3")
            << QByteArray("<name>\xb3\xeb\xb7\xa1.mp3</name>\r\n"
                          "<path>/m/\xb3\xeb\xb7\xa1.mp3</path>\r\n");
    }
    void composeReadsBack() {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, lines);
        // Between two plain entries, which must keep their own names and paths.
        const Entries entries{{"a", "/a.mp3"}, {name, path}, {"b", "/b.mp3"}};
        const QByteArray file = CPlaylistFile::Compose(Unflatten(entries));
        if (!lines.isEmpty()) {
            QVERIFY(file.contains(lines));
        }
        const CPlaylistFile::Loaded loaded = CPlaylistFile::Parse(file);
        QCOMPARE(Flatten(loaded.entries), entries);
        QVERIFY(!loaded.droppedEntries);
        QVERIFY(CPlaylistFile::Fits({name, path}));
    }

    // A path whose line would pass the limit is not taken: it could not be read back.
    void longPathsDoNotFit() {
        QVERIFY(CPlaylistFile::Fits({"n", '/' + QByteArray(4079, 'p')}));
        QVERIFY(!CPlaylistFile::Fits({"n", '/' + QByteArray(4080, 'p')}));
        // Escaped bytes count three each.
        QVERIFY(!CPlaylistFile::Fits({"n", '/' + QByteArray(1400, '\n')}));
        const std::vector<CPlaylistEntry> fitting = {{"n", '/' + QByteArray(4079, 'p')}};
        QCOMPARE(Flatten(CPlaylistFile::Parse(CPlaylistFile::Compose(fitting)).entries),
                 Flatten(fitting));
    }

    // What a save writes reads back as the same list, and is written in the line format exactly.
    void saveWritesTheLineFormat() {
        QTemporaryDir folder;
        const QString path = folder.filePath("pl.dat");
        const std::vector<CPlaylistEntry> entries = {{"노래 하나", "/m/a.mp3"},
                                                     {"\xb3\xeb", "/m/\xb3\xeb.mp3"}};
        QVERIFY(CPlaylistFile::Save(path, entries, false).Ok());
        QCOMPARE(ReadAll(path),
                 QByteArray("<name>노래 하나</name>\r\n<path>/m/a.mp3</path>\r\n"
                            "<name>\xb3\xeb</name>\r\n<path>/m/\xb3\xeb.mp3</path>\r\n"));
        QCOMPARE(Flatten(CPlaylistFile::Load(path).entries), Flatten(entries));
        // Nothing is left beside it, and an empty list gives an empty file.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"pl.dat"});
        QVERIFY(CPlaylistFile::Save(path, {}, false).Ok());
        QCOMPARE(ReadAll(path), QByteArray());
        QVERIFY(CPlaylistFile::Load(folder.filePath("missing.dat")).entries.empty());
    }

    // A list that loading could not read whole is kept as pl.dat.bak before a new one replaces
    // it, and an empty list is never written over it.
    void saveKeepsWhatCouldNotBeRead() {
        QTemporaryDir folder;
        const QString path = folder.filePath("pl.dat");
        const QByteArray old = "<name>a</name>\r\n\r\n<path>/a.mp3</path>\r\n";
        WriteAll(path, old);
        QVERIFY(CPlaylistFile::Load(path).droppedEntries);
        QVERIFY(CPlaylistFile::Save(path, {}, true).Ok());
        QCOMPARE(ReadAll(path), old);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"pl.dat"});

        QVERIFY(CPlaylistFile::Save(path, {{"n", "/n.mp3"}}, true).Ok());
        QCOMPARE(ReadAll(path + ".bak"), old);
        QCOMPARE(ReadAll(path), QByteArray("<name>n</name>\r\n<path>/n.mp3</path>\r\n"));

        // A list that cannot be written is reported.
        QVERIFY(!CPlaylistFile::Save(folder.filePath("missing/pl.dat"), {}, false).Ok());
    }

    // pl.dat as a FIFO, or a link to one, is neither waited on nor replaced; a link to a regular
    // file replaces the file it names and stays a link.
    void onlyRegularFilesAreReadAndReplaced() {
        QTemporaryDir folder;
        const QString fifo = folder.filePath("fifo");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QString link = folder.filePath("link.dat");
        QVERIFY(QFile::link(fifo, link));
        for (const QString& path : {fifo, link}) {
            QVERIFY(CPlaylistFile::Load(path).entries.empty());
            for (bool keepOld : {false, true}) {
                QCOMPARE(CPlaylistFile::Save(path, {{"n", "/n.mp3"}}, keepOld).error, ENXIO);
            }
        }
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(fifo).constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
        QCOMPARE(QFileInfo(link).symLinkTarget(), fifo);

        const QString real = folder.filePath("real.dat");
        const QString toReal = folder.filePath("pl.dat");
        WriteAll(real, "<name>a</name>\r\n<path>/a.mp3</path>\r\n");
        QVERIFY(QFile::link(real, toReal));
        QCOMPARE(CPlaylistFile::Load(toReal).entries.size(), size_t(1));
        QVERIFY(CPlaylistFile::Save(toReal, {{"n", "/n.mp3"}}, false).Ok());
        QCOMPARE(QFileInfo(toReal).symLinkTarget(), real);
        QCOMPARE(ReadAll(real), QByteArray("<name>n</name>\r\n<path>/n.mp3</path>\r\n"));
    }
};

QTEST_GUILESS_MAIN(PlaylistFileTest)
#include "test_playlistfile.moc"
