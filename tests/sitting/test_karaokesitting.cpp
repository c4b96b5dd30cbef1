// Karaoke from the editor to the player, in one sitting. The editor, driven as a screen reader's
// user drives it (controls found, focused and read through the accessibility interface, every
// step a key), opens a song, takes pasted lyrics, times the lines while the song plays, then
// splits them into syllables and times each syllable, and saves. What it saved is then read by
// other programs' rules: mutagen reads the syllables from the SYLT frame, the earlier block
// reader sees the same lines, and the enhanced .lrc the editor exports imports and exports again
// unchanged. Last the player plays the song on the real engine in the karaoke skin, and at each
// syllable's moment the pane's drawn sweep stands in that syllable.
// The song plays on the engine's test clock (silent output) both in the editor and the player.
// Pictures of the editor's word lane and of a swept line go to VOX_SHOTS; under xvfb-run they
// show the real windows.
#include "editor/tests/EditorTestSupport.h"

#include "lyrics/LineText.h"
#include "lyrics/tests/NaiveMarkup.h"
#include "platform/CodePage.h"
#include "player/tests/KaraokePlay.h"
#include "player/tests/PlayerHarness.h"
#include "player/tests/SkinsFixture.h"
#include "player/windows/PlayerDlg.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QPointer>
#include <QProcess>

namespace {

struct Syllable {
    QString text; // as the SYLT entry holds it: a line feed starts a line, a blank ends a word
    qint64 ms;
};

const QStringList kLines = {QStringLiteral("작은 꽃잎 하나"), QStringLiteral("바람에 날려"),
                            QStringLiteral("노래가 되네")};
// The lines are stamped at these moments first (the first line starts at 0 when entered) ...
const QList<qint64> kLineStamps = {3800, 7700};
// ... and then each syllable, which moves each line to its first syllable.
const QList<QList<Syllable>> kSyllables = {
    {{"\n작", 1000}, {"은 ", 1250}, {"꽃", 1500}, {"잎 ", 1750}, {"하", 2000}, {"나", 2250}},
    {{"\n바", 4000}, {"람", 4300}, {"에 ", 4600}, {"날", 4900}, {"려", 5200}},
    {{"\n노", 8000}, {"래", 8250}, {"가 ", 8500}, {"되", 8750}, {"네", 9000}}};
// The enhanced .lrc of those times, as exported.
const QByteArray kLrc = "[00:01.00]<00:01.00>작<00:01.25>은 <00:01.50>꽃<00:01.75>잎 "
                        "<00:02.00>하<00:02.25>나\n"
                        "[00:04.00]<00:04.00>바<00:04.30>람<00:04.60>에 <00:04.90>날<00:05.20>려\n"
                        "[00:08.00]<00:08.00>노<00:08.25>래<00:08.50>가 <00:08.75>되<00:09.00>네\n";

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The SYLT entries of the song as mutagen reads them: (text, milliseconds) pairs.
QList<Syllable> MutagenSyllables(const QString& song, QString& error) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import json, sys\n"
                                 "from mutagen.id3 import ID3\n"
                                 "print(json.dumps([[t, ms] for f in ID3(sys.argv[1]).getall("
                                 "'SYLT') for t, ms in f.text]))"),
                  song});
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        error = QString::fromUtf8(python.readAllStandardError());
        return {};
    }
    QList<Syllable> entries;
    for (const QJsonValue& entry :
         QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        entries.append({entry[0].toString(), entry[1].toInteger()});
    }
    return entries;
}

// Answers the dialogs that open while it lives as a user who takes what they offer: a file
// dialog's "Open" or "Save" (its name box holds the file offered), "Yes" or else "OK" in a
// message box.
class DialogAnswers : public QObject {
public:
    DialogAnswers() {
        m_poll.setInterval(5);
        QObject::connect(&m_poll, &QTimer::timeout, this, [this] {
            QWidget* dialog = QApplication::activeModalWidget();
            // A dialog is answered once: the file dialog comes back on top while the question
            // it asked closes, and clicking it again there would ask the question again.
            if (!dialog || m_answered.contains(dialog)) {
                return;
            }
            m_answered.append(dialog);
            ++answered;
            QAbstractButton* button = nullptr;
            if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                button = box->button(QMessageBox::Yes);
                button = button ? button : box->button(QMessageBox::Ok);
            } else if (auto* buttons = dialog->findChild<QDialogButtonBox*>()) {
                button = buttons->button(QDialogButtonBox::Open);
                button = button ? button : buttons->button(QDialogButtonBox::Save);
            }
            // Clicked once this poll has returned: a click that opens a dialog of its own (the
            // question whether to replace a file) waits in it, and the poll must see that one.
            if (button) {
                QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
            }
        });
        m_poll.start();
    }
    int answered = 0;

