// The editor from end to end: a song opened from the command line, its raw lyrics entered on the
// source screen, timed on the timing screen while it plays, saved on the save screen, read back
// by the lyrics library and by a fresh editor.

#include "EditorTestSupport.h"

#include "editor/DigitDisplay.h"
#include "editor/MyEditorView.h"
#include "editor/SavingView.h"
#include "lyrics/Id3v2Tag.h"
#include "lyrics/tests/Lines.h"
#include "platform/CodePage.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTextEdit>

using namespace lyrics;

namespace {

enum { IdEnterLyrics = 1009, IdStamp = 1017, IdPlay = 1019, IdTimeDisplay = 1062 };
enum { IdSaveScreen = 1002 };

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestEditorPath : public QObject {
    Q_OBJECT
    QTemporaryDir m_config;

private slots:
    void initTestCase() {
        UseTestClock();
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    }

    void sourceTimingSaveAndBack() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("노래.mp3"));
        QVERIFY(QFile::copy(SongPath(), path));
        const QByteArray audio = ReadAll(path);
        const long length = CPreviewPlayer(QFile::encodeName(path).toStdString()).GetLength();

        EditorSession editor;
        QVERIFY(editor.Start(path));
        CSavingView* save = editor.frame->SavingView();
        QCOMPARE(editor.doc->Mp3Path(), QFile::encodeName(path));

        // Source screen: the raw lyrics become the timing list.
        editor.source->SetLyricsText(
            QStringLiteral("하나 둘 셋\r\n\r\n넷 다섯\r\n<b>여섯</b>\r\n"));
        editor.Click(editor.source, IdEnterLyrics);
        QCOMPARE(Rows(editor.doc).size(), 3);

        // Timing screen: the song plays and two lines are stamped.
        const auto playTo = [&](long advance, int tenths) {
            AdvanceClock(advance);
            QTRY_COMPARE(editor.timing->Control<CDigitDisplay>(IdTimeDisplay)->Value(), tenths);
        };
        editor.Click(editor.timing, IdPlay);
        playTo(2345, 23);
        editor.Click(editor.timing, IdStamp);
        playTo(1000, 33);
        editor.Click(editor.timing, IdStamp);
        QVERIFY(editor.doc->IsModified());

        // Save screen: the form, then "저 장".
        editor.Click(editor.frame->NavigationView(), IdSaveScreen);
        save->Control<QLineEdit>(CSavingView::IdArtist)->setText(QStringLiteral("가수"));
        save->Control<QLineEdit>(CSavingView::IdTitle)->setText(QStringLiteral("제목"));
        save->Control<QComboBox>(CSavingView::IdGenre)->setCurrentText(QStringLiteral("Ballad"));
        {
            MessageBoxAnswer answer(QMessageBox::Ok);
            editor.Click(save, CSavingView::IdSave);
            QCOMPARE(answer.text, path + QStringLiteral(" 로 저장하였습니다."));
        }
        QVERIFY(!editor.doc->IsModified());

        // The library reads back what was saved; the audio part is untouched and still plays,
        // after the ID3v2 tag the save put in front.
        const std::string local = QFile::encodeName(path).toStdString();
        const CSongTail tail = ReadSongTail(local);
        QVERIFY(tail.tagged && tail.hasBlock);
        const QByteArray saved = ReadAll(path);
        const auto front = static_cast<qsizetype>(Id3v2TagSize(
            std::string_view(saved.constData(), static_cast<std::size_t>(saved.size()))));
        QVERIFY(front > 0);
        QCOMPARE(QString::fromStdString(ReadId3v2(local)->title), QStringLiteral("제목"));
        QCOMPARE(tail.audioLength, front + audio.size());
        QCOMPARE(saved.mid(front, audio.size()), audio);
        const CLyricsDocument document = tail.Document();
        const std::vector<CSyncLine> lines =
            testlines::Tenths({{"0", ToAnsi(QStringLiteral("하나 둘 셋")).value()},
                               {"23", ToAnsi(QStringLiteral("넷 다섯")).value()},
                               {"33", ToAnsi(QStringLiteral("<b>여섯</b>")).value()}});
        QCOMPARE(document.lines, lines);
        // The stamps keep the play position's milliseconds for other players.
        std::vector<std::int64_t> starts;
        const auto synced = ReadId3v2(local);
        for (const CSyncLine& line : synced->lines)
            starts.push_back(line.start->Ms());
        QCOMPARE(starts, (std::vector<std::int64_t>{0, 2345, 3345}));
        QCOMPARE(document.header.artist, ToAnsi(QStringLiteral("가수")).value());
        QCOMPARE(tail.tagFields.genre, std::string("Ballad"));
        QCOMPARE(CPreviewPlayer(local).GetLength(), length);

        // A fresh editor on the saved file shows it all again.
        EditorSession again;
        QVERIFY(again.Start(path));
        CSavingView* reopened = again.frame->SavingView();
        QCOMPARE(reopened->Control<QLineEdit>(CSavingView::IdTitle)->text(),
                 QStringLiteral("제목"));
        QCOMPARE(reopened->Control<QComboBox>(CSavingView::IdGenre)->currentText(),
                 QStringLiteral("Ballad"));
        QCOMPARE(Rows(again.doc), Rows(editor.doc));
        QCOMPARE(again.source->LyricsText(),
                 QStringLiteral("하나 둘 셋\r\n넷 다섯\r\n<b>여섯</b>\r\n"));
    }

    // A song kid3-cli tagged (a Latin-1 SYLT frame, in milliseconds) opened and saved as it is:
    // every line comes back, at its millisecond, and again after a second opening.
    void peerSongSavedUntouchedKeepsEveryLine() {
        const QString fixtures = QStringLiteral(QT_TESTCASE_SOURCEDIR "/../tests/fixtures");
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("peer.mp3"));
        QFile song(path);
        QVERIFY(song.open(QIODevice::WriteOnly));
        song.write(ReadAll(fixtures + QStringLiteral("/sylt/kid3-latin1.id3")) +
                   ReadAll(fixtures + QStringLiteral("/untagged.mp3")));
        song.close();
        const auto peer =
            testlines::Ms({{1230, "First line"}, {3570, "Second line"}, {6990, "Third line"}});
        for (int round = 0; round < 2; ++round) {
            EditorSession editor;
            QVERIFY(editor.Start(path));
            QCOMPARE(
                Rows(editor.doc),
                (LinePairs{{"12", "First line"}, {"35", "Second line"}, {"69", "Third line"}}));
            editor.Click(editor.frame->NavigationView(), IdSaveScreen);
            {
                MessageBoxAnswer answer(QMessageBox::Ok);
                editor.Click(editor.frame->SavingView(), CSavingView::IdSave);
                QCOMPARE(answer.text, path + QStringLiteral(" 로 저장하였습니다."));
            }
            QCOMPARE(ReadId3v2(QFile::encodeName(path).toStdString())->lines, peer);
        }
    }
};

QTEST_MAIN(TestEditorPath)
#include "test_editorpath.moc"
