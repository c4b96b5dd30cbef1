#include "editor/SavingView.h"

#include "editor/ByteLimit.h"
#include "editor/EditorView.h"
#include "editor/MainFrame.h"
#include "editor/MyEditorApp.h"
#include "editor/SourceView.h"
#include "lyrics/Markup.h"
#include "lyrics/Mp3Tail.h"
#include "platform/CodePage.h"
#include "platform/SettingsStore.h"
#include "widgets/TexturedButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTextEdit>

#include <algorithm>
#include <optional>

using namespace ControlStyle;

// What one reading of a file's tail found (tag first, then the block).
struct CTailReading {
    lyrics::CTagReading tag;
    lyrics::CBlockReading block;

    explicit CTailReading(const std::string& path)
        : tag(lyrics::ReadTag(path)), block(lyrics::ReadBlock(path, tag.tagged)) {}
    std::int64_t AudioLength() const { return block.found ? block.audioLength : tag.audioLength; }
};

namespace {

const QString Marker = QStringLiteral("[VOXLIRO]");
const QString NothingTimed = QStringLiteral("입력된 가사가 없습니다. 작업 후 저장하세요!");
const QString SaveFailed =
    QStringLiteral("파일이 다른곳에서 열려 있거나\n다른 이유로 인해 저장하지 못했습니다.");
const QString SavedAs = QStringLiteral(" 로 저장하였습니다.");

// The file system's bytes of a path.
std::string LocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// The shown wait cursor, ended on request or at the end of the scope.
class CWaitCursor {
public:
    CWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CWaitCursor() { End(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void End() {
        if (m_shown) {
            QApplication::restoreOverrideCursor();
            m_shown = false;
        }
    }

private:
    bool m_shown = true;
};

QStringList GenreItems() {
    QStringList items{QString()};
    for (const std::string_view name : lyrics::GenreNames)
        items << QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    // The list keeps its items in alphabetical order, as a sorted list box does.
    std::stable_sort(items.begin(), items.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return items;
}

QStringList YearItems() {
    QStringList items{QString()};
    const auto years = [&items](int from, int to) {
        for (int year = from; year >= to; --year)
            items << QString::number(year);
    };
    years(2003, 1977);
    years(1974, 1959);
    years(1954, 1941);
    return items;
}

// Selects the item whose text equals the value, ignoring case; none when no item does.
void SelectItem(QComboBox* list, const QString& value) {
    list->setCurrentIndex(list->findText(value, Qt::MatchFixedString));
}

// The comment box's text with its line breaks as the file keeps them (CR LF).
QString StoredLineBreaks(QString text) {
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

// The first character of the text that CP949 cannot represent, or an empty text.
QString FirstForeignCharacter(const QString& text) {
    for (const char32_t c : text.toUcs4()) {
        const QString character = QString::fromUcs4(&c, 1);
        if (AnsiLength(character) < 0)
            return character;
    }
    return QString();
}

// Converts a text for the file; on failure tells where the character CP949 lacks is.
bool ToStored(const QString& text, const QString& where, std::string& out, QString* problem) {
    if (const auto bytes = ToAnsi(text)) {
        out = *bytes;
        return true;
    }
    *problem = QStringLiteral("%1에 저장할 수 없는 글자 '%2'가 있습니다.\n"
                              "그 글자를 지우거나 바꾼 뒤 다시 저장하세요.")
                   .arg(where, FirstForeignCharacter(text));
    return false;
}

// Copies a file over another through a temporary beside the target, so that a failed copy
// never leaves a half-written file under the shared name.
bool CopyReplacing(const QString& from, const QString& to) {
    QFile source(from);
    QSaveFile target(to);
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly))
        return false;
    char buffer[65536];
    for (qint64 read; (read = source.read(buffer, sizeof buffer)) > 0;) {
        if (target.write(buffer, read) != read)
            return false;
    }
    return target.commit();
}

} // namespace

CSavingView::CSavingView() : CFormView(Template()) {}

CWindowTemplate CSavingView::Template() {
    CWindowTemplate t;
    t.id = 132;
    t.size = QSize(282, 339);
    t.fontFace = QStringLiteral("굴림");
    t.pointSize = 9;
    const auto label = [](const char* text, int x, int y, int w) {
        return CTemplateControl{-1, ControlKind::Label, QString::fromUtf8(text), QRect(x, y, w, 8),
                                None};
    };
    const auto edit = [](int id, int y) {
        return CTemplateControl{id, ControlKind::Edit, QString(), QRect(64, y, 203, 14),
                                Border | AutoHScroll};
    };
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
    const auto field = [this](int id) {
        auto* box = new QLineEdit;
        CByteLimit::Apply(box, FieldLimit);
        m_controls.Bind(id, box);
        return box;
    };
    m_artist = field(IdArtist);
    m_title = field(IdTitle);
    m_webAddress = field(IdWebAddress);
    m_editor = field(IdEditor);
    m_album = field(IdAlbum);

    m_genre = new QComboBox;
    m_genre->addItems(GenreItems());
    m_controls.Bind(IdGenre, m_genre);
    m_year = new QComboBox;
    m_year->addItems(YearItems());
    m_year->setMaxVisibleItems(20);
    m_controls.Bind(IdYear, m_year);

    m_comment = new QTextEdit;
    m_comment->setAcceptRichText(false);
    // Tab moves on to the next control; Enter makes a new line.
    m_comment->setTabChangesFocus(true);
    CByteLimit::Apply(m_comment, CommentLimit);
    m_controls.Bind(IdComment, m_comment);

    m_save = new CTexturedButton;
    m_controls.Bind(IdSave, m_save);
    m_share = new QCheckBox;
    m_controls.Bind(IdShare, m_share);
    // Never shown; a plain-text box takes a large block without laying it out.
    m_diagnostic = new QPlainTextEdit;
    m_diagnostic->installEventFilter(this);
    m_controls.Bind(IdDiagnostic, m_diagnostic);
}

void CSavingView::ConnectMessages() {
    m_controls.OnClicked(IdSave, this, &CSavingView::OnSave);
}

void CSavingView::OnInitialUpdate() {
    CMainFrame* frame = Frame();
    if (frame)
        frame->SetSavingView(this);
    m_save->SetTexture(6, 8, 10, 0, Qt::black);
    m_save->SetIcons(161, 0);
    m_save->SetAlign(CIconButton::IconAbove);
    if (FindSoribadaFolder())
        m_share->setChecked(true);
    else
        m_share->setEnabled(false);
    if (frame && !frame->CommandLinePath().isEmpty()) {
        m_mp3Path = frame->CommandLinePath();
        LoadFromFile();
    }
}

void CSavingView::ClearForm() {
    m_title->clear();
    m_artist->clear();
    m_album->clear();
    SelectItem(m_year, QString());
    m_comment->clear();
    SelectItem(m_genre, QString());
    m_webAddress->clear();
    m_editor->clear();
}

void CSavingView::LoadFromFile() {
    ClearForm();
    const CTailReading reading(LocalPath(m_mp3Path));
    if (reading.tag.tagged) {
        const lyrics::CTagFields& tag = reading.tag.fields;
        CByteLimit::SetText(m_title, FromAnsi(tag.title));
        CByteLimit::SetText(m_artist, FromAnsi(tag.artist));
        CByteLimit::SetText(m_album, FromAnsi(tag.album));
        SelectItem(m_year, FromAnsi(tag.year));
        CByteLimit::SetText(m_comment, FromAnsi(tag.comment));
        SelectItem(m_genre, FromAnsi(tag.genre));
    }
    CMainFrame* frame = Frame();
    CEditorView* timing = frame ? frame->EditorView() : nullptr;
    CSourceView* source = frame ? frame->SourceView() : nullptr;
    if (timing)
        timing->RemoveAllLines();
    if (reading.block.found) {
        const lyrics::CLyricsDocument document = lyrics::ParseMarkup(reading.block.text);
        const lyrics::CLyricsHeader& header = document.header;
        CByteLimit::SetText(m_artist, FromAnsi(header.artist));
        CByteLimit::SetText(m_title, FromAnsi(header.title));
        CByteLimit::SetText(m_album, FromAnsi(header.album));
        SelectItem(m_year, FromAnsi(header.year));
        SelectItem(m_genre, FromAnsi(header.genre));
        CByteLimit::SetText(m_comment, FromAnsi(header.comment));
        CByteLimit::SetText(m_editor, FromAnsi(header.editor));
        CByteLimit::SetText(m_webAddress, FromAnsi(header.artist_url));
        if (timing) {
            // One append for all lines keeps a long block's loading linear.
            QList<CTimingListModel::Row> rows;
            rows.reserve(static_cast<qsizetype>(document.lines.size()));
            for (const lyrics::CSyncLine& line : document.lines)
                rows.append({FromAnsi(line.start), FromAnsi(line.text)});
            timing->AppendLines(rows);
        }
        if (source)
            source->SetLyricsText(FromAnsi(lyrics::PlainLyricsText(document)));
    } else if (source) {
        source->ShowHelpText();
    }
    ShowDiagnostic(reading);
}

void CSavingView::ShowDiagnostic(const CTailReading& reading) {
    const std::string summary =
        reading.tag.tagged ? lyrics::TagSummaryText(reading.tag.fields) : "";
    const std::string block = reading.block.found ? reading.block.text : "";
    m_diagnosticText = FromAnsi(summary + "\r\n" + block);
    if (m_diagnostic->isVisible())
        m_diagnostic->setPlainText(m_diagnosticText);
}

bool CSavingView::eventFilter(QObject* watched, QEvent* event) {
    // The diagnostic box is hidden; laying out a long block there would cost seconds, so its
    // text goes in only when it is shown.
    if (watched == m_diagnostic && event->type() == QEvent::Show)
        m_diagnostic->setPlainText(m_diagnosticText);
    return CFormView::eventFilter(watched, event);
}

bool CSavingView::CollectDocument(lyrics::CLyricsDocument& document, QString* problem) const {
    problem->clear();
    const CEditorView* timing = Frame() ? Frame()->EditorView() : nullptr;
    const int count = timing ? timing->LineCount() : 0;
    // Lines from the first untimed one on are not stored.
    int timed = 0;
    while (timed < count && !timing->LineStart(timed).isEmpty())
        ++timed;
    if (timed == 0)
        return false;

    lyrics::CLyricsHeader& header = document.header;
    const bool converted =
        ToStored(m_artist->text(), QStringLiteral("가수"), header.artist, problem) &&
        ToStored(m_title->text(), QStringLiteral("제목"), header.title, problem) &&
        ToStored(m_album->text(), QStringLiteral("앨범"), header.album, problem) &&
        ToStored(m_year->currentText(), QStringLiteral("발매년도"), header.year, problem) &&
        ToStored(m_genre->currentText(), QStringLiteral("장르"), header.genre, problem) &&
        ToStored(StoredLineBreaks(m_comment->toPlainText()), QStringLiteral("기타사항"),
                 header.comment, problem) &&
        ToStored(m_editor->text(), QStringLiteral("편집자"), header.editor, problem) &&
        ToStored(m_webAddress->text(), QStringLiteral("웹 주소"), header.artist_url, problem);
    if (!converted)
        return false;
    document.lines.resize(static_cast<size_t>(timed));
    for (int i = 0; i < timed; ++i) {
        const QString where = QStringLiteral("가사 %1번째 줄").arg(i + 1);
        lyrics::CSyncLine& line = document.lines[static_cast<size_t>(i)];
        if (!ToStored(timing->LineStart(i), where, line.start, problem) ||
            !ToStored(timing->LineText(i), where, line.text, problem))
            return false;
    }
    return true;
}

void CSavingView::OnSave() {
    CWaitCursor wait;
    lyrics::CLyricsDocument document;
    QString problem;
    if (!CollectDocument(document, &problem)) {
        wait.End();
        Message(problem.isEmpty() ? NothingTimed : problem);
        return;
    }
    const std::string markup = lyrics::ComposeMarkup(document).value_or(std::string());
    const lyrics::CLyricsHeader& header = document.header;
    const std::string record = lyrics::BuildTagRecord(header.title, header.artist, header.album,
                                                      header.year, header.comment, header.genre);

    // The audio part is taken from the file as it is now, so that a file changed by another
    // program since it was opened keeps its audio whole.
    const std::string path = LocalPath(m_mp3Path);
    const bool written =
        !m_mp3Path.isEmpty() &&
        lyrics::WriteTaggedCopy(path, CTailReading(path).AudioLength(), markup, record);
    if (!written) {
        QFile::remove(QFile::decodeName(lyrics::TemporaryCopyPath(path).c_str()));
        wait.End();
        Message(SaveFailed);
        return;
    }
    CMainFrame* frame = Frame();
    if (!lyrics::ReplaceWithCopy(path)) {
        if (frame)
            frame->SetSaved(0);
        wait.End();
        Message(SaveFailed);
        return;
    }
    if (frame)
        frame->SetSaved(1);
    ShowDiagnostic(CTailReading(path));
    if (m_share->isChecked())
        ShareWithSoribada();
    wait.End();
    Message(m_mp3Path + SavedAs);
}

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
    if (folder.endsWith(QLatin1Char('\r')))
        folder.chop(1);
    if (!folder.contains(QLatin1Char('/')))
        return false;
    m_soribadaFolder = folder;
    return true;
}

void CSavingView::ShareWithSoribada() {
    const qsizetype slash = m_mp3Path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return;
    QString name = m_mp3Path.mid(slash + 1);
    name.remove(Marker);
    name.prepend(Marker);
    if (!FindSoribadaFolder())
        return;
    // Sharing is a courtesy: a failed copy is not reported.
    CopyReplacing(m_mp3Path, m_soribadaFolder + QLatin1Char('/') + name);
}

void CSavingView::Message(const QString& text) {
    QMessageBox::information(this, CMyEditorApp::AppName, text);
}
