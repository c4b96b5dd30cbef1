// The save screen in a whole editor window: loading a file's tag and lyrics, saving them back,
// the failures, sharing with Soribada, and the edit boxes' byte limits.

#include "editor/EditorView.h"
#include "editor/MainFrame.h"
#include "editor/MyEditorApp.h"
#include "editor/MyEditorDoc.h"
#include "editor/SavingView.h"
#include "editor/SourceView.h"
#include "editor/tests/EditorTestSupport.h"
#include "lyrics/Id3v2Tag.h"
#include "lyrics/Markup.h"
#include "lyrics/tests/Lines.h"
#include "platform/CodePage.h"
#include "platform/SettingsStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

#include <functional>
#include <memory>

using namespace lyrics;

namespace {

// The view is passed on with its own length, since a string_view need not end in a zero byte. The
// text is taken from the save operation itself, so the expectations follow a change of wording
// without an edit here.
QString FailureText(SaveFailure failure) {
    const std::string_view text = SaveFailureText(failure);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Built once before main runs. Kept apart from the list in IsFailureText, so a test that expects a
// failed write cannot pass because the lyrics had no times.
const QString NothingTimed = FailureText(SaveFailure::NothingTimed);

// Whether a message is the save operation's text of some failure.
bool IsFailureText(const QString& message) {
    // Only failures of the file or the disk are listed. Messages about the text or the timing are
    // left out on purpose of the callers: for them this gives false, and a test that expected a
    // failed write stops there.
    for (auto failure : {SaveFailure::NoFile, SaveFailure::NotWritable, SaveFailure::ReadFailed,
                         SaveFailure::DiskFull, SaveFailure::WriteFailed}) {
        if (message == FailureText(failure))
            return true;
    }
    return false;
}

// A file that cannot be opened gives the same empty array as an empty file. Comparisons with
// m_audio still catch it, because initTestCase has made sure that m_audio is not empty.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole file. The QFile closes at the end of the function, so the bytes are flushed
// before a window opens the path. A failed check returns from this helper only; the calling test
// runs on with the failure recorded.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Types a text into a box as a keyboard does: Latin letters as keys, Korean syllables as the
// input method commits them.
void Type(QWidget* box, const QString& text) {
    // Goes by UTF-16 units, so a character outside the basic plane would be sent as two halves;
    // callers pass Latin letters and Hangul only. Line breaks are sent as Key_Return by the tests
    // themselves.
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(box, c.toLatin1());
        } else {
            // Each syllable is a commit of its own, so a box with a byte limit decides on every
            // one separately. sendEvent delivers at once, and the box's text can be read as soon
            // as Type returns.
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QApplication::sendEvent(box, &commit);
        }
    }
}

// The result of ToAnsi is used without a check, so the text must be one the code page can hold. A
// Hangul syllable becomes two bytes and a Latin letter one: "봄 노래" gives 2 + 1 + 4 = 7 bytes.
QByteArray Ansi(const QString& text) {
    const std::string bytes = ToAnsi(text).value();
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// An ID3v1.1 record as other programs write it: fields filled with blanks, a track number.
QByteArray ForeignTag(const QByteArray& title, const QByteArray& year, char genre) {
    // Pads with blanks up to the size and, through the last argument, cuts what is longer. Either
    // way the field has exactly its size, which the fixed offsets of the record depend on.
    const auto field = [](QByteArray value, int size) {
        return value.leftJustified(size, ' ', true);
    };
    // 3 + 30 + 30 + 30 + 4 + 28 = 125 bytes; the three appended below make the 128 of an ID3v1
    // record. The comment text has 29 characters, so its last "s" is cut off.
    QByteArray record = "TAG" + field(title, 30) + field("Artist", 30) + field("Album", 30) +
                        field(year, 4) + field("Comment of twenty-eight bytes", 28);
    // A zero byte here followed by a non-zero one is what tells an ID3v1.1 track number from the
    // end of a 30-byte comment.
    record += '\0';
    record += '\x07';
    record += genre;
    return record;
}

// Reads the saved file afresh from disk instead of asking the window, so the checks see what was
// written and not what the editor remembers.
CSongTail ReadBack(const QString& path) {
    return ReadSongTail(QFile::encodeName(path).toStdString());
}

} // namespace

class TestSavingView : public QObject {
    Q_OBJECT

    QTemporaryDir m_config;
    // Shared by all tests, so a file left by an earlier one may still be there. Fixture removes
    // its target first and WriteAll truncates, which is why tests may reuse a name.
    QTemporaryDir m_dir;
    // Declared before the window, which is built on a reference to it: members are destroyed in
    // reverse order, so the window goes first.
    std::unique_ptr<CMyEditorDoc> m_doc;
    std::unique_ptr<CMainFrame> m_frame;
    QByteArray m_audio; // the untagged fixture's bytes: the audio part of every saved file

    // Points into the current window. A pointer taken from here or from Box is dead after the next
    // Start, so tests that reopen a file fetch their boxes again.
    CSavingView* Save() const { return m_frame->SavingView(); }
    // Gives the control as the asked type. The tests use the result unchecked, so the type has to
    // match the id.
    template <class T> T* Box(int id) const { return Save()->Control<T>(id); }
    // The source screen's raw lyrics box.
    QString SourceText() const {
        // A missing box gives a text no test expects, so the comparison fails with a readable
        // message instead of a crash.
        auto* box = m_frame->SourceView()->Control<QTextEdit>(1006);
        return box ? box->toPlainText() : QStringLiteral("(no lyrics box)");
    }

