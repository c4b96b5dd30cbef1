#include "editor/SavingView.h"

#include "editor/ByteLimit.h"
#include "editor/MyEditorApp.h"
#include "platform/CheckedFile.h"
#include "platform/CodePage.h"
#include "platform/LocalPath.h"
#include "platform/SettingsStore.h"
#include "widgets/TexturedButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <array>
#include <utility>

using namespace ControlStyle;
using Field = CMyEditorDoc::Field;

namespace {

const QByteArray Marker = QByteArrayLiteral("[VOXLIRO]");
const QString SavedAs = QStringLiteral(" 로 저장하였습니다.");
// Marks the item that shows a file's value none of the list's items has.
constexpr int kFileValueRole = Qt::UserRole;

// The shown wait cursor, ended on request or at the end of the scope.
class CWaitCursor {
public:
    CWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CWaitCursor() { End(); }
    // A copy would restore the cursor a second time.
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void End() {
        // Qt keeps override cursors on a stack, so each one set needs exactly one restore. The
        // flag makes the destructor harmless after an early End(); a second restore could take
        // away a cursor set by someone else.
        if (m_shown) {
            QApplication::restoreOverrideCursor();
            m_shown = false;
        }
    }

private:
    bool m_shown = true;
};

// Selects the item with the value. A value no item has (a year or genre another program wrote)
// gets an item of its own after the empty one, so that it shows and saves back unchanged; it
// lasts until the next song is opened.
void ShowChoice(QComboBox* list, const QString& value) {
    // The former song's extra item goes first, so there is at most one and the search below cannot
    // match a leftover.
    const int old = list->findData(true, kFileValueRole);
    if (old >= 0)
        list->removeItem(old);
    // This search is case-sensitive. That is enough because the document has already taken the
    // list's spelling at opening.
    int index = list->findText(value);
    if (index < 0) {
        // Both choice lists begin with an empty item, so index 1 is right behind it and an empty
        // value is found at 0 without adding anything. The year "2010", for example, is not
        // offered and becomes item 1, just before "2003".
        index = 1;
        list->insertItem(index, value, true);
    }
    list->setCurrentIndex(index);
}

// The comment box's text with its line breaks as the file keeps them (CR LF).
QString StoredLineBreaks(QString text) {
    // Both Unicode separators become LF first, so that the last step gives one CR LF per break.
    // The input must hold no CR yet: a CR LF would come out as CR CR LF.
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

// Where a text is, in the words of the screens: a field by its label, or a lyric line (its
// start time named as such; otherwise its text).
QString PlaceName(const lyrics::CTextPlace& place) {
    static const std::array<std::pair<const char*, const char*>, 8> labels = {{
        {"artist", "가수"},
        {"title", "제목"},
        {"album", "앨범"},
        {"year", "발매년도"},
        {"genre", "장르"},
        {"comment", "기타사항"},
        {"editor", "편집자"},
        {"artist_url", "웹 주소"},
    }};
    for (const auto& [element, label] : labels) {
        if (place.field == element)
            return QString::fromUtf8(label);
    }
    return QStringLiteral("가사 %1번째 줄").arg(place.line + 1);
}

} // namespace

CSavingView::CSavingView(CMyEditorDoc& document) : CFormView(Template()), m_document(document) {
    connect(&m_document, &CMyEditorDoc::SongOpened, this, &CSavingView::OnSongOpened);
    connect(&m_document, &CMyEditorDoc::FieldsChanged, this, &CSavingView::ShowFields);
}

CWindowTemplate CSavingView::Template() {
    CWindowTemplate t;
    t.id = 132;
    t.size = QSize(282, 339);
    const auto label = [](const char* text, int x, int y, int w) {
        return CTemplateControl{-1, ControlKind::Label, QString::fromUtf8(text), QRect(x, y, w, 8),
                                None};
    };
    const auto edit = [](int id, int y) {
        return CTemplateControl{id, ControlKind::Edit, QString(), QRect(64, y, 203, 14),
                                Border | AutoHScroll};
    };
    // Controls with id -1 are labels and frames that are never bound. Each one with a real id gets
    // its widget in DoDataExchange, so a new id needs an entry in both places.
    t.controls = {
        {-1, ControlKind::GroupBox, QString(), QRect(6, 6, 271, 100), None},
        label("가     수  :", 16, 23, 46),
        edit(IdArtist, 20),
        label("제     목  :", 16, 44, 46),
        edit(IdTitle, 41),
        label("웹 주 소  :", 16, 65, 46),
        edit(IdWebAddress, 62),
        label("편 집 자  :", 16, 86, 46),
        edit(IdEditor, 83),
        {-1, ControlKind::GroupBox, QString(), QRect(6, 112, 271, 146), None},
        label("앨     범  :", 16, 129, 46),
        edit(IdAlbum, 126),
        label("장     르  :", 16, 150, 46),
        {IdGenre, ControlKind::ComboBox, QString(), QRect(64, 147, 100, 14), Sorted},
        label("발매년도 :", 176, 150, 40),
        {IdYear, ControlKind::ComboBox, QString(), QRect(218, 147, 49, 14), None},
        label("기타사항 :", 16, 171, 46),
        {IdComment, ControlKind::Edit, QString(), QRect(64, 168, 203, 80),
         Border | Multiline | WantReturn},
        {IdSave, ControlKind::Button, QStringLiteral("저 장"), QRect(203, 266, 74, 62), None},
        {IdShare, ControlKind::CheckBox, QStringLiteral("소리바다에 파일 공유"),
         QRect(16, 274, 170, 12), None},
        label("소리바다에서 'liro'로 검색하면,", 28, 294, 168),
        label("가사 입력된 mp3가 검색됩니다.", 28, 306, 168),
        {IdDiagnostic, ControlKind::Edit, QString(), QRect(6, 330, 271, 6),
         Multiline | ReadOnly | Hidden},
    };
    return t;
}

void CSavingView::DoDataExchange() {
    const auto field = [this](int id, Field field) {
        auto* box = new QLineEdit;
        CByteLimit::Apply(box, FieldLimit);
        m_controls.Bind(id, box);
        connect(box, &QLineEdit::textChanged, this,
                [this, field](const QString& text) { TakeField(field, text); });
        return box;
    };
    m_artist = field(IdArtist, CMyEditorDoc::Artist);
    m_title = field(IdTitle, CMyEditorDoc::Title);
    m_webAddress = field(IdWebAddress, CMyEditorDoc::ArtistUrl);
    m_editor = field(IdEditor, CMyEditorDoc::Editor);
    m_album = field(IdAlbum, CMyEditorDoc::Album);

    const auto list = [this](int id, Field field, const QStringList& items) {
        auto* box = new QComboBox;
        box->addItems(items);
        m_controls.Bind(id, box);
        // Connected after addItems, because filling an empty combo box selects its first item and
        // would otherwise send that to the document as an edit.
        connect(box, &QComboBox::currentTextChanged, this,
                [this, field](const QString& text) { TakeField(field, text); });
        return box;
    };
    m_genre = list(IdGenre, CMyEditorDoc::Genre, CMyEditorDoc::GenreChoices());
    m_year = list(IdYear, CMyEditorDoc::Year, CMyEditorDoc::YearChoices());
    m_year->setMaxVisibleItems(20);

    m_comment = new QTextEdit;
    m_comment->setAcceptRichText(false);
    // Tab moves on to the next control; Enter makes a new line.
    m_comment->setTabChangesFocus(true);
    CByteLimit::Apply(m_comment, CommentLimit);
    m_controls.Bind(IdComment, m_comment);
    // This signal carries no text, so the whole box is read at each change. Converting the breaks
    // to CR LF lets a comment typed back to its opened text compare equal to it in the document.
    connect(m_comment, &QTextEdit::textChanged, this, [this] {
        TakeField(CMyEditorDoc::Comment, StoredLineBreaks(m_comment->toPlainText()));
    });

    m_save = new CTexturedButton;
    m_controls.Bind(IdSave, m_save);
    m_share = new QCheckBox;
    m_controls.Bind(IdShare, m_share);
    // Never shown; a plain-text box takes a large block without laying it out.
    m_diagnostic = new QPlainTextEdit;
    // Routes the box's events through eventFilter, which waits for its Show event.
    m_diagnostic->installEventFilter(this);
    m_controls.Bind(IdDiagnostic, m_diagnostic);
}

void CSavingView::ConnectMessages() {
    // IdSave runs the frame's "save" action (CMainFrame::SaveSong), which calls OnSave.
}

void CSavingView::OnInitialUpdate() {
    m_save->SetTexture(6, 8, 10, 0, Qt::black);
    m_save->SetIcons(161, 0);
    m_save->SetAlign(CIconButton::IconAbove);
    // Without a folder the box stays unticked and disabled, so OnSave skips sharing. The folder is
    // looked up again at each share.
    if (FindSoribadaFolder())
        m_share->setChecked(true);
    else
        m_share->setEnabled(false);
    NameControl(IdArtist, QStringLiteral("가수"), true);
    NameControl(IdTitle, QStringLiteral("제목"), true);
    NameControl(IdWebAddress, QStringLiteral("웹 주소"), true);
    NameControl(IdEditor, QStringLiteral("편집자"), true);
    NameControl(IdAlbum, QStringLiteral("앨범"), true);
    NameControl(IdGenre, QStringLiteral("장르"), true);
    NameControl(IdYear, QStringLiteral("발매년도"), true);
    NameControl(IdComment, QStringLiteral("기타사항"), true);
    NameControl(IdSave, QStringLiteral("저장"));
}

// Change signals come from code as well as from typing. Without the check, a comment stored with
// bare LF breaks could return as CR LF while a song is being shown, differ from the document's
// text and mark the newly opened song as modified.
void CSavingView::TakeField(Field field, const QString& text) {
    if (!m_showing)
        m_document.SetFieldText(field, text);
}

void CSavingView::OnSongOpened() {
    ShowFields();
    ShowDiagnostic(m_document.Tail());
}

void CSavingView::ShowFields() {
    m_showing = true;
    CByteLimit::SetText(m_artist, m_document.FieldText(CMyEditorDoc::Artist));
    CByteLimit::SetText(m_title, m_document.FieldText(CMyEditorDoc::Title));
    CByteLimit::SetText(m_album, m_document.FieldText(CMyEditorDoc::Album));
    ShowChoice(m_year, m_document.FieldText(CMyEditorDoc::Year));
    ShowChoice(m_genre, m_document.FieldText(CMyEditorDoc::Genre));
    CByteLimit::SetText(m_comment, m_document.FieldText(CMyEditorDoc::Comment));
    CByteLimit::SetText(m_editor, m_document.FieldText(CMyEditorDoc::Editor));
    CByteLimit::SetText(m_webAddress, m_document.FieldText(CMyEditorDoc::ArtistUrl));
    m_showing = false;
}

void CSavingView::ShowDiagnostic(const lyrics::CSongTail& tail) {
    const std::string summary = tail.tagged ? lyrics::TagSummaryText(tail.tagFields) : "";
    const std::string block = tail.hasBlock ? tail.blockText : "";
    // A part the song lacks is left empty, but the CR LF between the two stays. The text is kept
    // even while the box is hidden, for eventFilter to hand over later.
    m_diagnosticText = FromAnsi(summary + "\r\n" + block);
    if (m_diagnostic->isVisible())
        m_diagnostic->setPlainText(m_diagnosticText);
}

bool CSavingView::eventFilter(QObject* watched, QEvent* event) {
    // The diagnostic box is hidden; laying out a long block there would cost seconds, so its
    // text goes in only when it is shown.
    if (watched == m_diagnostic && event->type() == QEvent::Show)
        m_diagnostic->setPlainText(m_diagnosticText);
    // The Show event is not swallowed here; the base class decides whether it goes on to the box.
    return CFormView::eventFilter(watched, event);
}

QString CSavingView::FailureMessage(const lyrics::CSaveOutcome& outcome) {
    const std::string_view text = lyrics::SaveFailureText(outcome.failure);
    // A string_view need not end in a NUL, so its length is passed along.
    QString message = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (outcome.failure == lyrics::SaveFailure::ForbiddenText)
        message += QStringLiteral("\n위치: ") + PlaceName(outcome.place);
    return message;
}

void CSavingView::OnSave() {
    CWaitCursor wait;
    // A song without an ID3v2 tag gets one unless the settings turn that off.
    const CSettingsStore settings(CMyEditorApp::RegistryKey, CMyEditorApp::AppName);
    lyrics::CSaveOptions options;
    options.addId3v2 =
        settings.Value(QStringLiteral("Settings"), QStringLiteral("AddId3v2Tag"), true).toBool();
    const CMyEditorDoc::CSaveResult result = m_document.Save(options);
    if (result.foreign) {
        wait.End();
        Message(QStringLiteral("%1에 저장할 수 없는 글자 '%2'가 있습니다.\n"
                               "그 글자를 지우거나 바꾼 뒤 다시 저장하세요.")
                    .arg(PlaceName(result.foreign->place), result.foreign->character));
        return;
    }
    if (!result.outcome) {
        wait.End();
        Message(FailureMessage(result.outcome));
        return;
    }
    ShowDiagnostic(m_document.Tail());
    if (m_share->isChecked())
        ShareWithSoribada();
    wait.End();
    QString saved = m_document.ShownMp3Path() + SavedAs;
    if (!result.outcome.approximatedFields.empty()) {
        QStringList labels;
        for (const std::string_view name : result.outcome.approximatedFields)
            labels << PlaceName({std::string(name), -1});
        saved += QLatin1Char('\n') + QString::fromStdString(lyrics::ApproximatedFieldsText(
                                         labels.join(QStringLiteral(", ")).toStdString()));
    }
    // A line after the first untimed one is not written; the user can still stamp it.
    if (const int unwritten = m_document.UnwrittenLineCount(); unwritten > 0) {
        const int first = m_document.Lines().Count() - unwritten + 1;
        saved += QLatin1Char('\n') + QString::fromStdString(lyrics::UnwrittenLinesText(
                                         std::size_t(unwritten), std::size_t(first)));
    }
    Message(saved);
}

// Looks the folder up anew and leaves m_soribadaFolder empty when it returns false.
bool CSavingView::FindSoribadaFolder() {
    m_soribadaFolder.clear();
    const CSettingsStore store(QStringLiteral("SORIBADA"), QString());
    const QVariant value = store.Value(QString(), QStringLiteral("DIRLIBRARY"));
    // An INI value with unquoted commas reads as a list; it was one text when written.
    const QString text = value.typeId() == QMetaType::QStringList
                             ? value.toStringList().join(QStringLiteral(", "))
                             : value.toString();
    // The value lists the shared folders one per line; the first one is used.
    QString folder = text.section(QLatin1Char('\n'), 0, 0);
    // The text was cut at LF, so a list written with CR LF leaves a CR behind: "/music\r\n/other"
    // gives "/music\r" and then "/music".
    if (folder.endsWith(QLatin1Char('\r')))
        folder.chop(1);
    // An empty value, or one without a slash such as "C:\Music", counts as no folder.
    if (!folder.contains(QLatin1Char('/')))
        return false;
    m_soribadaFolder = folder;
    return true;
}

void CSavingView::ShareWithSoribada() {
    const QByteArray& path = m_document.Mp3Path();
    const qsizetype slash = path.lastIndexOf('/');
    // A path without a slash, the empty one included, yields no name to copy under.
    if (slash < 0)
        return;
    QByteArray name = path.mid(slash + 1);
    // Removing the marker before adding it keeps it single: both "a.mp3" and "[VOXLIRO]a.mp3"
    // become "[VOXLIRO]a.mp3". The name stays in the file system's bytes throughout, so one that
    // is not UTF-8 survives.
    name.replace(Marker, QByteArray());
    name.prepend(Marker);
    if (!FindSoribadaFolder())
        return;
    // Sharing is a courtesy: a failed copy is not reported.
    CopyLocalFileReplacing(path, QFile::encodeName(m_soribadaFolder) + '/' + name);
}

void CSavingView::Message(const QString& text) {
    QMessageBox::information(this, CMyEditorApp::AppName, text);
}
