/*
 * Drives the source screen as a user would, through clicks, drops, the open dialog and the clock,
 * and checks what reaches the document, the path box and the slider. The session in m_editor comes
 * from the base class; some tests replace it to start on another file or on none. Songs are copied
 * into one temporary folder that lives as long as the test object, so the same names recur between
 * tests. Playback tests move the clock with AdvanceClock and then wait for the slider, which
 * counts tenths of a second. A MessageBoxAnswer has to exist before the action that raises its
 * box.
 */
#include "EditorTestSupport.h"

#include "editor/InsetTextEdit.h"
#include "editor/SavingView.h"
#include "platform/CheckedFile.h"
#include "platform/LocalPath.h"

#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTextEdit>

#include <optional>

namespace {

// These numbers must match the ids of the controls on the screen, since Control and Click find a
// control by nothing else.
enum { IdLyricsBox = 1006, IdPathBox = 1045, IdOpenMp3 = 1044, IdLoadLines = 1009 };
enum { IdPlay = 1046, IdStop = 1047, IdPause = 1048, IdSlider = 1049 };

using Rows_t = LinePairs;

// Sends the two events of a drop straight to the widget, at its centre. The enter event must be
// accepted before the drop is sent, as in a real drag. The mime data can live on the stack because
// sendEvent returns only after the event is handled. A failed QVERIFY leaves this helper only, so
// the calling test goes on with the failure recorded.
void Drop(QWidget* target, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
}

} // namespace

class TestSourceView : public EditorSessionTest {
    Q_OBJECT
    QTemporaryDir m_folder;

    // Looked up anew on each call, so it stays right after a test has replaced m_editor.
    QSlider* Slider() const { return m_editor->source->Control<QSlider>(IdSlider); }
    // A copy of the song under another name, so that the name alone decides.
    QString SongAs(const QString& name) {
        const QString path = m_folder.filePath(name);
        // QFile::copy does not overwrite, and a name such as notes.txt may be left from an earlier
        // data row, so the old copy goes first.
        QFile::remove(path);
        QFile::copy(SongPath(), path);
        return path;
    }

private slots:
    void startsWithTheCommandLineFileAndTheInstructions() {
        CSourceView* source = m_editor->source;
        // The document keeps the path as the encoded bytes of the file system, while the path box
        // shows it as text.
        QCOMPARE(m_editor->doc->Mp3Path(), QFile::encodeName(SongPath()));
        QCOMPARE(source->Control<QLineEdit>(IdPathBox)->text(), SongPath());
        QCOMPARE(source->LyricsText(), CSourceView::HelpText);
        QVERIFY(source->isVisible());
    }

    // A song with only unsynchronised lyrics (USLT) offers them in the box, ready for "가사 입력".
    void unsyncedLyricsAreReadyToTime() {
        const QByteArray words = "first line\nsecond line";
        // Three zero bytes and the one after them form the big-endian frame size. It counts
        // encoding (1), language (3), the end of the empty description (1) and the words: 5 + 22 =
        // 27, which fits the last byte.
        QByteArray frame = "USLT" + QByteArray(3, '\0');
        frame += char(1 + 3 + 1 + words.size());
        frame += QByteArray(2, '\0');              // no flags
        frame += QByteArray("\0kor\0", 5) + words; // Latin-1, no description
        QByteArray tag = "ID3" + QByteArray("\x03\0\0\0\0\0\0", 7) + frame;
        // The last byte of the tag size, which carries seven bits per byte. The frame is 10 + 27 =
        // 37 bytes, below 128, so this one byte is enough.
        tag[9] = char(frame.size());
        QFile audio(SongPath());
        QVERIFY(audio.open(QIODevice::ReadOnly));
        const QString path = m_folder.filePath(QStringLiteral("words.mp3"));
        QVERIFY(WriteFileReplacing(QFile::encodeName(path), tag + audio.readAll()).Ok());
        QVERIFY(m_editor->source->TakeMp3File(QFile::encodeName(path)));
        // The bare line feed of the tag arrives as CR LF, the line end used in the box.
        QCOMPARE(m_editor->source->LyricsText(), QStringLiteral("first line\r\nsecond line"));
        QVERIFY(!m_editor->doc->IsModified()); // opening is no work of the user's
        m_editor->source->LoadLines(m_editor->source->LyricsText());
        QCOMPARE(Rows(m_editor->doc), (Rows_t{{"0", "first line"}, {"", "second line"}}));
    }