    // Copies a fixture into the test's folder.
    QString Fixture(const QString& name, const QString& as = QString()) {
        // Without a second name the copy keeps the fixture's own. Tests that need two copies side
        // by side give one of them another name.
        const QString target = m_dir.filePath(as.isEmpty() ? name : as);
        // QFile::copy refuses to overwrite, so a copy left by an earlier test or data row has to
        // go first.
        QFile::remove(target);
        // Looked up through the test framework, so the fixture is found whether the test runs from
        // the build folder or elsewhere.
        const QString source = QFINDTESTDATA("../../tests/fixtures/" + name);
        if (!QFile::copy(source, target))
            qFatal("fixture %s missing", qPrintable(name));
        // The copy takes over the fixture's permissions; from a read-only source tree it would be
        // read-only too, and the saves would fail for the wrong reason.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }

    // A whole editor window started on a file, as from the command line.
    void Start(const QString& path = QString()) {
        // The old window must go before the next line deletes the document it refers to.
        m_frame.reset();
        m_doc = std::make_unique<CMyEditorDoc>();
        // An empty path encodes to an empty name, which starts the editor with no song. The name
        // is passed in the file system's encoding, as a command-line argument would arrive.
        m_frame = std::make_unique<CMainFrame>(*m_doc, QFile::encodeName(path));
        QVERIFY(m_frame->Create());
        // After this step the file's values are in the form and the document; the tests read them
        // as soon as Start returns.
        m_frame->InitialUpdateFrame();
        QVERIFY(Save());
    }

    // The editor's setting for songs without an ID3v2 tag; unset means one is added.
    void SetAddId3v2(const QVariant& value) {
        // The same key and application name as the editor's own, so the value is found by the
        // window that Start opens next. A window already open is not told of the change.
        CSettingsStore store(CMyEditorApp::RegistryKey, CMyEditorApp::AppName);
        if (value.isValid())
            store.SetValue(QStringLiteral("Settings"), QStringLiteral("AddId3v2Tag"), value);
        else
            store.Remove(QStringLiteral("Settings"), QStringLiteral("AddId3v2Tag"));
        // Written out before the window is made, so that its own store reads the new value.
        // QVariant(false) counts as valid and is stored; only QVariant() takes the entry away.
        QVERIFY(store.Sync());
    }

    // Puts the folder list where the Soribada client would keep it, under a key with no
    // application name or group. An invalid variant removes the value, which stands for a machine
    // without the client.
    void SetSoribada(const QVariant& value) {
        CSettingsStore store(QStringLiteral("SORIBADA"), QString());
        if (value.isValid())
            store.SetValue(QString(), QStringLiteral("DIRLIBRARY"), value);
        else
            store.Remove(QString(), QStringLiteral("DIRLIBRARY"));
        QVERIFY(store.Sync());
    }

    // Runs an action and answers each message box it opens; gives the boxes' texts. The wait
    // cursor must be gone whenever a message shows.
    QStringList Messages(const std::function<void()>& action) {
        // An action that opens no message gives an empty list. Problems with the cursor are added
        // as extra texts, so one comparison with the expected messages covers them as well.
        QStringList texts;
        QTimer answer;
        // A modal box runs an event loop of its own inside the action, and the timer fires there.
        // Without it the action would wait for a click that never comes. The timer starts before
        // the action for that reason.
        connect(&answer, &QTimer::timeout, this, [&texts] {
            // The cast gives null when nothing modal is open or when the modal window is no
            // message box; the timer then simply tries again on its next turn.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // Text and cursor are read while the box is still open; done() ends its event loop
                // and lets the action go on.
                texts << box->text();
                if (QApplication::overrideCursor())
                    texts << QStringLiteral("(wait cursor still shown)");
                QCOMPARE(box->windowTitle(), QStringLiteral("VOXLIRO EDITOR"));
                box->done(QMessageBox::Ok);
            }
        });
        answer.start(0);
        action();
        answer.stop();
        // Checked a second time after the action, which also covers a save that set the cursor and
        // returned without a message.
        if (QApplication::overrideCursor())
            texts << QStringLiteral("(wait cursor left behind)");
        return texts;
    }

    // Puts the rows straight into the document, past the lyric screens. Each pair is start time
    // and text; an empty start is an untimed line.
    void SetLines(const LinePairs& lines) { SetRows(m_doc.get(), lines); }

    // Values picked for their edges: the title takes 24 bytes, more than the tag's title field has
    // left after the marker; the comment has a line break; the lyrics hold markup and a bare ">".
    // Editor and web address have no place in an ID3v1 tag, so they can come back only through the
    // block.
    void FillForm() {
        Box<QLineEdit>(CSavingView::IdArtist)->setText(QStringLiteral("가수 이름"));
        Box<QLineEdit>(CSavingView::IdTitle)->setText(QStringLiteral("노래 제목이 아주 긴 노래"));
        Box<QLineEdit>(CSavingView::IdAlbum)->setText(QStringLiteral("첫 앨범"));
        Box<QLineEdit>(CSavingView::IdEditor)->setText(QStringLiteral("편집한 사람"));
        Box<QLineEdit>(CSavingView::IdWebAddress)->setText(QStringLiteral("http://example.org/"));
        Box<QComboBox>(CSavingView::IdYear)->setCurrentText(QStringLiteral("2003"));
        Box<QComboBox>(CSavingView::IdGenre)->setCurrentText(QStringLiteral("Sound Clip"));
        Box<QTextEdit>(CSavingView::IdComment)->setPlainText(QStringLiteral("첫 줄\n둘째 줄"));
        SetLines({{QStringLiteral("12"), QStringLiteral("첫 소절 <b>굵게</b>")},
                  {QStringLiteral("150"), QStringLiteral("a>b")}});
    }

    // What a save left of its temporary copies (hidden files) in the test's folder.
    QStringList TemporaryCopies() const {
        // The names begin with a dot, so without QDir::Hidden the list would be empty even when
        // copies were left behind.
        return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter(".voxliro-");
    }

    // The full path belongs to the message, so a save reported for another file does not match.
    QString SavedMessage(const QString& path) {
        return path + QStringLiteral(" 로 저장하였습니다.");
    }

private slots:
    void initTestCase() {
        // A temporary folder that could not be made gives an unusable path; stopping here avoids a
        // failure in every test after it.
        QVERIFY(m_config.isValid() && m_dir.isValid());
        // Settings, the Soribada value among them, go to a folder of this test alone.
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        m_audio = ReadAll(QFINDTESTDATA("../../tests/fixtures/untagged.mp3"));
        // ReadAll hides a missing fixture behind an empty array, and comparisons of an empty audio
        // part would pass without testing anything.
        QVERIFY(m_audio.size() > 1000);
    }

    // Runs before each test and each data row, so a folder list or setting from one row does not
    // reach the next. Tests that need other values set them before their Start.
    void init() {
        SetSoribada(QVariant());
        // The other tests look at the song's end; the ID3v2 tag has tests of its own below.
        SetAddId3v2(false);
    }
    // Runs after a failed row too. The order matters, since the window refers to the document.
    void cleanup() {
        m_frame.reset();
        m_doc.reset();
    }

