// The equalizer of a session with a recording engine, and its window: eq.dat as it is read and
// written, the read-outs, the buttons at their bounds, the presets' cycling and the bytes they
// send; and the main window's exit writing eq.dat.
#include "player/session/EngineCommands.h"
#include "player/session/PlayerSession.h"
#include "player/tests/NoOperations.h"
#include "player/tests/PlayerHarness.h"
#include "player/windows/EqualizerDlg.h"
#include "player/windows/PlayerDlg.h"
#include "widgets/IconButton.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <sys/stat.h>
#include <vector>

namespace {

// One call made on the engine, flattened so that calls of different kinds compare in a single
// list. The code tells which method was called; 58 and 66 are the two requests and carry no
// values. Values are ints, so the unsigned volume bytes and the signed bands fit one type.
struct CSentCommand {
    int code;
    std::vector<int> values; // 57: balance, PCM, master; 65: the 64 bytes

    // Compares the code and the whole value list, which lets QCOMPARE match one command or a
    // complete sequence.
    bool operator==(const CSentCommand&) const = default;
};

// Stands in for the engine and appends each call in the order it comes. Repeats are kept as
// separate entries, so a test can tell a setting sent twice from one sent once.
class CRecordingEngine : public CEngineCommands {
public:
    void SetOutputVolume(uint8_t balance, uint8_t pcm, uint8_t master) override {
        sent.push_back({57, {balance, pcm, master}});
    }
    void SetEqualizer(const int8_t* bands) override {
        // Copies 64 values from the pointer, so the caller must supply at least that many. They
        // are taken as signed: a band of -50 is recorded as -50, not 206.
        sent.push_back({65, std::vector<int>(bands, bands + 64)});
    }
    void RequestOutputVolume() override { sent.push_back({58, {}}); }
    void RequestEqualizer() override { sent.push_back({66, {}}); }

    std::vector<CSentCommand> sent;
};

// A session that has read its files, and the equalizer window showing it.
struct CEqualizerWindow {
    // The files are loaded before the window is made, so the window is built on settings already
    // read. Loading also talks to the engine, which is why a new window leaves commands in the
    // recorder.
    CEqualizerWindow(CPlayerOperations& player, CEngineCommands* engine, const CPlayerFiles& files)
        : session(files, engine) {
        session.LoadFiles();
        dlg = std::make_unique<CEqualizerDlg>(player, session, nullptr);
    }
    // Declared before the window because members are destroyed in reverse order: the window goes
    // first, while the session it refers to still exists.
    CPlayerSession session;
    std::unique_ptr<CEqualizerDlg> dlg;
};

// A failed check here returns from this helper alone; the failure is recorded but the calling test
// runs on. Opening for writing truncates, and the file is closed on return, so a session made next
// reads the complete bytes.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The marker text keeps a missing file apart from an empty one when a comparison fails.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

} // namespace

class EqualizerDlgTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and each data row, as they share one folder and one recorder.
    // QFile::remove does not delete a folder, so a test that puts a folder in eq.dat's place has
    // to clear it away itself.
    void init() {
        QVERIFY(m_folder.isValid());
        QFile::remove(Path());
        m_engine.sent.clear();
    }

    // Balance runs from 0 to 100 with the centre at 50, and its read-out is the distance from
    // there: 51 gives RIGHT:1, 49 gives LEFT:1 and 0 gives LEFT:50. Presets are numbered from 0,
    // so 8 is the ninth name, BASS.
    void readsSettingsFile_data() {
        QTest::addColumn<QByteArray>("file"); // "-" for no file
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("balance");
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("levelText");
        QTest::addColumn<QString>("balanceText");
        QTest::newRow("missing") << QByteArray("-") << 50 << 50 << "NORMAL"
                                 << "[ 50 ]"
                                 << "CENTER";
        QTest::newRow("as written")
            << QByteArray("<level>70</level>\r\n<balance>51</balance>\r\n<eqset>8</eqset>\r\n")
            << 70 << 51 << "BASS"
            << "[ 70 ]"
            << "RIGHT:1";
        QTest::newRow("reordered, no last line end")
            << QByteArray("<eqset>12</eqset>\r\n<balance>49</balance>\r\n<level>0</level>") << 0
            << 49 << "SOFTROCK"
            << "[ 0 ]"
            << "LEFT:1";
        // The balance element is absent here and keeps its default of 50 while the others are
        // taken.
        QTest::newRow("repeated: the last counts")
            << QByteArray("<level>10</level>\r\n<level>20</level>\r\n<eqset>3</eqset>\r\n<eqset>"
                          "5</eqset>\r\n")
            << 20 << 50 << "TECHNO"
            << "[ 20 ]"
            << "CENTER";
        // One line that is not an element discards the whole file, including the valid lines
        // before it: 70, 80 and 8 all give way to defaults.
        QTest::newRow("extra empty line: defaults")
            << QByteArray("<level>70</level>\r\n<balance>80</balance>\r\n<eqset>8</eqset>\r\n\r\n")
            << 50 << 50 << "NORMAL"
            << "[ 50 ]"
            << "CENTER";
        QTest::newRow("a foreign line: defaults")
            << QByteArray("<level>70</level>\r\nvolume=3\r\n<eqset>8</eqset>\r\n") << 50 << 50
            << "NORMAL"
            << "[ 50 ]"
            << "CENTER";
        // Text that is no number still makes a valid element, so the level becomes 0 rather than
        // the default 50, and the balance beside it is kept.
        QTest::newRow("abc level is 0")
            << QByteArray("<level>abc</level>\r\n<balance>100</balance>\r\n") << 0 << 100
            << "NORMAL"
            << "[ 0 ]"
            << "RIGHT:50";
        // A leading space and sign are accepted and reading stops at the first other character: "
        // +42abc" is 42 and "7x" is 7.
        QTest::newRow("number from the start of the text")
            << QByteArray("<level> +42abc</level>\r\n<balance>-0</balance>\r\n<eqset>7x</eqset>")
            << 42 << 0 << "TREBLE"
            << "[ 42 ]"
            << "LEFT:50";
        QTest::newRow("out of range: nearest bound")
            << QByteArray("<level>250</level>\r\n<balance>-7</balance>\r\n<eqset>13</eqset>\r\n")
            << 100 << 0 << "SOFTROCK"
            << "[ 100 ]"
            << "LEFT:50";
        // Twenty digits exceed even 64 bits, so the reader has to settle at the bound instead of
        // wrapping: the level ends at 100 and the negative preset at 0.
        QTest::newRow("huge numbers")
            << QByteArray("<level>99999999999999999999</level>\r\n<eqset>-99999999999999</eqset>")
            << 100 << 50 << "NORMAL"
            << "[ 100 ]"
            << "CENTER";
        // A line past 4095 bytes is read in pieces; the second piece holds no element.
        QTest::newRow("overlong line: defaults")
            << QByteArray("<level>70</level>" + QByteArray(5000, ' ') + "\r\n") << 50 << 50
            << "NORMAL"
            << "[ 50 ]"
            << "CENTER";
    }
    void readsSettingsFile() {
        QFETCH(QByteArray, file);
        QFETCH(int, level);
        QFETCH(int, balance);
        QFETCH(QString, preset);
        // For "-" nothing is written, and init has already removed any earlier file.
        if (file != "-") {
            WriteFile(Path(), file);
        }
        CEqualizerWindow dlgWindow(m_player, &m_engine, CPlayerFiles(m_folder.path()));
        CEqualizerDlg& dlg = *dlgWindow.dlg;
        QCOMPARE(dlgWindow.session.Equalizer().level, level);
        QCOMPARE(dlgWindow.session.Equalizer().balance, balance);
        QCOMPARE(dlg.PresetName(), preset);
        QTEST(dlg.LevelText()->text(), "levelText");
        QTEST(dlg.BalanceText()->text(), "balanceText");
        // Asked first, then told what was read, in this order.
        QCOMPARE(m_engine.sent.size(), size_t(5));
        QCOMPARE(m_engine.sent[0].code, 58);
        QCOMPARE(m_engine.sent[1].code, 66);
        // Each volume command carries one setting and 255 in the other two places: the level goes
        // in the middle, the balance in front. A file with level 70 and balance 51 gives 255, 70,
        // 255 and then 51, 255, 255.
        QCOMPARE(m_engine.sent[2], (CSentCommand{57, {255, level, 255}}));
        QCOMPARE(m_engine.sent[3], (CSentCommand{57, {balance, 255, 255}}));
        QCOMPARE(m_engine.sent[4].code, 65);
    }

    void buttonsAtTheirBoundsStillSend() {
        WriteFile(Path(), "<level>99</level>\r\n<balance>1</balance>\r\n");
        CEqualizerWindow dlgWindow(m_player, &m_engine, CPlayerFiles(m_folder.path()));
        CEqualizerDlg& dlg = *dlgWindow.dlg;
        // Drops the commands sent while loading, so the counts below cover the steps alone.
        m_engine.sent.clear();
        // The first click takes the level from 99 to 100; the second changes nothing but must
        // still send. The balance clicks below do the same from 1 to 0.
        Click(dlg, 1153);
        Click(dlg, 1153);
        QCOMPARE(dlg.LevelText()->text(), QStringLiteral("[ 100 ]"));
        Click(dlg, 1156);
        Click(dlg, 1156);
        QCOMPARE(dlg.BalanceText()->text(), QStringLiteral("LEFT:50"));
        const std::vector<CSentCommand> expected = {
            {57, {255, 100, 255}}, {57, {255, 100, 255}}, {57, {0, 255, 255}}, {57, {0, 255, 255}}};
        QCOMPARE(m_engine.sent, expected);

        // And at the other ends.
        for (int i = 0; i < 101; ++i) {
            // The range has 100 steps, so the 101st lands on the bound already reached. The
            // balance is stepped last in each round, which makes its command the final one
            // recorded.
            dlgWindow.session.StepLevel(-1);
            dlgWindow.session.StepBalance(1);
        }
        QCOMPARE(dlg.LevelText()->text(), QStringLiteral("[ 0 ]"));
        QCOMPARE(dlg.BalanceText()->text(), QStringLiteral("RIGHT:50"));
        QCOMPARE(m_engine.sent.back(), (CSentCommand{57, {100, 255, 255}}));
        // Four commands from the clicks, then two for each of the 101 rounds, bounds included.
        QCOMPARE(m_engine.sent.size(), size_t(4 + 2 * 101));
    }

    void presetsCycleAndSendBothChannels() {
        WriteFile(Path(), "<eqset>12</eqset>\r\n");
        CEqualizerWindow dlgWindow(m_player, &m_engine, CPlayerFiles(m_folder.path()));
        CEqualizerDlg& dlg = *dlgWindow.dlg;
        QCOMPARE(dlg.PresetName(), QStringLiteral("SOFTROCK"));
        // Forward from the last preset, 12, wraps to 0; the other button wraps back from 0 to 12.
        Click(dlg, 1119);
        QCOMPARE(dlg.PresetName(), QStringLiteral("NORMAL"));
        QCOMPARE(dlgWindow.session.Equalizer().eqset, 0);
        Click(dlg, 1120);
        QCOMPARE(dlg.PresetName(), QStringLiteral("SOFTROCK"));
        // Thirteen steps come back to where they began.
        QStringList names;
        for (int i = 0; i < 13; ++i) {
            dlgWindow.session.StepPreset(1);
            names << dlg.PresetName();
        }
        QCOMPARE(names, QStringList({"NORMAL", "POP", "DANCE", "ROCK", "SOFT", "TECHNO", "PARTY",
                                     "TREBLE", "BASS", "SKA", "CLASSICAL", "LIVE", "SOFTROCK"}));

        // Ends because the cycle contains BASS: four steps back from 12 to 8. Each step sends its
        // bands, so the last command recorded belongs to BASS. The reference taken to it stays
        // valid as long as nothing more is sent.
        while (dlg.PresetName() != QStringLiteral("BASS")) {
            dlgWindow.session.StepPreset(-1);
        }
        const CSentCommand& bass = m_engine.sent.back();
        QCOMPARE(bass.code, 65);
        QCOMPARE(std::vector<int>(bass.values.begin(), bass.values.begin() + 7),
                 (std::vector<int>{30, 30, 30, 30, 30, 30, 25}));
        // The 64 values are two runs of 32, one for each channel, and both must hold the same
        // curve.
        QCOMPARE(std::vector<int>(bass.values.begin(), bass.values.begin() + 32),
                 std::vector<int>(bass.values.begin() + 32, bass.values.end()));
        // The last band of the first channel is negative, which also shows that the sign survives
        // the recording.
        QCOMPARE(bass.values[31], -50);
    }

    void savesTheExactFile() {
        CEqualizerWindow dlgWindow(m_player, &m_engine, CPlayerFiles(m_folder.path()));
        CEqualizerDlg& dlg = *dlgWindow.dlg;
        QVERIFY(dlgWindow.session.SaveEqualizer().Ok());
        QCOMPARE(ReadFile(Path()),
                 QByteArray("<level>50</level>\r\n<balance>50</balance>\r\n<eqset>0</eqset>\r\n"));
        // The three lines take 19, 23 and 18 bytes, each with its two-byte line end.
        QCOMPARE(ReadFile(Path()).size(), 60);

        while (dlg.PresetName() != QStringLiteral("TREBLE")) {
            dlgWindow.session.StepPreset(1);
        }
        dlgWindow.session.StepLevel(1);
        dlgWindow.session.StepBalance(-1);
        QVERIFY(dlgWindow.session.SaveEqualizer().Ok());
        QCOMPARE(ReadFile(Path()),
                 QByteArray("<level>51</level>\r\n<balance>49</balance>\r\n<eqset>7</eqset>\r\n"));
        // Nothing else is left in the folder, and the next run reads what was saved.
        QCOMPARE(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList({"eq.dat"}));
        // This session gets no engine; what it holds can come only from the file just saved. The
        // expected values are level, balance and preset, in that order.
        CEqualizerWindow next(m_player, nullptr, CPlayerFiles(m_folder.path()));
        QCOMPARE(next.session.Equalizer(), (CEqualizerSettings{51, 49, 7}));
    }

    void failedSaveReportsAndLeavesNoCopy() {
        // A folder in the file's place cannot be replaced.
        QVERIFY(QDir(m_folder.path()).mkpath(QStringLiteral("eq.dat/kept")));
        CEqualizerWindow dlgWindow(m_player, &m_engine, CPlayerFiles(m_folder.path()));
        // A folder under the file's name reads like a missing file: the defaults apply.
        QCOMPARE(dlgWindow.session.Equalizer(), CEqualizerSettings());
        QVERIFY(!dlgWindow.session.SaveEqualizer().Ok());
        QVERIFY(QFileInfo(Path() + QStringLiteral("/kept")).isDir());
        // Folders are left out of this listing, so an empty result means the failed save left no
        // partial file beside eq.dat.
        QCOMPARE(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        // Needed for the tests that follow, since init cannot remove a folder.
        QVERIFY(QDir(Path()).removeRecursively());
    }

    // eq.dat as a link to a FIFO, then the FIFO itself, is neither waited on at start nor
    // replaced at exit.
    void onlyARegularFileIsReadOrReplaced() {
        // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so
        // a plain open would hang the test.
        const QString fifo = m_folder.filePath(QStringLiteral("fifo"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(QFile::link(fifo, Path()));
        for (int round = 0; round < 2; ++round) {
            CEqualizerWindow dlgWindow(m_player, &m_engine, CPlayerFiles(m_folder.path()));
            QCOMPARE(dlgWindow.session.Equalizer(), CEqualizerSettings());
            QCOMPARE(dlgWindow.session.SaveEqualizer().error, ENXIO);
            struct stat st {};
            // stat follows links: the first round checks the link's target, the second the FIFO
            // itself. Had the save put a regular file in place, the type check would fail.
            QCOMPARE(::stat(QFile::encodeName(Path()).constData(), &st), 0);
            QVERIFY(S_ISFIFO(st.st_mode));
            // In the first round this removes the link and leaves the FIFO, which is then renamed
            // to eq.dat for the second round.
            QVERIFY(QFile::remove(Path()));
            if (round == 0) {
                QVERIFY(QFile::rename(fifo, Path()));
            }
        }
    }

    // An installation the user may not write: eq.dat is read from it until the user's own,
    // in their data folder, has been written.
    void keepsTheUsersOwnFileBesideAnInstallation() {
        QTemporaryDir user;
        // This path is only named, not created, so the save has to make the folder as well.
        const QString own = user.filePath(QStringLiteral("voxliro"));
        const CPlayerFiles files(m_folder.path(), own, false);
        WriteFile(Path(), "<level>70</level>\r\n");
        {
            CEqualizerWindow dlgWindow(m_player, nullptr, files);
            QCOMPARE(dlgWindow.session.Equalizer().level, 70);
            dlgWindow.session.StepLevel(1);
            QVERIFY(dlgWindow.session.SaveEqualizer().Ok());
        }
        QCOMPARE(ReadFile(Path()), QByteArray("<level>70</level>\r\n"));
        QVERIFY(ReadFile(own + QStringLiteral("/eq.dat")).startsWith("<level>71</level>\r\n"));
        // The installed file still says 70; reading 71 shows that the user's own file takes
        // precedence once it exists.
        CEqualizerWindow next(m_player, nullptr, files);
        QCOMPARE(next.session.Equalizer().level, 71);
        QVERIFY(QFile::remove(Path()));
    }

    // With a null engine the settings and read-outs must still move: level 50 to 51, preset 0 to
    // 1.
    void withoutEngineNothingIsSent() {
        CEqualizerWindow dlgWindow(m_player, nullptr, CPlayerFiles(m_folder.path()));
        CEqualizerDlg& dlg = *dlgWindow.dlg;
        Click(dlg, 1153);
        Click(dlg, 1119);
        QCOMPARE(dlg.LevelText()->text(), QStringLiteral("[ 51 ]"));
        QCOMPARE(dlg.PresetName(), QStringLiteral("POP"));
    }

    void playerExitWritesEqDat() {
        const QString before = QDir::currentPath();
        // The harness is given no folder, so the working folder decides where the player finds and
        // writes eq.dat.
        QVERIFY(QDir::setCurrent(m_folder.path()));
        {
            // The inner scope destroys the player before the working folder is put back and the
            // file is read.
            const auto app = CPlayerHarness::Open();
            CPlayerDlg& player = *app->MainWindow();
            CPlayerSession& session = player.Session();
            while (session.PresetName() != QStringLiteral("TREBLE")) {
                session.StepPreset(1);
            }
            QVERIFY(player.close());
        }
        QDir::setCurrent(before);
        // Checks the preset line alone; TREBLE is number 7.
        QVERIFY(ReadFile(Path()).endsWith("<eqset>7</eqset>\r\n"));
    }

private:
    QString Path() const { return m_folder.filePath(QStringLiteral("eq.dat")); }

    // Buttons are found by object name, which is their id in decimal. If one is missing the check
    // returns before the pointer is used, though the calling test continues.
    static void Click(CEqualizerDlg& dlg, int id) {
        auto* button = dlg.findChild<CIconButton*>(QString::number(id));
        QVERIFY(button);
        button->click();
    }

    QTemporaryDir m_folder;
    CRecordingEngine m_engine;
    CNoOperations m_player;
};

// Supplies a main with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file rather than in a header.
QTEST_MAIN(EqualizerDlgTest)
#include "test_equalizerdlg.moc"