    void loadLinesMakesOneRowPerLine() {
        CSourceView* source = m_editor->source;
        // Covers four cases at once: the empty line and the line of one space give no row, the
        // indent before the first b is cut off, and the repeated b stays a row of its own. Six
        // lines become four rows.
        source->SetLyricsText(QStringLiteral("a\r\n\r\n  b\r\nb\r\n \r\nc"));
        // Stands ready only to notice a question. With no rows to lose there must be none, so
        // asked stays false.
        MessageBoxAnswer answer(QMessageBox::Yes);
        m_editor->Click(source, IdLoadLines);
        QVERIFY(!answer.asked);
        const Rows_t expected = {{"0", "a"}, {"", "b"}, {"", "b"}, {"", "c"}};
        QCOMPARE(Rows(m_editor->doc), expected);
        // On to the timing screen, ready at the first line; nothing plays.
        QVERIFY(m_editor->timing->isVisible());
        QVERIFY(!source->isVisible());
        QCOMPARE(m_editor->timing->PreviewState(), int(CEditorView::Paused));
        QCOMPARE(m_editor->timing->CurrentRow(), 0);
        // The edit box of the timing screen must already hold the text of the current row.
        QCOMPARE(m_editor->timing->Control<CInsetTextEdit>(1026)->Text(), QStringLiteral("a"));
    }