    // A song without an ID3v2 tag gets one on saving unless the setting says not to.
    void id3v2TagFollowsTheSetting() {
        const QString path = m_dir.filePath(QStringLiteral("id3.mp3"));
        // The order puts the unset case first. The file is written anew in each round, so a tag
        // added by one setting is not found by the next.
        for (const QVariant& setting : {QVariant(), QVariant(false), QVariant(true)}) {
            SetAddId3v2(setting);
            WriteAll(path, m_audio);
            Start(path);
            Box<QLineEdit>(CSavingView::IdTitle)->setText(QStringLiteral("봄 노래"));
            SetLines({{QStringLiteral("10"), QStringLiteral("line")}});
            QCOMPARE(Messages([this] { Save()->OnSave(); }), QStringList{SavedMessage(path)});
            const auto id3 = ReadId3v2(QFile::encodeName(path).toStdString());
            // Unset and true both expect a tag: an invalid variant does not equal QVariant(false).
            QCOMPARE(id3.has_value(), setting != QVariant(false));
            // An ID3v2 tag stands before the audio and shifts it, so the start of the file is
            // compared only when no tag was added.
            if (id3)
                QCOMPARE(QString::fromStdString(id3->title), QStringLiteral("봄 노래"));
            else
                QCOMPARE(ReadAll(path).left(m_audio.size()), m_audio);
        }
    }

    // Without the suite's tag the form shows the ID3v2 tag's fields, Korean text in a frame
    // marked Latin-1 read as the CP949 it is.
    void opensTheTitlesOfAnId3v2Tag() {
        const QString path = m_dir.filePath(QStringLiteral("latin1.mp3"));
        const QByteArray title = Ansi(QStringLiteral("봄 노래"));
        // Three zero bytes and the next one form the frame's four-byte size. It counts the
        // encoding byte as well as the text: 7 bytes of title give 8. One low byte is enough while
        // the frame stays this short.
        QByteArray frame = "TIT2" + QByteArray(3, '\0');
        frame += char(title.size() + 1);
        frame += QByteArray(3, '\0'); // no flags, Latin-1
        frame += title;
        // The length is given explicitly because the literal holds zero bytes. Version 3, its
        // revision, the flags and four size bytes make 7, and with "ID3" the 10 bytes of the
        // header.
        QByteArray tag = "ID3" + QByteArray("\x03\0\0\0\0\0\0", 7) + frame;
        // The last byte of the tag size, which leaves out the header: 4 + 4 + 2 + 1 + 7 = 18.
        // ID3v2 sizes use seven bits a byte, so this holds only below 128.
        tag[9] = char(frame.size());
        WriteAll(path, tag + m_audio);
        Start(path);
        QCOMPARE(Box<QLineEdit>(CSavingView::IdTitle)->text(), QStringLiteral("봄 노래"));
        // A tag of the suite's own wins.
        WriteAll(path, tag + m_audio + ForeignTag("Title", "2001", 13));
        // The file now has a tag at each end, with different titles, so the form shows which of
        // the two was read.
        Start(path);
        QCOMPARE(Box<QLineEdit>(CSavingView::IdTitle)->text(), QStringLiteral("Title"));
    }

    void theScreenAsMade() {
        Start();
        auto* genre = Box<QComboBox>(CSavingView::IdGenre);
        // The blank item and 126 names, which fits the genre bytes 0 to 125; higher bytes have no
        // item in the list.
        QCOMPARE(genre->count(), 127);
        QCOMPARE(genre->itemText(0), QString());
        QCOMPARE(genre->itemText(1), QStringLiteral("Acapella"));
        auto* year = Box<QComboBox>(CSavingView::IdYear);
        QStringList years;
        for (int i = 0; i < year->count(); ++i)
            years << year->itemText(i);
        // The blank item and three runs: 2003 to 1977 is 27 years, 1974 to 1959 is 16 and 1954 to
        // 1941 is 14. The first run fills the indexes 1 to 27, the second 28 to 43, the third 44
        // to 57.
        QCOMPARE(years.size(), 1 + 27 + 16 + 14);
        QCOMPARE(years.mid(0, 2), (QStringList{QString(), QStringLiteral("2003")}));
        // The slices lie across the gaps between the runs: 1976 and 1975 are missing, and so are
        // 1958 to 1955. Other tests use 1976 as a year the list lacks.
        QCOMPARE(years.mid(27, 3), (QStringList{"1977", "1974", "1973"}));
        QCOMPARE(years.mid(43, 3), (QStringList{"1959", "1954", "1953"}));
        QCOMPARE(years.last(), QStringLiteral("1941"));

        QList<int> order;
        // Goes through the chain in its real order and notes the ids it knows, so other widgets in
        // between do not disturb the comparison.
        for (QWidget* w : Save()->TabChain()) {
            for (int id : {1050, 1051, 1055, 1052, 1058, 1061, 1060, 1059, 1054, 1053})
                if (Save()->Control(id) == w)
                    order << id;
        }
        // 1053 is looked for above but not expected here: it has to stay out of the tab chain.
        QCOMPARE(order, (QList<int>{1050, 1051, 1055, 1052, 1058, 1061, 1060, 1059, 1054}));
        // The window has not been shown, so isVisible() would be false for every control.
        // isVisibleTo tells whether the box itself is hidden within the screen.
        QVERIFY(!Save()->Control(CSavingView::IdDiagnostic)->isVisibleTo(Save()));
        // No Soribada client: the share box is off and cannot be turned on.
        QVERIFY(!Box<QCheckBox>(CSavingView::IdShare)->isEnabled());
        QVERIFY(!Box<QCheckBox>(CSavingView::IdShare)->isChecked());
    }

    void opensFileWithOnlyTag_data() {
        QTest::addColumn<QByteArray>("year");
        QTest::addColumn<int>("yearIndex");
        QTest::newRow("year in the list") << QByteArray("1999") << 5;
        // A year the list lacks gets an item of its own and is written back as it was.
        QTest::newRow("year after the list's last") << QByteArray("2010") << 1;
        QTest::newRow("year the list skips") << QByteArray("1976") << 1;
    }
    void opensFileWithOnlyTag() {
        QFETCH(QByteArray, year);
        QFETCH(int, yearIndex);
        const QString shownYear = QString::fromLatin1(year);
        const QString path = m_dir.filePath(QStringLiteral("tagged.mp3"));
        WriteAll(path, m_audio + ForeignTag("Title with blanks", year, 13));
        Start(path);

        // The fields' padding is no part of them.
        QCOMPARE(Box<QLineEdit>(CSavingView::IdTitle)->text(), QStringLiteral("Title with blanks"));
        QCOMPARE(Box<QLineEdit>(CSavingView::IdArtist)->text(), QStringLiteral("Artist"));
        QCOMPARE(Box<QTextEdit>(CSavingView::IdComment)->toPlainText(),
                 QStringLiteral("Comment of twenty-eight bytes").left(28));
        QCOMPARE(Box<QComboBox>(CSavingView::IdGenre)->currentText(), QStringLiteral("Pop"));
        QCOMPARE(Box<QComboBox>(CSavingView::IdYear)->currentIndex(), yearIndex);
        QCOMPARE(Box<QComboBox>(CSavingView::IdYear)->currentText(), shownYear);
        QCOMPARE(m_doc->Lines().Count(), 0);
        QVERIFY(SourceText().contains(QStringLiteral("가사원본을 인터넷에서")));
        // The hidden diagnostic box holds the tag summary once it is shown.
        m_frame->ShowScreen(CMainFrame::SaveScreen);
        m_frame->show();
        auto* diagnostic = Save()->Control<QPlainTextEdit>(CSavingView::IdDiagnostic);
        diagnostic->show();
        QVERIFY(diagnostic->toPlainText().startsWith(QStringLiteral("title:Title with blanks")));

        // Saving keeps the year; the old tag is replaced.
        SetLines({{QStringLiteral("10"), QStringLiteral("line")}});
        QCOMPARE(Messages([this] { Save()->OnSave(); }), QStringList{SavedMessage(path)});
        const CSongTail back = ReadBack(path);
        QCOMPARE(back.tagFields.year, year.toStdString());
        QCOMPARE(back.Document().header.year, year.toStdString());
        QCOMPARE(back.tagFields.genre, std::string("Pop"));
        QCOMPARE(ReadAll(path).left(m_audio.size()), m_audio);
        QCOMPARE(back.audioLength, m_audio.size());
        // The document is what the song now holds, and the view shows that.
        QVERIFY(m_doc->Tail().hasBlock);
        QCOMPARE(m_doc->Tail().blockText, back.blockText);
        QCOMPARE(m_doc->Tail().tagRecord, back.tagRecord);
        QCOMPARE(m_doc->LinesSource(), lyrics::LyricsSource::Block);
        QVERIFY(!m_doc->IsModified());
        QVERIFY(diagnostic->toPlainText().contains(QString::fromStdString(back.blockText)));
    }