private:
    QTimer m_poll;
    QList<QPointer<QWidget>> m_answered;
};

} // namespace

class KaraokeSitting : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { UseTestClock(); }

    void linesThenSyllablesFromTheEditorToThePlayer() {
        QTemporaryDir folder;
        const QString song = folder.filePath(QStringLiteral("작은 꽃잎.mp3"));
        QVERIFY(QFile::copy(SongPath(), song));
        QList<Syllable> allSyllables;
        for (const QList<Syllable>& line : kSyllables) {
            allSyllables += line;
        }

        // The editor: lines, then syllables, saved.
        {
            EditorSession editor;
            QVERIFY(editor.Start(song));
            QAccessibleInterface* window = QAccessible::queryAccessibleInterface(editor.frame);
            const auto spoken = [window](const QString& name) {
                QAccessibleInterface* control = Spoken(window, name);
                if (!control) {
                    qFatal("no control named %s", qPrintable(name));
                }
                return control;
            };
            const auto focus = [&spoken](const QString& name) {
                spoken(name)->actionInterface()->doAction(
                    QAccessibleActionInterface::setFocusAction());
            };
            const auto key = [&editor](QKeyCombination combination) {
                QWidget* focused = QApplication::focusWidget();
                QTest::keyClick(focused ? focused : editor.frame, combination.key(),
                                combination.keyboardModifiers());
            };
            const auto time = [&spoken] {
                return spoken(QStringLiteral("현재 시간"))->text(QAccessible::Value).toInt();
            };
            // Where the song is: the test clock moves only when told, the display shows tenths.
            qint64 heard = 0;
            const auto playTo = [&time, &heard](qint64 ms) {
                AdvanceClock(long(ms - heard));
                heard = ms;
                QTRY_COMPARE(time(), int(ms / 100));
            };
            const auto starts = [&spoken] {
                QAccessibleTableInterface* table =
                    spoken(QStringLiteral("가사 줄 목록"))->tableInterface();
                QStringList cells;
                for (int row = 0; row < table->rowCount(); ++row) {
                    cells << table->cellAt(row, 0)->text(QAccessible::Name);
                }
                return cells;
            };
            // The window manager gives the window back its activation after a dialog; the test
            // platform does not.
            const auto activate = [&editor] {
                editor.frame->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(editor.frame));
            };
            const auto lane = [&spoken] {
                return spoken(QStringLiteral("단어 타이밍"))->text(QAccessible::Description);
            };

            QApplication::clipboard()->setText(kLines.join('\n') + '\n');
            // The box opens with a hint: selected all and replaced by the paste.
            focus(QStringLiteral("가사 원본"));
            key(Qt::CTRL | Qt::Key_A);
            key(Qt::CTRL | Qt::Key_V);
            QCOMPARE(spoken(QStringLiteral("가사 원본"))->text(QAccessible::Value).trimmed(),
                     kLines.join('\n'));
            focus(QStringLiteral("가사 입력"));
            key(QKeyCombination(Qt::Key_Space));
            QVERIFY(editor.timing->isVisible());

            // The lines, stamped while the song plays.
            focus(QStringLiteral("입력"));
            key(QKeyCombination(Qt::Key_Space)); // plays
            for (const qint64 at : kLineStamps) {
                playTo(at);
                key(QKeyCombination(Qt::Key_Space));
            }
            key(Qt::CTRL | Qt::Key_Space); // pauses
            QCOMPARE(starts(), QStringList({"0", "38", "77"}));

            // Word mode on the first line; each line split into syllables.
            key(QKeyCombination(Qt::Key_Up));
            key(QKeyCombination(Qt::Key_Up));
            key(Qt::CTRL | Qt::Key_W);
            QCOMPARE(lane(), QStringLiteral("작은 -- (다음), 꽃잎 --, 하나 --"));
            for (int line = 0; line < kLines.size(); ++line) {
                if (line > 0) {
                    key(QKeyCombination(Qt::Key_Down));
                }
                key(Qt::CTRL | Qt::SHIFT | Qt::Key_W);
            }
            QCOMPARE(lane(), QStringLiteral("노 -- (다음), 래 --, 가 --, 되 --, 네 --"));
            key(QKeyCombination(Qt::Key_Up));
            key(QKeyCombination(Qt::Key_Up));
            QVERIFY(lane().startsWith(QStringLiteral("작 -- (다음), 은 --")));

            // The first line replayed (from the song's start) and every syllable stamped: after a
            // line's last syllable the stamp goes on with the next line's first.
            key(QKeyCombination(Qt::Key_Return));
            QTRY_COMPARE(editor.timing->PreviewState(), int(CEditorView::Playing));
            heard = 0;
            for (const Syllable& syllable : allSyllables) {
                playTo(syllable.ms);
                key(QKeyCombination(Qt::Key_Space));
            }
            key(Qt::CTRL | Qt::Key_Space);
            QCOMPARE(lane(), QStringLiteral("노 8.00, 래 8.25, 가 8.50, 되 8.75, 네 9.00 (선택)"));
            QCOMPARE(starts(), QStringList({"10 ♪", "40 ♪", "80 ♪"}));
            QDir().mkpath(QStringLiteral(VOX_SHOTS));
            QVERIFY(editor.frame->grab().save(QStringLiteral(VOX_SHOTS "/editor-word-lane.png")));

            {
                MessageBoxAnswer saved(QMessageBox::Ok);
                key(Qt::CTRL | Qt::Key_S);
                QTRY_VERIFY(saved.asked);
            }
            activate();
            QVERIFY(!editor.doc->IsModified());

            // The enhanced .lrc from the keys, the file dialogs taking the name they offer (the
            // song's, beside it): exported, imported again and exported again, the same (the
            // second export asks to replace the first).
            const QString lrc = folder.filePath(QStringLiteral("작은 꽃잎.lrc"));
            for (int round = 0; round < 2; ++round) {
                {
                    DialogAnswers answers;
                    key(Qt::CTRL | Qt::SHIFT | Qt::Key_L);
                    QTRY_COMPARE(answers.answered, round == 0 ? 2 : 3);
                }
                activate();
                QCOMPARE(ReadAll(lrc), kLrc);
                {
                    DialogAnswers answers;
                    key(Qt::CTRL | Qt::Key_L);
                    QTRY_COMPARE(answers.answered, 1);
                }
                activate();
                QCOMPARE(starts(), QStringList({"10 ♪", "40 ♪", "80 ♪"}));
            }
        }

        // mutagen reads the syllables with their times, a line feed before each line's first.
        QString error;
        const QList<Syllable> sylt = MutagenSyllables(song, error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(sylt.size(), allSyllables.size());
        for (qsizetype i = 0; i < sylt.size(); ++i) {
            QCOMPARE(sylt[i].text, allSyllables[i].text);
            QCOMPARE(sylt[i].ms, allSyllables[i].ms);
        }

        // The earlier block reader sees each line at its start, showing the same text.
        const lyrics::CSongTail tail = lyrics::ReadSongTail(QFile::encodeName(song).toStdString());
        QVERIFY(tail.hasBlock);
        const lyrics::CLyricsDocument earlier = naive::Parse(tail.blockText);
        QCOMPARE(earlier.lines.size(), std::size_t(kLines.size()));
        for (qsizetype i = 0; i < kLines.size(); ++i) {
            QCOMPARE(earlier.lines[std::size_t(i)].start->Ms(), kSyllables[i][0].ms);
            QCOMPARE(FromAnsi(lyrics::LineText(earlier.lines[std::size_t(i)].text)), kLines[i]);
        }

        // The player, in the karaoke skin: at the middle of each syllable (the last of a line:
        // just after its start) the pane's sweep stands in it.
        CSkinsFixture skins;
        QVERIFY(skins.UseSkins(VOX_SKINS));
        const auto app = CPlayerHarness::Open();
        CPlayerDlg& player = *app->MainWindow();
        CLyricsDlg* lyrics = PlayInSkin(player, skins.SkinPath("karaoke.htm"), song);
        QVERIFY(lyrics);
        CPlayerSession& session = player.Session();
        CSongClock clock(10);
        QDir().mkpath(QStringLiteral(VOX_SHOTS));
        for (qsizetype l = 0; l < kSyllables.size(); ++l) {
            const QList<Syllable>& line = kSyllables[l];
            for (qsizetype i = 0; i < line.size(); ++i) {
                const qint64 start = line[i].ms;
                const bool last = i + 1 == line.size();
                const qint64 next = last ? start + 200 : line[i + 1].ms;
                clock.PlayTo((start + next) / 2);
                QTRY_COMPARE(lyrics->Browser()->PageText(), kLines[l]);
                if (!last) {
                    const QString miss = SweepMiss(*lyrics, session, std::size_t(i), start, next);
                    QVERIFY2(miss.isEmpty(), qPrintable(miss));
                } else {
                    QTest::qWait(40);
                    QVERIFY(lyrics->Browser()->DrawnSungUnits() > double(i));
                }
                if (l == 0 && i == 3) {
                    QVERIFY(lyrics->grab().save(QStringLiteral(VOX_SHOTS "/karaoke-sweep.png")));
                }
            }
        }
        // The last line sung to its end: the frames stop.
        clock.PlayTo(kSyllables.back().back().ms + CUnitSweep::LastUnitMs + 100);
        QTRY_VERIFY(!lyrics->Sweeping());
        QCOMPARE(lyrics->Browser()->DrawnSungUnits(), double(kSyllables.back().size()));
        session.Stop();
    }
};

QTEST_MAIN(KaraokeSitting)
#include "test_karaokesitting.moc"
