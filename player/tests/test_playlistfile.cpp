// pl.dat: how lines become entries (pairing by order, bad lines, long lines, missing paths), what
// a save writes, and that a save never leaves the user without a list.
#include "player/PlaylistFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Entries = QList<std::pair<QString, QByteArray>>;
Q_DECLARE_METATYPE(Entries)

namespace {

Entries Flatten(const std::vector<CPlaylistEntry>& entries) {
    Entries flat;
    for (const CPlaylistEntry& e : entries) {
        flat.append({e.displayName, e.path});
    }
    return flat;
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

class PlaylistFileTest : public QObject {
    Q_OBJECT
private slots:
    void parse_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<bool>("emptied");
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
        QTest::newRow("a 5,000-byte line is refused whole; the rest still counts")
            << "<name>a</name>\r\n<path>/a.mp3</path>\r\n<name>" + QByteArray(4987, 'x') +
                   "</name>\r\n"
            << Entries{{"a", "/a.mp3"}} << false;
        QTest::newRow("more names than paths: the extra entries have no path")
            << QByteArray("<name>a</name>\r\n<path>/a.mp3</path>\r\n<name>b</name>\r\n")
            << Entries{{"a", "/a.mp3"}, {"b", ""}} << false;
        QTest::newRow("a name holding the closing tag loses it")
            << QByteArray("<name>x</name>y</name>\r\n<path>/x.mp3</path>\r\n")
            << Entries{{"xy", "/x.mp3"}} << false;
        QTest::newRow("lines ended by LF alone (edited by hand)")
            << QByteArray("<name>a</name>\n<path>/a.mp3</path>\n") << Entries{{"a", "/a.mp3"}}
            << false;
        QTest::newRow("paths are bytes: a CP949 name that is not UTF-8 stays whole")
            << QByteArray("<name>k</name>\r\n<path>/m/\xb3\xeb\xb7\xa1.mp3</path>\r\n")
            << Entries{{"k", "/m/\xb3\xeb\xb7\xa1.mp3"}} << false;
        QTest::newRow("an empty file") << QByteArray() << Entries{} << false;
    }
    void parse() {
        QFETCH(QByteArray, file);
        QFETCH(Entries, entries);
        QFETCH(bool, emptied);
        const CPlaylistFile::Loaded loaded = CPlaylistFile::Parse(file);
        QCOMPARE(Flatten(loaded.entries), entries);
        QCOMPARE(loaded.emptiedByBadLine, emptied);
    }

    // What a save writes reads back as the same list, and is written in the line format exactly.
    void saveWritesTheLineFormat() {
        QTemporaryDir folder;
        const QString path = folder.filePath("pl.dat");
        const std::vector<CPlaylistEntry> entries = {{"노래 하나", "/m/a.mp3"},
                                                     {"b", "/m/\xb3\xeb.mp3"}};
        QVERIFY(CPlaylistFile::Save(path, entries, false));
        QCOMPARE(ReadAll(path), QByteArray("<name>노래 하나</name>\r\n<path>/m/a.mp3</path>\r\n"
                                           "<name>b</name>\r\n<path>/m/\xb3\xeb.mp3</path>\r\n"));
        QCOMPARE(Flatten(CPlaylistFile::Load(path).entries), Flatten(entries));
        // Nothing is left beside it, and an empty list gives an empty file.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"pl.dat"});
        QVERIFY(CPlaylistFile::Save(path, {}, false));
        QCOMPARE(ReadAll(path), QByteArray());
        QVERIFY(CPlaylistFile::Load(folder.filePath("missing.dat")).entries.empty());
    }

    // A list emptied by one bad line is kept as pl.dat.bak before the new one replaces it.
    void saveKeepsWhatCouldNotBeRead() {
        QTemporaryDir folder;
        const QString path = folder.filePath("pl.dat");
        const QByteArray old = "<name>a</name>\r\n\r\n<path>/a.mp3</path>\r\n";
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(old);
        }
        QVERIFY(CPlaylistFile::Load(path).emptiedByBadLine);
        QVERIFY(CPlaylistFile::Save(path, {{"n", "/n.mp3"}}, true));
        QCOMPARE(ReadAll(path + ".bak"), old);
        QCOMPARE(ReadAll(path), QByteArray("<name>n</name>\r\n<path>/n.mp3</path>\r\n"));

        // A list that cannot be written is reported.
        QVERIFY(!CPlaylistFile::Save(folder.filePath("missing/pl.dat"), {}, false));
    }
};

QTEST_GUILESS_MAIN(PlaylistFileTest)
#include "test_playlistfile.moc"