    // The title marker belongs to the file: a tag-only file saved once or twice writes the same
    // bytes, the marker once and no padding in the block; no genre stays no genre.
    void markerAndPaddingStayOutOfTheBlock() {
        const QString path = m_dir.filePath(QStringLiteral("marked.mp3"));
        // The genre byte 0xFF stands for no genre and has to come back as the same byte, not as
        // the first genre of the list.
        WriteAll(path, m_audio + ForeignTag("[VOXLIRO]Song", "2001", '\xFF'));
        Start(path);
        QCOMPARE(Box<QLineEdit>(CSavingView::IdTitle)->text(), QStringLiteral("Song"));
        QCOMPARE(Box<QComboBox>(CSavingView::IdGenre)->currentIndex(), 0);
        SetLines({{"0", "line"}});
        QCOMPARE(Messages([this] { Save()->OnSave(); }), QStringList{SavedMessage(path)});
        const QByteArray once = ReadAll(path);
        QCOMPARE(once.back(), '\xFF');
        QCOMPARE(ReadBack(path).Document().header.title, std::string("Song"));
        // The tag's field is read back with its padding: 9 bytes of marker, 4 of title and 17
        // blanks make 30. The header above holds the bare title.
        QCOMPARE(ReadBack(path).tagFields.title, std::string("[VOXLIRO]Song").append(17, ' '));
        // Saved again from the same window, where the form still holds the bare title. A marker
        // taken into the form would be doubled here and the bytes would differ.
        QCOMPARE(Messages([this] { Save()->OnSave(); }), QStringList{SavedMessage(path)});
        QCOMPARE(ReadAll(path), once);
        Start(path); // reopened: the block's values, the same bytes again
        QCOMPARE(Messages([this] { Save()->OnSave(); }), QStringList{SavedMessage(path)});
        QCOMPARE(ReadAll(path), once);
    }

    void blockValuesWinOverTheTag() {
        const QString path = Fixture(QStringLiteral("untagged.mp3"), QStringLiteral("song.mp3"));
        Start(path);
        FillForm();
        QCOMPARE(Messages([this] { Save()->OnSave(); }), QStringList{SavedMessage(path)});

        Start(path); // reopened in a fresh window
        // The tag has room for only a part of this title, so seeing all of it proves that the
        // block was read and not the tag.
        QCOMPARE(Box<QLineEdit>(CSavingView::IdTitle)->text(),
                 QStringLiteral("노래 제목이 아주 긴 노래"));
        QCOMPARE(Box<QLineEdit>(CSavingView::IdArtist)->text(), QStringLiteral("가수 이름"));
        QCOMPARE(Box<QLineEdit>(CSavingView::IdAlbum)->text(), QStringLiteral("첫 앨범"));
        QCOMPARE(Box<QLineEdit>(CSavingView::IdEditor)->text(), QStringLiteral("편집한 사람"));
        QCOMPARE(Box<QLineEdit>(CSavingView::IdWebAddress)->text(),
                 QStringLiteral("http://example.org/"));
        QCOMPARE(Box<QComboBox>(CSavingView::IdYear)->currentText(), QStringLiteral("2003"));
        QCOMPARE(Box<QComboBox>(CSavingView::IdGenre)->currentText(), QStringLiteral("Sound Clip"));
        QCOMPARE(Box<QTextEdit>(CSavingView::IdComment)->toPlainText(),
                 QStringLiteral("첫 줄\n둘째 줄"));
        // Markup and the bare ">" come back as they were typed, so the save escapes what its own
        // format would misread.
        QCOMPARE(Rows(m_doc.get()), (LinePairs{{"12", "첫 소절 <b>굵게</b>"}, {"150", "a>b"}}));
        // The source box shows the texts without their times, each line ended by a line break, the
        // last one too.
        QCOMPARE(SourceText(), QStringLiteral("첫 소절 <b>굵게</b>\na>b\n"));

        // An untagged file opened next clears everything the first one brought.
        m_doc->OpenSong(QFile::encodeName(Fixture(QStringLiteral("untagged.mp3"))));
        QCOMPARE(Box<QLineEdit>(CSavingView::IdTitle)->text(), QString());
        QCOMPARE(Box<QTextEdit>(CSavingView::IdComment)->toPlainText(), QString());
        QCOMPARE(Box<QComboBox>(CSavingView::IdGenre)->currentText(), QString());
        QCOMPARE(m_doc->Lines().Count(), 0);
        QVERIFY(SourceText().contains(QStringLiteral("가사원본을 인터넷에서")));
        // Emptying and refilling the boxes while loading must not count as an edit by the user.
        QVERIFY(!m_doc->IsModified());
    }

