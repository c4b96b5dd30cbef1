#include "editor/MyEditorDoc.h"

#include "lyrics/CodePage.h"
#include "lyrics/HeaderFields.h"
#include "lyrics/Lrc.h"
#include "platform/CodePage.h"
#include "platform/LocalPath.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

using lyrics::kHeaderFields;
static_assert(kHeaderFields.size() == CMyEditorDoc::FieldCount);

// The list's own spelling of a value it holds in other letter case.
// A line's word timing as the timing list keeps it.
CTimingListModel::CWords WordsOf(const lyrics::CSyncLine& line) {
    return {line.unitMode, line.unitStarts, line.unitsEnd};
}

void TakeListSpelling(CStoredText& field, const QStringList& choices) {
    const auto match = std::find_if(choices.begin(), choices.end(), [&field](const QString& c) {
        return c.compare(field.Text(), Qt::CaseInsensitive) == 0;
    });
    if (match != choices.end() && *match != field.Text())
        field = CStoredText(*match);
}

// An LRC file's lines as the list's rows, texts exact (a character CP949 lacks is named only when
// the work is saved).
QList<CTimingListModel::Row> LrcRows(const lyrics::CLrc& lrc) {
    // The word stamps as units of the texts (CP949, as the rows' units are found).
    const std::vector<lyrics::CSyncLine> timed = lyrics::LrcSyncLines(lrc);
    QList<CTimingListModel::Row> rows;
    rows.reserve(static_cast<qsizetype>(lrc.lines.size()));
    for (std::size_t i = 0; i < lrc.lines.size(); ++i)
        rows.append({lrc.lines[i].start, CStoredText(QString::fromStdString(lrc.lines[i].text)),
                     WordsOf(timed[i])});
    return rows;
}

} // namespace

CMyEditorDoc::CMyEditorDoc(QObject* parent) : QObject(parent) {
    // The user's changes of the lines count through their history; lines loaded outside it are
    // work to save too, unless they come with an opened song.
    connect(&m_lines, &CTimingListModel::LinesLoaded, this, &CMyEditorDoc::Change);
}

void CMyEditorDoc::SetModified(bool modified) {
    m_modified = modified;
    if (!modified) {
        m_lines.History().setClean();
    }
}

bool CMyEditorDoc::OnOpenDocument(const QByteArray& path) {
    return CanReadLocalFile(path);
}

void CMyEditorDoc::Change() {
    if (!m_opening)
        m_modified = true;
}

QString CMyEditorDoc::ShownMp3Path() const {
    return ShownLocalPath(m_mp3Path);
}

bool CMyEditorDoc::OpenSong(const QByteArray& path) {
    lyrics::CTimedLyrics timed = lyrics::LoadTimedLyrics(path.toStdString());
    if (!timed.tail.Readable()) {
        emit SongNotOpened(path, timed.tail.failure);
        return false;
    }
    m_opening = true;
    m_mp3Path = path;
    m_tail = std::move(timed.tail);
    m_linesSource = timed.source;
    m_unsynced = timed.source == lyrics::LyricsSource::None && timed.unsynced
                     ? FromAnsi(*timed.unsynced)
                     : QString();
    // A field's whole text where the ID3v2 tag has more of it than the block or the ID3v1
    // record ("Björk", where they hold "Bjork").
    for (int f = 0; f < FieldCount; ++f) {
        const std::string& exact = timed.exact.*kHeaderFields[f].member;
        m_fields[f] = exact.empty() ? CStoredText::FromFile(timed.header.*kHeaderFields[f].member)
                                    : CStoredText(QString::fromStdString(exact));
    }
    TakeListSpelling(m_fields[Year], YearChoices());
    TakeListSpelling(m_fields[Genre], GenreChoices());
    m_opened = m_fields;

    m_lines.RemoveAll();
    // One append for all lines keeps a long block's loading linear. Lines from a .lrc file are
    // taken as an import of that file takes them.
    QList<CTimingListModel::Row> rows;
    if (timed.lrc) {
        rows = LrcRows(*timed.lrc);
    } else {
        rows.reserve(static_cast<qsizetype>(timed.lines.size()));
        for (const lyrics::CSyncLine& line : timed.lines)
            rows.append({line.start, CStoredText::FromFile(line.text), WordsOf(line)});
    }
    m_lines.Append(rows);
    m_modified = false;
    m_opening = false;
    emit SongOpened();
    return true;
}

void CMyEditorDoc::SetFieldText(Field field, const QString& text) {
    CStoredText& stored = m_fields[field];
    if (stored.Text() == text)
        return;
    stored = CStoredText::Edited(m_opened[field], text);
    Change();
}

void CMyEditorDoc::ReplaceLines(const QList<CTimingListModel::Row>& rows) {
    // One step of the list's undo history, like every edit of the lines.
    m_lines.ReplaceAll(rows);
}

void CMyEditorDoc::EnterLines(const QStringList& texts) {
    QList<CTimingListModel::Row> rows;
    rows.reserve(texts.size());
    for (const QString& text : texts) {
        // The first line starts with the song.
        rows.append(
            {rows.isEmpty() ? std::optional(lyrics::CTime()) : std::nullopt, CStoredText(text)});
    }
    ReplaceLines(rows);
}