    void loadLinesAsksBeforeReplacingRows_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("Yes: replaced")
            << "x\r\ny" << int(QMessageBox::Yes) << true << QStringList{"x", "y"};
        // After No the old rows stay, and so does the source screen; see the last check of the
        // test.
        QTest::newRow("No: unchanged")
            << "x\r\ny" << int(QMessageBox::No) << true << QStringList{"old 1", "old 2"};
        // The prepared Yes must not be used: an empty box ends the action before the question, so
        // the old rows survive.
        QTest::newRow("empty box: nothing, no question")
            << "" << int(QMessageBox::Yes) << false << QStringList{"old 1", "old 2"};
    }
    void loadLinesAsksBeforeReplacingRows() {
        QFETCH(QString, text);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(QStringList, texts);
        SetRows(m_editor->doc, {{"0", "old 1"}, {"12", "old 2"}});
        m_editor->source->SetLyricsText(text);
        MessageBoxAnswer box(static_cast<QMessageBox::StandardButton>(answer));
        m_editor->Click(m_editor->source, IdLoadLines);
        QCOMPARE(box.asked, asked);
        if (asked) {
            QCOMPARE(box.text,
                     QStringLiteral("이미 입력된 가사가 있습니다.\r\n입력된 가사를 삭제하고 "
                                    "새 원본을 넣으시겠습니까?"));
        }
        // Only the texts are compared here; the times of new rows are the matter of
        // loadLinesMakesOneRowPerLine.
        QStringList rows;
        for (const auto& row : Rows(m_editor->doc)) {
            rows.append(row.second);
        }
        QCOMPARE(rows, texts);
        // The source screen stays up exactly when the old rows do. With "old 1" first it must be
        // visible; with "x" first the editor has moved on to the timing screen.
        QCOMPARE(m_editor->source->isVisible(), texts.first().startsWith("old"));
    }

    void choosesOnlyMp3Files_data() {
        QTest::addColumn<QStringList>("dropped");
        QTest::addColumn<QString>("taken");
        // The dropped files all hold the same song, so notes.txt and cover.jpg are turned down for
        // their names and not for their contents.
        QTest::newRow("only the second qualifies")
            << QStringList{"notes.txt", "second.mp3", "cover.jpg"} << "second.mp3";
        // Each qualifying file replaces the one before, so the order of the list decides.
        QTest::newRow("the last of two stays") << QStringList{"one.mp3", "two.mpg"} << "two.mpg";
        QTest::newRow("capitals") << QStringList{"LOUD.MP3"} << "LOUD.MP3";
        QTest::newRow("layer 2 and 1") << QStringList{"a.mp2", "b.MP1"} << "b.MP1";
        // An empty name here means that the song open before the drop must remain.
        QTest::newRow("nothing qualifies") << QStringList{"notes.txt", "song.wav"} << QString();
    }
    void choosesOnlyMp3Files() {
        QFETCH(QStringList, dropped);
        QFETCH(QString, taken);
        QList<QUrl> urls;
        for (const QString& name : dropped) {
            urls.append(QUrl::fromLocalFile(SongAs(name)));
        }
        // Onto the lyrics box: files are for the screen, wherever they land.
        Drop(m_editor->source->Control<QTextEdit>(IdLyricsBox)->viewport(), urls);
        // Without a qualifying file the expected path is the song the session started with.
        const QString expected = taken.isEmpty() ? SongPath() : m_folder.filePath(taken);
        QCOMPARE(m_editor->doc->Mp3Path(), QFile::encodeName(expected));
        QCOMPARE(m_editor->source->Control<QLineEdit>(IdPathBox)->text(), expected);
    }

    // Chooses a file in the open dialog the screen shows next, as a user would.
    void ChooseInDialog(const QString& choice) {
        // Queued before the click because the click does not return while the modal dialog is
        // open; the dialog's own event loop runs this. QtTest does not take ChooseInDialog for a
        // test, although it stands among the slots, because it has a parameter.
        QTimer::singleShot(0, this, [choice] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFiles);
            QCOMPARE(dialog->nameFilters().size(), 2);
            // Switches to the last filter before the selection, so that names outside the first
            // one can be chosen too.
            dialog->selectNameFilter(dialog->nameFilters().last());
            dialog->selectFile(choice);
            // QFileDialog declares accept as protected, QDialog as public. The call is virtual, so
            // it still runs the file dialog's own accept.
            static_cast<QDialog*>(dialog)->accept();
        });
        m_editor->Click(m_editor->source, IdOpenMp3);
    }

    void openDialogTakesTheChosenFile() {
        const QString song = SongAs("Chosen.MP3");
        // A first choice with another extension must not get in the way of the second, which has
        // to end up as the open song.
        ChooseInDialog(SongAs("notes.txt"));
        ChooseInDialog(song);
        QCOMPARE(m_editor->doc->Mp3Path(), QFile::encodeName(song));
    }

    // A name copied from Windows in CP949 is not UTF-8; it must reach the file operations whole,
    // however the file is chosen.
    void namesThatAreNotUtf8StayWhole_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("command line") << "command line";
        QTest::newRow("open dialog") << "dialog";
        QTest::newRow("drop") << "drop";
    }
    void namesThatAreNotUtf8StayWhole() {
        QFETCH(QString, way);
        // Put together as bytes, because 0xB3 cannot begin a UTF-8 character and the name has to
        // reach the disk unchanged.
        const QByteArray path = QFile::encodeName(m_folder.path()) + "/\xB3\xEB\xB7\xA1.mp3";
        QVERIFY(CopyLocalFileReplacing(QFile::encodeName(SongPath()), path).Ok());
        const QString shown = QFile::decodeName(path);
        if (way == "command line") {
            // The new session is built before the assignment destroys the old one, so widget
            // pointers taken from the old session must not be used from here on.
            m_editor = std::make_unique<EditorSession>();
            QVERIFY(m_editor->Start(path));
        } else if (way == "dialog") {
            ChooseInDialog(shown);
        } else {
            // Percent-encoding the bytes themselves turns 0xB3 into %B3 and keeps the slashes, so
            // the URL carries the exact name.
            Drop(m_editor->source, {QUrl::fromEncoded("file://" + path.toPercentEncoding("/"))});
        }
        QCOMPARE(m_editor->doc->Mp3Path(), path);
        QCOMPARE(m_editor->source->Control<QLineEdit>(IdPathBox)->text(), shown);

        // The song plays and saves under its own name.
        m_editor->Click(m_editor->source, IdPlay);
        // One slider step is a tenth of a second, so this asks for more than 30 seconds of song,
        // which shows that the file was really opened for playing.
        QVERIFY(Slider()->maximum() > 300);
        m_editor->Click(m_editor->source, IdStop);
        SetRows(m_editor->doc, {{"0", "a"}});
        MessageBoxAnswer saved(QMessageBox::Ok);
        m_editor->frame->SavingView()->OnSave();
        QCOMPARE(saved.text, shown + QStringLiteral(" 로 저장하였습니다."));
        // Reads the file back by its raw path, to prove that the lyrics went into this file and
        // not into one with a similar name.
        QVERIFY(lyrics::ReadSongTail(path.toStdString()).hasBlock);
    }

    void playPauseResumeRestartStop() {
        CSourceView* source = m_editor->source;
        m_editor->Click(source, IdPlay);
        QCOMPARE(source->PreviewState(), int(CSourceView::Playing));
        AdvanceClock(3000);
        // 3000 ms are 30 steps. The slider follows on a timer, hence a check that waits.
        QTRY_COMPARE(Slider()->value(), 30);

        m_editor->Click(source, IdPause);
        QCOMPARE(source->PreviewState(), int(CSourceView::Paused));
        // Time that passes during the pause must not count.
        AdvanceClock(2000);
        // Moving the slider while paused does not change where playback resumes.
        Slider()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        m_editor->Click(source, IdPlay);
        QCOMPARE(source->PreviewState(), int(CSourceView::Playing));
        AdvanceClock(1000);
        // 3000 ms before the pause and 1000 ms after it give 40. Counting the pause would give 60.
        QTRY_COMPARE(Slider()->value(), 40);

        // Play while playing starts again from the beginning.
        m_editor->Click(source, IdPlay);
        AdvanceClock(500);
        // Starting anew gives 5 for 500 ms, where going on from the last position would give 45.
        QTRY_COMPARE(Slider()->value(), 5);

        m_editor->Click(source, IdStop);
        QCOMPARE(source->PreviewState(), int(CSourceView::NoPlayer));
        QCOMPARE(Slider()->value(), 0);
    }

    void draggingSeeksOnlyOnRelease() {
        m_editor->Click(m_editor->source, IdPlay);
        AdvanceClock(1000);
        QTRY_COMPARE(Slider()->value(), 10);
        // Stands for holding the thumb with the mouse; the position set next must not seek yet.
        Slider()->setSliderDown(true);
        Slider()->setSliderPosition(250);
        AdvanceClock(1000);
        // Real time has to pass here, so that the screen's timer gets a chance to move the thumb.
        QTest::qWait(150);
        QCOMPARE(Slider()->value(), 250); // the timer leaves a dragged thumb alone
        Slider()->setSliderDown(false);   // released: seek to 25 000 ms and play on
        AdvanceClock(700);
        // 25 000 ms from the seek and 700 ms of playing make 257; the second that passed during
        // the drag is not added.
        QTRY_COMPARE(Slider()->value(), 257);
    }

    void endOfSongReturnsToTheStart() {
        CSourceView* source = m_editor->source;
        m_editor->Click(source, IdPlay);
        AdvanceClock(1000);
        QTRY_COMPARE(Slider()->value(), 10);
        // Ten minutes carry the clock past the end of the test song, whatever remains of it.
        AdvanceClock(10 * 60 * 1000);
        QTRY_COMPARE(source->PreviewState(), int(CSourceView::NoPlayer));
        QCOMPARE(Slider()->value(), 0);
        // Play must work again after the song ran out, from the beginning: 200 ms give 2, with
        // nothing left of the earlier position.
        m_editor->Click(source, IdPlay);
        AdvanceClock(200);
        QTRY_COMPARE(Slider()->value(), 2);
    }

    // A file whose end cannot be read is not taken, however it comes: the user is told, and the
    // work on the song before stays (none when the editor starts on such a file).
    void unreadableSongKeepsTheWork_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("commandLine");
        // The folder's name ends in .mp3, so it passes the choice by name and fails only when it
        // is read.
        QTest::newRow("a folder, dropped") << "folder" << false;
        QTest::newRow("a block over the bound, dropped") << "oversized" << false;
        QTest::newRow("a block over the bound, from the command line") << "oversized" << true;
    }
    void unreadableSongKeepsTheWork() {
        QFETCH(QString, kind);
        QFETCH(bool, commandLine);
        const QString path = m_folder.filePath(kind + QStringLiteral(".mp3"));
        QString expected = path + QStringLiteral("\n파일을 열 수 없습니다.");
        if (kind == "folder") {
            QVERIFY(QDir().mkpath(path));
        } else {
            // A sparse file whose trailer claims a block of 64 MB and one byte.
            QFile lying(path);
            QVERIFY(lying.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The file is 1000 bytes longer than 64 MB, so the claimed 67108865 bytes would fit
            // into it and only the bound can refuse them.
            QVERIFY(lying.resize((qint64(64) << 20) + 1000));
            // resize leaves the write position at the start, but the trailer has to be the very
            // end of the file. Leaving this scope closes the file, so the trailer is on disk
            // before the editor opens it.
            QVERIFY(lying.seek(lying.size()));
            QVERIFY(lying.write("<size>67108865</size>") > 0);
            const std::string_view reason =
                lyrics::SaveFailureText(lyrics::SaveFailure::BlockTooLarge);
            // The text is a string_view and is passed with its length, since a view need not end
            // in a null.
            expected +=
                QLatin1Char('\n') + QString::fromUtf8(reason.data(), qsizetype(reason.size()));
        }
        auto* title = m_editor->frame->SavingView()->Control<QLineEdit>(CSavingView::IdTitle);
        const LinePairs work{{"0", "지금 하던 일"}};
        // Rows and title together are the unsaved work that a refused drop must leave as it is.
        SetRows(m_editor->doc, work);
        title->setText(QStringLiteral("제목"));
        const QString before = SongPath();

        // A drop over unsaved work asks first; No goes on to open (its timer, started first,
        // answers the first box).
        std::optional<MessageBoxAnswer> goOn;
        if (!commandLine)
            goOn.emplace(QMessageBox::No);
        MessageBoxAnswer answer(QMessageBox::Ok);
        if (commandLine) {
            m_editor = std::make_unique<EditorSession>();
            // Start still succeeds: the bad file is reported in a box and the editor comes up
            // empty.
            QVERIFY(m_editor->Start(path));
            // The earlier pointer belonged to the session just destroyed, so the title box is
            // looked up again.
            title = m_editor->frame->SavingView()->Control<QLineEdit>(CSavingView::IdTitle);
        } else {
            Drop(m_editor->source, {QUrl::fromLocalFile(path)});
            QVERIFY(goOn->asked);
        }
        QVERIFY(answer.asked);
        QCOMPARE(answer.text, expected);
        // A refused drop keeps the former song; a refused command line has none to keep, so the
        // path is empty.
        QCOMPARE(m_editor->doc->Mp3Path(), commandLine ? QByteArray() : QFile::encodeName(before));
        QCOMPARE(m_editor->source->Control<QLineEdit>(IdPathBox)->text(),
                 commandLine ? QString() : before);
        QCOMPARE(Rows(m_editor->doc), commandLine ? LinePairs() : work);
        QCOMPARE(title->text(), commandLine ? QString() : QStringLiteral("제목"));
        // Work kept after a drop still counts as unsaved, while the empty new session has nothing
        // to save.
        QCOMPARE(m_editor->doc->IsModified(), !commandLine);
    }

    void playWithoutFileDoesNothing() {
        m_editor = std::make_unique<EditorSession>();
        // An empty path starts the editor with no song, so Play must leave the state at NoPlayer.
        QVERIFY(m_editor->Start(QString()));
        m_editor->Click(m_editor->source, IdPlay);
        QCOMPARE(m_editor->source->PreviewState(), int(CSourceView::NoPlayer));
    }
};

QTEST_MAIN(TestSourceView)
#include "test_sourceview.moc"