    void opensTailOfTheWindowsPrograms() {
        // This tail was not written by the code under test, so a reader and a writer that are
        // wrong in the same way cannot cover for each other here.
        Start(Fixture(QStringLiteral("legacy.mp3")));
        QCOMPARE(Box<QLineEdit>(CSavingView::IdArtist)->text(), QStringLiteral("김가수"));
        QCOMPARE(Box<QLineEdit>(CSavingView::IdTitle)->text(), QStringLiteral("시험 노래"));
        QCOMPARE(Box<QLineEdit>(CSavingView::IdAlbum)->text(), QStringLiteral("첫 앨범"));
        QCOMPARE(Box<QLineEdit>(CSavingView::IdEditor)->text(), QStringLiteral("편집자"));
        QCOMPARE(Box<QLineEdit>(CSavingView::IdWebAddress)->text(),
                 QStringLiteral("http://example.com/"));
        QCOMPARE(Box<QComboBox>(CSavingView::IdYear)->currentText(), QStringLiteral("2002"));
        QCOMPARE(Box<QComboBox>(CSavingView::IdGenre)->currentText(), QStringLiteral("Ballad"));
        QCOMPARE(Box<QTextEdit>(CSavingView::IdComment)->toPlainText(),
                 QStringLiteral("첫째 줄\n둘째 줄"));
        const LinePairs lines = Rows(m_doc.get());
        // Stops the test before the indexed reads below when lines are missing.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[1], (QPair<QString, QString>{"25", "<b>굵은</b> 가사"}));
        QCOMPARE(lines[2].second, QStringLiteral("마지막 줄"));
    }