int CMyEditorDoc::ImportLrc(const QByteArray& bytes) {
    const lyrics::CLrc lrc = lyrics::ReadLrc(std::string_view(bytes.constData(), bytes.size()));
    const QList<CTimingListModel::Row> rows = LrcRows(lrc);
    if (rows.isEmpty())
        return 0;
    ReplaceLines(rows);
    // The file's titles where the song has none; never over a field it has.
    bool filled = false;
    for (int f = 0; f < FieldCount; ++f) {
        const std::string_view tag = kHeaderFields[f].lrcTag;
        const std::string text = tag.empty() ? std::string() : lrc.Tag(tag);
        if (!text.empty() && m_fields[f].Text().isEmpty()) {
            m_fields[f] = CStoredText(QString::fromStdString(text));
            filled = true;
        }
    }
    if (filled) {
        Change();
        emit FieldsChanged();
    }
    return int(rows.size());
}

QByteArray CMyEditorDoc::LrcText() const {
    lyrics::CLyricsHeader header;
    for (int f = 0; f < FieldCount; ++f)
        header.*kHeaderFields[f].member = m_fields[f].Text().toStdString();
    std::vector<lyrics::CLrcLine> lines;
    for (int i = 0; i < m_lines.Count(); ++i) {
        if (!m_lines.IsTimed(i))
            continue;
        lyrics::CSyncLine line{m_lines.Start(i),
                               lyrics::Utf8ToCp949Lossy(m_lines.Text(i).toStdString())};
        const CTimingListModel::CWords& words = m_lines.Words(i);
        line.unitMode = words.mode;
        line.unitStarts = words.starts;
        line.unitsEnd = words.end;
        lines.push_back(
            {m_lines.StartValue(i), m_lines.Text(i).toStdString(), 0, lyrics::LrcWordStamps(line)});
    }
    return QByteArray::fromStdString(lyrics::LrcText(header, lines));
}

QString CMyEditorDoc::PlainLyricsText() const {
    QString text;
    for (int i = 0; i < m_lines.Count(); ++i)
        text += m_lines.Text(i) + QStringLiteral("\r\n");
    return text;
}

int CMyEditorDoc::UnwrittenLineCount() const {
    int timed = 0;
    while (m_lines.IsTimed(timed))
        ++timed;
    return m_lines.Count() - timed;
}

std::optional<lyrics::CLyricsDocument> CMyEditorDoc::StoredDocument(CForeignText* problem) const {
    lyrics::CLyricsDocument document;
    const int timed = m_lines.Count() - UnwrittenLineCount();
    if (timed == 0)
        return document; // nothing to write: the save says so
    const auto stored = [problem](const CStoredText& text, lyrics::CTextPlace place,
                                  std::string& out) {
        QString foreign;
        const auto bytes = text.Bytes(&foreign);
        if (!bytes) {
            *problem = {std::move(place), foreign};
            return false;
        }
        out = *bytes;
        return true;
    };
    // A field CP949 cannot hold goes whole into the ID3v2 tag and in its closest CP949 form
    // into the block and the ID3v1 record.
    for (int f = 0; f < FieldCount; ++f) {
        std::string& header = document.header.*kHeaderFields[f].member;
        if (const auto bytes = m_fields[f].Bytes(nullptr)) {
            header = *bytes;
        } else {
            const std::string exact = m_fields[f].Text().toStdString();
            header = lyrics::Utf8ToCp949Closest(exact);
            document.exact.*kHeaderFields[f].member = exact;
        }
    }
    document.lines.resize(static_cast<size_t>(timed));
    for (int i = 0; i < timed; ++i) {
        lyrics::CSyncLine& line = document.lines[static_cast<size_t>(i)];
        line.start = m_lines.Start(i);
        if (!stored(m_lines.StoredText(i), {std::string(), i}, line.text))
            return std::nullopt;
        const CTimingListModel::CWords& words = m_lines.Words(i);
        line.unitMode = words.mode;
        line.unitStarts = words.starts;
        line.unitsEnd = words.end;
    }
    return document;
}

CMyEditorDoc::CSaveResult CMyEditorDoc::Save(const lyrics::CSaveOptions& options) {
    CSaveResult result;
    CForeignText foreign;
    const std::optional<lyrics::CLyricsDocument> document = StoredDocument(&foreign);
    if (!document) {
        result.foreign = std::move(foreign);
        return result;
    }
    const std::string path = m_mp3Path.toStdString();
    result.outcome = lyrics::SaveSong(path, *document, options);
    if (!result.outcome)
        return result;
    m_tail = lyrics::ReadSongTail(path);
    m_linesSource = lyrics::LyricsSource::Block;
    for (int f = 0; f < FieldCount; ++f) {
        const std::string& exact = document->exact.*kHeaderFields[f].member;
        m_opened[f] = exact.empty()
                          ? CStoredText::FromFile(document->header.*kHeaderFields[f].member)
                          : CStoredText(QString::fromStdString(exact));
    }
    SetModified(false);
    return result;
}

QStringList CMyEditorDoc::YearChoices() {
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

QStringList CMyEditorDoc::GenreChoices() {
    QStringList items{QString()};
    for (const std::string_view name : lyrics::GenreNames)
        items << QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    // The list keeps its items in alphabetical order, as a sorted list box does.
    std::stable_sort(items.begin(), items.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return items;
}
