#pragma once
// The editor's document: the lyrics work on one song. It holds the MP3 file's path (the file
// system's bytes), the eight header fields and the timed lines, all as the song file keeps them,
// and whether there is work not saved yet. The screens show and edit it and listen to it; it
// knows no widget.

#include "editor/StoredText.h"
#include "editor/TimingListModel.h"
#include "lyrics/LyricsSources.h"
#include "lyrics/SongFile.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class CMyEditorDoc : public QObject {
    Q_OBJECT
public:
    // The header fields, in the order the file's header keeps them.
    enum Field { Artist, Title, Album, Year, Genre, Comment, Editor, ArtistUrl, FieldCount };

    // A text that cannot be written: where it is and the first character CP949 lacks.
    struct CForeignText {
        lyrics::CTextPlace place;
        QString character;
    };

    explicit CMyEditorDoc(QObject* parent = nullptr);

    bool OnNewDocument() { return true; }
    // Whether the file named on the command line can be opened for reading; nothing is read.
    static bool OnOpenDocument(const QByteArray& path);

    // Takes the file as the song to work on. The fields become those of its lyrics block; without
    // a block the tag's as a user sees them (no padding, no title marker). The lines are the
    // song's timed lyrics from the first source that has them (LoadTimedLyrics): its block, its
    // SYLT frame, a .lrc file beside it; none without any. A year or genre that one of the lists
    // has in other letter case takes the list's spelling. Nothing is left unsaved afterwards. A
    // file whose end cannot be read (gone, not a regular file, a read error, a block over the
    // library's bound) is not taken: the work stays as it was, SongNotOpened says why, and the
    // result is false.
    bool OpenSong(const QByteArray& path);
    const QByteArray& Mp3Path() const { return m_mp3Path; }
    QString ShownMp3Path() const;
    // What the last opening or save read from the song's end.
    const lyrics::CSongTail& Tail() const { return m_tail; }
    // Where the lines of the last opened song came from.
    lyrics::LyricsSource LinesSource() const { return m_linesSource; }
    // The unsynchronised lyrics (USLT) of the last opened song when it has no timed lines: the
    // words the source screen offers for "가사 입력". Empty otherwise.
    const QString& UnsyncedText() const { return m_unsynced; }

    QString FieldText(Field field) const { return m_fields[field].Text(); }
    // The user's text for a field. Typing a field's text from the file back gives back its bytes.
    void SetFieldText(Field field, const QString& text);

    CTimingListModel& Lines() { return m_lines; }
    const CTimingListModel& Lines() const { return m_lines; }
    // The lines of "가사 입력" in place of the lines before, as one step of the lines' history: one
    // per text, the first starting with the song, the others untimed.
    void EnterLines(const QStringList& texts);
    // Replaces the lines with the timed lines of an LRC file's bytes (any encoding it may have),
    // the way "가사 입력" replaces them, and fills the empty fields its [ti:], [ar:], [al:] and
    // [by:] give (FieldsChanged). Returns how many lines there are; with none nothing changes.
    int ImportLrc(const QByteArray& bytes);
    // The work as an LRC file in UTF-8: the artist, title, album and editor that are not empty,
    // then every timed line in list order.
    QByteArray LrcText() const;
    // The lyric texts, each followed by CR LF.
    QString PlainLyricsText() const;

    // How many lines the stored document leaves out: the first untimed line and those after it.
    int UnwrittenLineCount() const;

    // What a save did: the text it could not store (then nothing was written), else the outcome
    // of lyrics::SaveSong.
    struct CSaveResult {
        std::optional<CForeignText> foreign;
        lyrics::CSaveOutcome outcome;

        bool Saved() const { return !foreign && bool(outcome); }
    };
    // Saves the stored document into the song. After a save the document is what the song now
    // holds: its tail read again, its lines' source the block, the fields' file text the bytes
    // written (so typing a field back gives back those), and no work left unsaved.
    CSaveResult Save(const lyrics::CSaveOptions& options);

    // The source screen's raw lyrics were typed or pasted into: work not saved yet as well.
    void SourceTextEdited() { Change(); }

    // Any change of the fields, the lines or the raw lyrics is work not saved yet; opening a
    // song and a successful save leave none. Changes of the lines are undone and redone through
    // their history: undoing them back to where the work was saved leaves nothing unsaved.
    bool IsModified() const { return m_modified || !m_lines.History().isClean(); }
    // False: the work is as saved (the lines' history marks its place); true: there is work to
    // save whatever the history says.
    void SetModified(bool modified);

    // The year and genre choices offered for the fields.
    static QStringList YearChoices();
    static QStringList GenreChoices();

signals:
    // The path, the fields and the lines are those of a newly opened song.
    void SongOpened();
    // Fields changed other than by the user's typing (an LRC file filled empty ones).
    void FieldsChanged();
    // The file could not be read; nothing changed.
    void SongNotOpened(const QByteArray& path, lyrics::SaveFailure failure);

private:
    void Change();
    // The work as the file will hold it: the header and the lines before the first untimed one
    // (none when the first line is untimed). A field CP949 cannot hold gets its closest CP949
    // form, and its own text as the field's exact text (for the ID3v2 tag). Nothing when a line
    // to be written holds a character CP949 lacks; *problem then says where and which.
    std::optional<lyrics::CLyricsDocument> StoredDocument(CForeignText* problem) const;

    void ReplaceLines(const QList<CTimingListModel::Row>& rows);

    QByteArray m_mp3Path;
    lyrics::CSongTail m_tail;
    lyrics::LyricsSource m_linesSource = lyrics::LyricsSource::None;
    QString m_unsynced;
    std::array<CStoredText, FieldCount> m_fields;
    std::array<CStoredText, FieldCount> m_opened; // the fields as the song was opened
    CTimingListModel m_lines;
    bool m_modified = false;
    bool m_opening = false;
};