    void savesTwiceWithoutReopening() {
        const QString path = Fixture(QStringLiteral("untagged.mp3"), QStringLiteral("song.mp3"));
        Start(path);
        FillForm();
        QVERIFY(m_doc->IsModified());
        QCOMPARE(Messages([this] { Save()->OnSave(); }), QStringList{SavedMessage(path)});
        QVERIFY(!m_doc->IsModified());
        CSongTail back = ReadBack(path);
        QVERIFY(back.Readable() && back.tagged && back.hasBlock);
        QCOMPARE(back.tagFields.title,
                 std::string("[VOXLIRO]") +
                     Ansi(QStringLiteral("노래 제목이 아주 긴 노래")).left(20).toStdString() + " ");
        QCOMPARE(back.Document().header.comment,
                 Ansi(QStringLiteral("첫 줄\r\n둘째 줄")).toStdString());
        QCOMPARE(back.Document().lines.size(), size_t(2));
        QCOMPARE(ReadAll(path).back(), char(37)); // "Sound Clip"

        // Second save: other genre, title and lines; the block and the tag are replaced.
        Box<QComboBox>(CSavingView::IdGenre)->setCurrentText(QStringLiteral("Gospel"));
        Box<QLineEdit>(CSavingView::IdTitle)->setText(QStringLiteral("B"));
        // Lines from the first untimed one on are not written, and the message says so.
        SetLines({{QStringLiteral("5"), QStringLiteral("only")},
                  {QString(), QStringLiteral("x")},
                  {QStringLiteral("30"), QStringLiteral("y")}});
        const QStringList messages = Messages([this] { Save()->OnSave(); });
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].startsWith(SavedMessage(path) + '\n'));
        QVERIFY2(messages[0].contains(QStringLiteral("시작시간이 없는 2번째 줄부터 2줄은 저장하지 "
                                                     "않았습니다")),
                 qPrintable(messages[0]));
        back = ReadBack(path);
        const QByteArray bytes = ReadAll(path);
        QCOMPARE(bytes.left(m_audio.size()), m_audio);
        QCOMPARE(back.audioLength, m_audio.size());
        const std::string markup = ComposeMarkup(back.Document()).value();
        QCOMPARE(bytes.size(),
                 m_audio.size() + qsizetype(lyrics::WrittenBlock(markup).size()) + 128);
        QCOMPARE(back.Document().lines, testlines::Tenths({{"5", "only"}}));
        QCOMPARE(back.Document().header.title, std::string("B"));
        QCOMPARE(bytes.back(), char(38)); // "Gospel"
        QCOMPARE(TemporaryCopies(), QStringList());
    }

    void nothingTimedWritesNothing_data() {
        QTest::addColumn<QStringList>("starts");
        QTest::newRow("empty list") << QStringList{};
        // A later line has a time, but storing stops at the first untimed line, so nothing is left
        // to write.
        QTest::newRow("first line untimed") << QStringList{QString(), QStringLiteral("20")};
    }
    void nothingTimedWritesNothing() {
        QFETCH(QStringList, starts);
        const QString path = Fixture(QStringLiteral("untagged.mp3"));
        Start(path);
        LinePairs lines;
        for (const QString& start : starts)
            lines.append({start, QStringLiteral("text")});
        SetLines(lines);
        // Set by hand, so the last check has a flag that a refused save could wrongly clear, also
        // for the row with an empty list.
        m_doc->SetModified(true);
        QCOMPARE(Messages([this] { Save()->OnSave(); }), QStringList{NothingTimed});
        QCOMPARE(ReadAll(path), m_audio);
        QVERIFY(m_doc->IsModified());
    }

    void failedSaveLeavesTheFile_data() {
        QTest::addColumn<bool>("readOnly");
        // The data value tells both how the save is made to fail and whether the file should still
        // exist afterwards.
        QTest::newRow("read-only file") << true;
        QTest::newRow("file gone") << false;
    }
    void failedSaveLeavesTheFile() {
        QFETCH(bool, readOnly);
        const QString path = Fixture(QStringLiteral("untagged.mp3"));
        Start(path);
        // Filled completely and validly, so the only possible cause of the failure is the file.
        FillForm();
        if (readOnly)
            QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup);
        else
            QFile::remove(path);
        const QStringList messages = Messages([this] { Save()->OnSave(); });
        QCOMPARE(messages.size(), 1);
        // Which of the failures is reported is left open; it only has to be one about the file,
        // and the text is printed when it is not.
        QVERIFY2(IsFailureText(messages[0]), qPrintable(messages[0]));
        // A save must not bring a vanished song back as a file without audio.
        QCOMPARE(QFile::exists(path), readOnly);
        if (readOnly)
            QCOMPARE(ReadAll(path), m_audio);
        QCOMPARE(TemporaryCopies(), QStringList());
        QVERIFY(m_doc->IsModified()); // the work is still to be saved
    }

    // A lyric line CP949 cannot hold is refused: the block is what the suite's player reads.
    void refusesLinesTheCodePageLacks() {
        const QString path = Fixture(QStringLiteral("untagged.mp3"));
        Start(path);
        FillForm();
        const QString foreign = QStringLiteral("\U0001F3B5");
        SetLines({{"1", "a"}, {"2", "b" + foreign}});
        const QStringList messages = Messages([this] { Save()->OnSave(); });
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].startsWith(QStringLiteral("가사 2번째 줄에 ")),
                 qPrintable(messages[0]));
        QVERIFY(messages[0].contains(foreign));
        QCOMPARE(ReadAll(path), m_audio);

        // Lines after the first untimed one are not stored: what they hold does not matter.
        SetLines({{"1", "a"}, {"", "b" + foreign}});
        const QStringList saved = Messages([this] { Save()->OnSave(); });
        QCOMPARE(saved.size(), 1);
        QVERIFY(saved[0].startsWith(SavedMessage(path) + '\n'));
    }

    // Fields CP949 cannot hold are saved: whole into the ID3v2 tag, in their closest CP949 form
    // into the block and the ID3v1 record, and the message names them once. Opened again, the
    // form shows them whole.
    void savesFieldsTheCodePageLacks() {
        SetAddId3v2(true);
        const QString path = Fixture(QStringLiteral("untagged.mp3"));
        Start(path);
        FillForm();
        Box<QLineEdit>(CSavingView::IdArtist)->setText(QStringLiteral("Björk"));
        Box<QLineEdit>(CSavingView::IdTitle)->setText(QStringLiteral("Café \U0001F3B5"));
        const QStringList messages = Messages([this] { Save()->OnSave(); });
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].startsWith(SavedMessage(path) + QStringLiteral("\n가수, 제목: ")),
                 qPrintable(messages[0]));
        const CSongTail back = ReadBack(path);
        QCOMPARE(back.Document().header.artist, std::string("Bjork"));
        QCOMPARE(back.Document().header.title, std::string("Cafe ?"));
        QCOMPARE(DisplayTagFields(back.tagFields).artist, std::string("Bjork"));
        const auto id3 = ReadId3v2(QFile::encodeName(path).toStdString());
        QVERIFY(id3);
        QCOMPARE(QString::fromStdString(id3->artist), QStringLiteral("Björk"));
        QCOMPARE(QString::fromStdString(id3->title), QStringLiteral("Café \U0001F3B5"));
        QCOMPARE(QString::fromStdString(id3->album), QStringLiteral("첫 앨범"));

        Start(path);
        QCOMPARE(Box<QLineEdit>(CSavingView::IdArtist)->text(), QStringLiteral("Björk"));
        QCOMPARE(Box<QLineEdit>(CSavingView::IdTitle)->text(), QStringLiteral("Café \U0001F3B5"));
        QCOMPARE(Box<QLineEdit>(CSavingView::IdAlbum)->text(), QStringLiteral("첫 앨범"));
        // Saved again untouched, the tag keeps them whole.
        SetLines({{"1", "a"}});
        Messages([this] { Save()->OnSave(); });
        QCOMPARE(QString::fromStdString(ReadId3v2(QFile::encodeName(path).toStdString())->artist),
                 QStringLiteral("Björk"));
    }

    void sharesWithSoribada_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shared");
        QTest::newRow("plain name") << "song.mp3"
                                    << "[VOXLIRO]song.mp3";
        QTest::newRow("marked name") << "[VOXLIRO]song.mp3"
                                     << "[VOXLIRO]song.mp3";
        // The marker is taken out of the middle and put in front. In each row the shared name has
        // it once, wherever it stood before.
        QTest::newRow("marker inside") << "a[VOXLIRO]b.mp3"
                                       << "[VOXLIRO]ab.mp3";
    }
    void sharesWithSoribada() {
        QFETCH(QString, name);
        QFETCH(QString, shared);
        QTemporaryDir first, second;
        // Two folders in the form the client uses, one to a line. Only the first may receive a
        // copy; the second has to stay empty.
        SetSoribada(first.path() + QStringLiteral("\r\n") + second.path());
        const QString path = Fixture(QStringLiteral("untagged.mp3"), name);
        Start(path);
        QCOMPARE(Save()->SoribadaFolder(), first.path());
        auto* share = Box<QCheckBox>(CSavingView::IdShare);
        // A folder found by the look-up both enables the box and checks it, so sharing is on
        // unless the user turns it off.
        QVERIFY(share->isEnabled() && share->isChecked());
        FillForm();
        QCOMPARE(Messages([this] { Save()->OnSave(); }), QStringList{SavedMessage(path)});
        QCOMPARE(QDir(first.path()).entryList(QDir::Files), QStringList{shared});
        // The copy is compared with the saved song, not with the fixture: it has to be made after
        // the tag and block are in.
        QCOMPARE(ReadAll(first.filePath(shared)), ReadAll(path));
        QVERIFY(QDir(second.path()).isEmpty());

        // Unchecked, the file stays where it is.
        QFile::remove(first.filePath(shared));
        share->setChecked(false);
        QCOMPARE(Messages([this] { Save()->OnSave(); }), QStringList{SavedMessage(path)});
        QVERIFY(QDir(first.path()).isEmpty());
    }

    void soribadaFolderLookUp_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("folder");
        QTest::newRow("no value") << QVariant() << QString();
        // The folders of these rows need not exist on the machine: the look-up judges the text
        // only.
        QTest::newRow("one folder") << QVariant("/srv/share") << "/srv/share";
        QTest::newRow("list") << QVariant("/a\r\n/b\r\n") << "/a";
        QTest::newRow("not a path") << QVariant("share") << QString();
        // The first line decides even when it is empty; the valid path after it is not tried.
        QTest::newRow("empty first line") << QVariant("\r\n/b") << QString();
    }
    void soribadaFolderLookUp() {
        QFETCH(QVariant, value);
        QFETCH(QString, folder);
        SetSoribada(value);
        Start();
        // The look-up has already run when the window was made. Run again, it has to give the same
        // answer as the stored folder and the state of the box.
        QCOMPARE(Save()->FindSoribadaFolder(), !folder.isEmpty());
        QCOMPARE(Save()->SoribadaFolder(), folder);
        QCOMPARE(Box<QCheckBox>(CSavingView::IdShare)->isEnabled(), !folder.isEmpty());
    }

    void lineBoxesCountBytes() {
        Start();
        auto* artist = Box<QLineEdit>(CSavingView::IdArtist);
        artist->setFocus();
        // 49 syllables of two bytes and one letter leave a single byte of the 100. The odd number
        // is needed to see what happens to a character that fits only by half.
        Type(artist, QString(49, QChar(0xAC00)) + "a"); // 99 bytes
        Type(artist, QStringLiteral("나"));             // would make 101: refused
        QCOMPARE(AnsiLength(artist->text()), 99);
        // One byte still fits, so the refusal before was about that syllable and did not lock the
        // box.
        Type(artist, QStringLiteral("b"));
        QCOMPARE(AnsiLength(artist->text()), 100);
        QVERIFY(artist->text().endsWith(QStringLiteral("ab")));

        // A paste is cut to what still fits, at the cursor.
        auto* title = Box<QLineEdit>(CSavingView::IdTitle);
        title->setText(QString(48, QChar('x')) + QString(25, QChar(0xAC00))); // 98 bytes
        // The cursor stands between the letters and the syllables, so a paste that is added at the
        // end, or that cuts the old text to make room, gives another result.
        title->setCursorPosition(48);
        QApplication::clipboard()->setText(QStringLiteral("나다라"));
        // Two bytes are left of 100 and the clipboard holds six, so only the first syllable goes
        // in. The cursor ends after it, at 49.
        title->paste();
        QCOMPARE(title->text(),
                 QString(48, QChar('x')) + QStringLiteral("나") + QString(25, QChar(0xAC00)));
        QCOMPARE(title->cursorPosition(), 49);
    }

    // Writes a lyrics block with this header (and one timed line) into the song at the path.
    void WriteBlock(const QString& path, const CLyricsHeader& header) {
        const CLyricsDocument document{header, testlines::Tenths({{"1", "x"}})};
        QVERIFY(SaveSong(QFile::encodeName(path).toStdString(), document));
    }

    void longerFieldsFromAFileStayWhole_data() {
        QTest::addColumn<int>("length");
        QTest::newRow("longer than the box's limit") << 150;
        // A QLineEdit holds 32767 characters unless told otherwise and would silently cut 40000,
        // so the box needs a larger maximum of its own to keep the value whole.
        QTest::newRow("longer than a one-line box holds") << 40000;
    }
    void longerFieldsFromAFileStayWhole() {
        // Another writer's block may hold fields longer than the boxes take; they load and save
        // whole, and the boxes take no more text until they are back under their limits.
        QFETCH(int, length);
        const QString path = Fixture(QStringLiteral("untagged.mp3"));
        CLyricsHeader header;
        header.artist = std::string(size_t(length), 'a');
        // 150 syllables are 300 bytes, above the 200 the comment box takes.
        header.comment = ToAnsi(QString(150, QChar(0xAC00))).value();
        WriteBlock(path, header);
        Start(path);
        auto* artist = Box<QLineEdit>(CSavingView::IdArtist);
        auto* comment = Box<QTextEdit>(CSavingView::IdComment);
        QCOMPARE(artist->text(), QString(length, QChar('a')));
        QCOMPARE(comment->toPlainText(), QString(150, QChar(0xAC00)));
        QCOMPARE(Messages([this] { Save()->OnSave(); }), QStringList{SavedMessage(path)});
        // Compares the whole header, so a field that was cut, or one that gained a value from the
        // form, shows up.
        QCOMPARE(ReadBack(path).Document().header, header);

        artist->setFocus();
        artist->end(false);
        Type(artist, QStringLiteral("b"));
        QCOMPARE(artist->text(), QString(length, QChar('a')));
        // The text is still far over the limit afterwards, yet the deletion is accepted: a limit
        // that refused every change to an overlong text would leave the user stuck.
        QTest::keyClick(artist, Qt::Key_Backspace);
        comment->setFocus();
        comment->moveCursor(QTextCursor::End);
        Type(comment, QStringLiteral("나"));
        QCOMPARE(comment->toPlainText(), QString(150, QChar(0xAC00)));

        QCOMPARE(Messages([this] { Save()->OnSave(); }), QStringList{SavedMessage(path)});
        const CSongTail back = ReadBack(path);
        // One byte shorter through the deletion and otherwise whole, so the edit did not cut the
        // field to its limit.
        QCOMPARE(back.Document().header.artist, std::string(size_t(length) - 1, 'a'));
        QCOMPARE(back.Document().header.comment, header.comment);
    }

    // A year or genre another program wrote that no item of the lists has shows as an item of
    // its own and is written back unchanged, save after save, until the user chooses another.
    void valuesTheListsLackAreKept_data() {
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("value");
        // Close to a name in the list but not the same, so it must be kept as it is and not turned
        // into the nearest item.
        QTest::newRow("genre spelled another way") << int(CSavingView::IdGenre) << "Hip Hop";
        QTest::newRow("year with a word") << int(CSavingView::IdYear) << "2010년";
    }
    void valuesTheListsLackAreKept() {
        QFETCH(int, list);
        QFETCH(QString, value);
        const QString path = Fixture(QStringLiteral("untagged.mp3"));
        CLyricsHeader header;
        // A reference, so the assignment below lands in the header field that belongs to the list
        // under test.
        std::string& field = list == CSavingView::IdGenre ? header.genre : header.year;
        field = ToAnsi(value).value();
        WriteBlock(path, header);
        Start(path);
        auto* box = Box<QComboBox>(list);
        // Counted while the item for the foreign value is there; the last check expects one fewer.
        const int items = box->count();
        QCOMPARE(box->currentText(), value);
        // The second round shows that the value survives a save that began from the state the
        // first one left.
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(Messages([this] { Save()->OnSave(); }), QStringList{SavedMessage(path)});
            QCOMPARE(ReadBack(path).Document().header, header);
        }
        // The blank item. No field is left with a value, so the header read back equals a default
        // one.
        box->setCurrentIndex(0);
        QCOMPARE(Messages([this] { Save()->OnSave(); }), QStringList{SavedMessage(path)});
        QCOMPARE(ReadBack(path).Document().header, CLyricsHeader{});
        // The next song brings its own values; the item of the last one goes.
        m_doc->OpenSong(QFile::encodeName(path));
        QCOMPARE(box->currentText(), QString());
        QCOMPARE(box->count(), items - 1);
    }

    // A genre byte only other programs know (126 to 254) shows as "Unknown" and is written back
    // as it was, save after save, until the user chooses another genre.
    void genreBytesOtherProgramsKnowAreKept() {
        const QString path = m_dir.filePath(QStringLiteral("genre147.mp3"));
        // 0x93 is 147, inside the range the list has no names for.
        WriteAll(path, m_audio + ForeignTag("Title", "2001", '\x93'));
        Start(path);
        auto* genre = Box<QComboBox>(CSavingView::IdGenre);
        QCOMPARE(genre->currentText(), QStringLiteral("Unknown"));
        // A line timed at zero is enough: 0 is a start time, unlike an empty start.
        SetLines({{"0", "line"}});
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(Messages([this] { Save()->OnSave(); }), QStringList{SavedMessage(path)});
            // The name "Unknown" alone could not give the byte back; the loaded value has to be
            // kept beside the shown item.
            QCOMPARE(ReadAll(path).back(), '\x93');
        }
        genre->setCurrentIndex(0);
        QCOMPARE(Messages([this] { Save()->OnSave(); }), QStringList{SavedMessage(path)});
        // A chosen blank replaces the remembered byte with the one for no genre.
        QCOMPARE(ReadAll(path).back(), '\xFF');
    }

    // A block's value the list has in other letter case is saved as the list spells it.
    void listValuesTakeTheListsSpelling() {
        const QString path = Fixture(QStringLiteral("untagged.mp3"));
        CLyricsHeader header;
        header.genre = "pop";
        WriteBlock(path, header);
        Start(path);
        QCOMPARE(Box<QComboBox>(CSavingView::IdGenre)->currentText(), QStringLiteral("Pop"));
        QCOMPARE(Messages([this] { Save()->OnSave(); }), QStringList{SavedMessage(path)});
        QCOMPARE(ReadBack(path).Document().header.genre, std::string("Pop"));
        // With the list's spelling the genre also finds its number, so the tag gets 13 and not the
        // byte for no genre.
        QCOMPARE(ReadAll(path).back(), char(13));
    }

    // Tags written by other programs may hold half a Korean character at a field's end, or bytes
    // that are not CP949: untouched, they save back byte for byte; an edited field loses only
    // the half character.
    void textFromTheFileSavesBack_data() {
        QTest::addColumn<bool>("edited");
        QTest::newRow("untouched") << false;
        QTest::newRow("title edited") << true;
    }
    void textFromTheFileSavesBack() {
        QFETCH(bool, edited);
        const QByteArray korean = Ansi(QString(14, QChar(0xAC00))); // 28 bytes
        // 1 + 28 + 1 bytes fill the field exactly. With no padding behind it, the half character
        // is really the last byte.
        const QByteArray title = "A" + korean + "\xB0";             // 30 bytes, the last one half
        const QByteArray artist = "Ar\x80ti\xFFst";                 // bytes CP949 does not have
        QByteArray record = ForeignTag(title, "1999", 13);
        // The artist field starts at 3 + 30 = 33. As many bytes are replaced as are put in, so the
        // record keeps its 128 bytes and the fields behind stay in place.
        record.replace(33, artist.size(), artist);
        const QString path = m_dir.filePath(QStringLiteral("foreign.mp3"));
        WriteAll(path, m_audio + record);
        Start(path);
        SetLines({{"0", "line"}});
        if (edited) {
            auto* box = Box<QLineEdit>(CSavingView::IdTitle);
            box->setFocus();
            // The letter goes in at the front, far from the half character, so its loss comes from
            // the field being edited and not from the cursor's place.
            box->home(false);
            Type(box, QStringLiteral("X"));
        }
        QCOMPARE(Messages([this] { Save()->OnSave(); }), QStringList{SavedMessage(path)});
        const CLyricsHeader saved = ReadBack(path).Document().header;
        QCOMPARE(saved.title, (edited ? "XA" + korean : title).toStdString());
        // Checked in both rows: an edit of the title must not cost the artist its original bytes.
        QCOMPARE(saved.artist, artist.toStdString());
    }

    // A save without a song chosen touches nothing, not even a file named like the copy of one.
    void saveWithoutSongTouchesNothing() {
        QTemporaryDir work;
        const QString before = QDir::currentPath();
        // A save that worked with an empty path would put its files in the current folder, so the
        // test moves to an empty one where they would be seen.
        QVERIFY(QDir::setCurrent(work.path()));
        WriteAll(work.filePath(QStringLiteral("LIRO")), "keep");
        Start();
        SetLines({{"0", "line"}});
        const QStringList messages = Messages([this] { Save()->OnSave(); });
        // Restored before the first comparison: a failed one returns from the test, and later
        // tests would then run in a folder that has been deleted.
        QDir::setCurrent(before);
        QCOMPARE(messages, QStringList{FailureText(SaveFailure::NoFile)});
        // The complete list of files, so anything added beside the kept one is caught too.
        QCOMPARE(QDir(work.path()).entryList(QDir::Files), QStringList{"LIRO"});
        QCOMPARE(ReadAll(work.filePath(QStringLiteral("LIRO"))), QByteArray("keep"));
        QVERIFY(m_doc->IsModified());
    }

    void failureMessagesNameWhereTheTextIs_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("place");
        QTest::newRow("title") << "title" << -1 << "제목";
        QTest::newRow("web address") << "artist_url" << -1 << "웹 주소";
        QTest::newRow("third line's text") << "" << 2 << "가사 3번째 줄";
    }
    void failureMessagesNameWhereTheTextIs() {
        QFETCH(QString, field);
        QFETCH(int, line);
        QFETCH(QString, place);
        const CSaveOutcome outcome{SaveFailure::ForbiddenText, {field.toStdString(), line}};
        QCOMPARE(CSavingView::FailureMessage(outcome),
                 FailureText(SaveFailure::ForbiddenText) + QStringLiteral("\n위치: ") + place);
        QCOMPARE(CSavingView::FailureMessage({SaveFailure::DiskFull, {}}),
                 FailureText(SaveFailure::DiskFull));
    }

    void commentBoxCountsLineBreaksAsTwoBytes() {
        Start();
        auto* comment = Box<QTextEdit>(CSavingView::IdComment);
        comment->setFocus();
        // 98 × 2 = 196 bytes, which leaves room for one break of two bytes and two letters. The
        // limit is reached exactly, so counting the break as one byte would let the "c" in.
        Type(comment, QString(98, QChar(0xAC00))); // 196 bytes
        QTest::keyClick(comment, Qt::Key_Return);  // 198
        Type(comment, QStringLiteral("ab"));       // 200
        Type(comment, QStringLiteral("c"));        // refused
        // Return comes in as a key and not as text, so it needs the same check as a typed letter.
        QTest::keyClick(comment, Qt::Key_Return);  // refused
        QCOMPARE(comment->toPlainText(), QString(98, QChar(0xAC00)) + QStringLiteral("\nab"));

        comment->clear();
        Type(comment, QString(99, QChar(0xAC00))); // 198 bytes
        QApplication::clipboard()->setText(QStringLiteral("1\n2"));
        // The "1" makes 199 bytes and the break would make 201. The paste ends there: the "2" is
        // dropped as well, though one byte is still free.
        comment->paste();
        QCOMPARE(comment->toPlainText(), QString(99, QChar(0xAC00)) + QStringLiteral("1"));
        // A cut made as a separate step would need a second undo and would first bring back the
        // text over the limit.
        comment->undo(); // takes back the paste and its cut together
        QCOMPARE(comment->toPlainText(), QString(99, QChar(0xAC00)));
    }
};

// Makes the QApplication that the widgets, the clipboard and the event loops need, and runs the
// slots. The moc include after it belongs to a Q_OBJECT class defined in a .cpp file; without it
// the link fails.
QTEST_MAIN(TestSavingView)
#include "test_savingview.moc"
