#pragma once
// The timed lines of the lyrics work: a start time (milliseconds; none while the line is untimed)
// and a lyric text per line, in singing order. Start times become text only to be shown or
// written; the list shows them in tenths, as the block keeps them. Besides the rows the model keeps
// three ordered indexes, so that the searches of the timing screen cost a few steps even with
// thousands of rows.
//
// The user's changes (a stamp, cleared starts, a text, lines entered, a nudge, a shift) each go
// into the history as one step that can be undone and redone, without limit. A step keeps only
// what it needs to go back (the old starts of its rows, or the old rows for lines replaced), and
// doing or undoing it touches only its rows. Lines loaded with RemoveAll and Append start a new
// history.

#include "editor/StoredText.h"
#include "lyrics/LineUnits.h"
#include "lyrics/Time.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QUndoStack>
#include <optional>
#include <set>
#include <vector>

class CTimingListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // A line's word timing (lyrics/LineUnits.h): the start of each unit of its text in `mode`,
    // none for a unit not stamped yet, and the end of the last one; empty for a line timed whole.
    struct CWords {
        lyrics::UnitMode mode = lyrics::UnitMode::Word;
        std::vector<std::optional<lyrics::CTime>> starts = {};
        std::optional<lyrics::CTime> end = {};

        bool Timed() const;
        bool operator==(const CWords&) const = default;
    };

    struct Row {
        std::optional<lyrics::CTime> start;
        CStoredText text;
        CWords words = {};
    };

    explicit CTimingListModel(QObject* parent = nullptr);

    // Columns: the start as stored (tenths), the lyric text, and the start as minutes, seconds and
    // tenths ("02:03.4") for reading.
    enum Column { StartColumn = 0, TextColumn = 1, ClockColumn = 2, ColumnCount = 3 };

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    int Count() const { return int(m_rows.size()); }
    bool IsTimed(int row) const { return row >= 0 && row < Count() && m_rows[row].start; }
    // A row's start time (0 when it is untimed or the row does not exist).
    lyrics::CTime StartValue(int row) const;
    std::optional<lyrics::CTime> Start(int row) const;
    // The start time as the list shows it and the file keeps it: decimal digits, empty while
    // untimed.
    QString StartText(int row) const;
    // A row's lyric text; empty for a row that does not exist.
    QString Text(int row) const;
    const CStoredText& StoredText(int row) const { return m_rows[row].text; }
    // A row's word timing (none for a row that does not exist), and the units of its text in
    // its mode, as CP949 (a character CP949 lacks counts as '?').
    const CWords& Words(int row) const;
    bool HasWords(int row) const { return Words(row).Timed(); }
    // A row's mode: its own once it was stamped or split, else the mode for new rows (by word
    // unless set; the user's setting), so that a row is split the way the user asked before its
    // first stamp and keeps its split after.
    lyrics::UnitMode UnitModeOf(int row) const;
    void SetNewRowUnitMode(lyrics::UnitMode mode) { m_newRowMode = mode; }
    lyrics::UnitMode NewRowUnitMode() const { return m_newRowMode; }
    std::vector<lyrics::CLineUnit> Units(int row) const;
    std::vector<lyrics::CLineUnit> Units(int row, lyrics::UnitMode mode) const;

    // A start as minutes, seconds and tenths: 123456 ms gives "02:03.4", an hour and more
    // "61:00.0".
    static QString ClockText(lyrics::CTime start);

    // The user's changes, each one step of the history. Nothing happens (and nothing is
    // announced or kept) when nothing would change.
    void SetStart(int row, std::optional<lyrics::CTime> start);
    // A new text keeps the starts of the units that stay (lyrics::SetLineText).
    void SetText(int row, const QString& text);
    // The row's word timing and start at once, one step named `name` (a unit stamped, taken
    // back or moved; the first unit's stamp is the line's start).
    void SetWords(int row, const CWords& words, std::optional<lyrics::CTime> start,
                  const QString& name);
    // Makes every row from `first` on untimed.
    void ClearStartsFrom(int first);
    // The lines of "가사 입력" or of an imported file in place of all lines.
    void ReplaceAll(const QList<Row>& rows);
    // Moves a timed unit of a row to `ms`, never past the timed units before and after it (the
    // first unit not before the line above, and it carries the line's start); one step. False
    // when it did not move.
    bool MoveUnit(int row, int unit, qint64 ms);
    // Where a timed unit may go: between its timed neighbours (the first unit from the line
    // above's start; the last up to `length`).
    std::pair<qint64, qint64> UnitRange(int row, int unit, qint64 length) const;
    // (Moving a row's start, by any of these, moves its word timing with it.)
    // Moves a timed row's start by `ms`, never past the start of a timed neighbour and never
    // below 0. False when the start did not move.
    bool NudgeStart(int row, qint64 ms);
    // Moves the starts of the timed rows from `first` on by `ms`. A start that would go below
    // 0, or below the start of the timed row before `first`, stops there, so the order of the rows
    // stays. False when no start moved.
    bool ShiftStarts(int first, qint64 ms);

    // Lines loaded from elsewhere, not a change of the user's: the history starts anew.
    void RemoveAll();
    void Append(const QList<Row>& rows);

    QUndoStack& History() { return m_history; }
    const QUndoStack& History() const { return m_history; }

    // The first row before the row `limit` that is timed while the next row is not (the end of
    // the timed part), or -1.
    int TimedPartEndBefore(int limit) const;

    // The row a position of `tenths` falls in: among the rows before the first untimed row after
    // row 0, the first row i whose start's tenths are <= tenths < the tenths of Start(i + 1). When
    // none matches and an untimed row follows, the row before it (the end of the timed part);
    // otherwise -1.
    int RowAtTime(qint64 tenths) const;

signals:
    // Lines were loaded by RemoveAll or Append, outside the history.
    void LinesLoaded();

private:
    class CStartsStep;
    class CTextStep;
    class CReplaceStep;
    class CWordsStep;

    // Drops and re-adds the index entries that depend on the rows from first to last, in one
    // pass over each index.
    void ReindexRange(int first, int last);
    // Gives the rows from `first` on these starts (a step doing or undoing itself).
    void PutStarts(int first, const std::vector<std::optional<lyrics::CTime>>& starts);
    void PutText(int row, const CStoredText& text, const CWords& words);
    void PutWords(int row, const CWords& words, std::optional<lyrics::CTime> start);
    void SwapRows(std::vector<Row>& rows);
    std::vector<std::optional<lyrics::CTime>> StartsFrom(int first, int count) const;
    bool Descends(int i) const;
    bool EndsTimedPart(int i) const;

    std::vector<Row> m_rows;
    std::set<int> m_untimed;  // rows without a start
    std::set<int> m_descents; // i with StartValue(i) > StartValue(i + 1)
    std::set<int> m_partEnds; // i timed while row i + 1 exists and is untimed
    lyrics::UnitMode m_newRowMode = lyrics::UnitMode::Word;
    QUndoStack m_history;
};
