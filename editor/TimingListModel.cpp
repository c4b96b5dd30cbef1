/*
 * Turns a change to the timed lines into an undo step, and keeps three row indexes in line with
 * the starts. A setter compares first and pushes a step only if something differs; QUndoStack runs
 * redo as part of the push, so the push itself makes the change. Redo and undo come back through
 * PutStarts, PutText, PutWords or SwapRows, which write the rows, refresh the indexes where starts
 * changed, and then tell the views. RemoveAll and Append write the rows directly and clear the
 * history, because steps refer to rows by number. RowAtTime and TimedPartEndBefore answer from the
 * indexes, so these must match the rows before a signal goes out.
 */
#include "editor/TimingListModel.h"

#include "lyrics/CodePage.h"

#include <QUndoCommand>

#include <algorithm>
#include <limits>

namespace {

using MaybeTime = std::optional<lyrics::CTime>;

// A start as a step keeps it: the milliseconds, or the lowest number for none (half the room of
// an optional; a start read from a block may be negative, but never that low).
using PackedStarts = std::vector<qint64>;
constexpr qint64 kNone = std::numeric_limits<qint64>::min();

PackedStarts Pack(const std::vector<MaybeTime>& starts) {
    PackedStarts packed(starts.size());
    std::transform(starts.begin(), starts.end(), packed.begin(),
                   [](const MaybeTime& s) { return s ? s->Ms() : kNone; });
    return packed;
}

std::vector<MaybeTime> Unpack(const PackedStarts& packed) {
    std::vector<MaybeTime> starts(packed.size());
    std::transform(packed.begin(), packed.end(), starts.begin(), [](qint64 s) {
        return s == kNone ? std::nullopt : MaybeTime(lyrics::CTime::FromMs(s));
    });
    return starts;
}

} // namespace

// New starts for the rows from `first` on; undone by the old ones.
class CTimingListModel::CStartsStep : public QUndoCommand {
public:
    // `before` and `after` must be equally long and cover the same rows from `first` on, since
    // PutStarts takes its row count from the vector it is given.
    CStartsStep(CTimingListModel& model, const QString& name, int first,
                const std::vector<MaybeTime>& before, const std::vector<MaybeTime>& after)
        : QUndoCommand(name), m_model(model), m_first(first), m_before(Pack(before)),
          m_after(Pack(after)) {}
    // The step needs no copy of the word timing: PutStarts shifts it by the change of the start.
    // Going from 1000 to 1500 moves a unit from 1200 to 1700, and undo moves it back by 500.
    void redo() override { m_model.PutStarts(m_first, Unpack(m_after)); }
    void undo() override { m_model.PutStarts(m_first, Unpack(m_before)); }

private:
    CTimingListModel& m_model;
    int m_first;
    PackedStarts m_before;
    PackedStarts m_after;
};

// A text, with the word timing it keeps.
class CTimingListModel::CTextStep : public QUndoCommand {
public:
    // Both word timings are stored as SetText worked them out, so neither direction has to match
    // units again. The parameters are taken by value because SetText passes references into the
    // row that redo then overwrites.
    CTextStep(CTimingListModel& model, int row, CStoredText before, CStoredText after,
              CWords wordsBefore, CWords wordsAfter)
        : QUndoCommand(QStringLiteral("가사 고치기")), m_model(model), m_row(row),
          m_before(std::move(before)), m_after(std::move(after)),
          m_wordsBefore(std::move(wordsBefore)), m_wordsAfter(std::move(wordsAfter)) {}
    void redo() override { m_model.PutText(m_row, m_after, m_wordsAfter); }
    void undo() override { m_model.PutText(m_row, m_before, m_wordsBefore); }

private:
    CTimingListModel& m_model;
    int m_row;
    CStoredText m_before;
    CStoredText m_after;
    CWords m_wordsBefore;
    CWords m_wordsAfter;
};

// A row's word timing and start.
class CTimingListModel::CWordsStep : public QUndoCommand {
public:
    // The start is kept with the word timing because PutWords sets both as given and shifts
    // nothing.
    CWordsStep(CTimingListModel& model, const QString& name, int row, CWords before,
               MaybeTime startBefore, CWords after, MaybeTime startAfter)
        : QUndoCommand(name), m_model(model), m_row(row), m_before(std::move(before)),
          m_after(std::move(after)), m_startBefore(startBefore), m_startAfter(startAfter) {}
    void redo() override { m_model.PutWords(m_row, m_after, m_startAfter); }
    void undo() override { m_model.PutWords(m_row, m_before, m_startBefore); }

private:
    CTimingListModel& m_model;
    int m_row;
    CWords m_before;
    CWords m_after;
    MaybeTime m_startBefore;
    MaybeTime m_startAfter;
};

// One stamped unit is enough: {none, 1200} is timed. An end without any unit start does not count.
bool CTimingListModel::CWords::Timed() const {
    return std::any_of(starts.begin(), starts.end(), [](const MaybeTime& s) { return bool(s); });
}

// All rows replaced: the step holds the rows that are not shown, and each way swaps them in.
class CTimingListModel::CReplaceStep : public QUndoCommand {
public:
    CReplaceStep(CTimingListModel& model, std::vector<Row> rows)
        : QUndoCommand(QStringLiteral("가사 입력")), m_model(model), m_rows(std::move(rows)) {}
    // The same swap serves both directions because the undo stack calls redo and undo strictly in
    // turn, beginning with redo.
    void redo() override { m_model.SwapRows(m_rows); }
    void undo() override { m_model.SwapRows(m_rows); }

private:
    CTimingListModel& m_model;
    std::vector<Row> m_rows;
};

CTimingListModel::CTimingListModel(QObject* parent) : QAbstractTableModel(parent) {
    // Unlimited: the history lives as long as the editor's window.
    m_history.setUndoLimit(0);
}

// A valid parent is a cell, and cells have no children; answering Count() there would make a tree
// view see rows nested under rows.
int CTimingListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Count();
}

int CTimingListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CTimingListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= Count()) {
        return {};
    }
    // These roles are answered before the display check below, which turns every other role away.
    if (role == Qt::AccessibleDescriptionRole || role == Qt::ToolTipRole) {
        return HasWords(index.row()) ? QStringLiteral("단어별 시작시간이 있는 줄") : QVariant();
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    switch (index.column()) {
    case StartColumn:
        // A line timed word by word is marked beside its start.
        return HasWords(index.row()) ? StartText(index.row()) + QStringLiteral(" ♪")
                                     : StartText(index.row());
    case TextColumn:
        return Text(index.row());
    default: {
        const MaybeTime start = Start(index.row());
        return start ? ClockText(*start) : QString();
    }
    }
}

// Works in whole tenths: 123456 ms is 1234 tenths, so 1234 / 600 = 2 minutes, 123 % 60 = 3 seconds
// and 4 tenths. Minutes are not wrapped at 60, and the width of 2 is only a minimum.
QString CTimingListModel::ClockText(lyrics::CTime start) {
    const qint64 tenths = start.Tenths();
    return QStringLiteral("%1:%2.%3")
        .arg(tenths / 600, 2, 10, QLatin1Char('0'))
        .arg(tenths / 10 % 60, 2, 10, QLatin1Char('0'))
        .arg(tenths % 10);
}

QVariant CTimingListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        switch (section) {
        case StartColumn:
            return QStringLiteral("시작시간");
        case TextColumn:
            return QStringLiteral("Lyric");
        default:
            return QStringLiteral("시각");
        }
    }
    if (role == Qt::TextAlignmentRole) {
        return int((section == TextColumn ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter);
    }
    return {};
}

// The bounds check here lets callers ask about row - 1 or row + 1 at either end of the list.
MaybeTime CTimingListModel::Start(int row) const {
    return row >= 0 && row < Count() ? m_rows[row].start : std::nullopt;
}

lyrics::CTime CTimingListModel::StartValue(int row) const {
    return Start(row).value_or(lyrics::CTime());
}

QString CTimingListModel::StartText(int row) const {
    const MaybeTime start = Start(row);
    return start ? QString::fromStdString(lyrics::BlockStartText(*start)) : QString();
}

// The fallback is static because a reference is returned. A reference to a real row's timing lasts
// only until the rows change, so copy it before editing, as MoveUnit does.
const CTimingListModel::CWords& CTimingListModel::Words(int row) const {
    static const CWords none;
    return row >= 0 && row < Count() ? m_rows[size_t(row)].words : none;
}

namespace {

// The CP949 text the units of a row are found in.
std::string UnitText(const QString& text) {
    // Units and SetText both convert through here, so they divide the same bytes into units.
    return lyrics::Utf8ToCp949Lossy(text.toStdString());
}

// A row as the lyrics library's line, for its word timing rules.
lyrics::CSyncLine LineOf(const QString& text, const CTimingListModel::CWords& words) {
    // The line's own start stays empty; SetText reads back only the mode, the unit starts and the
    // end.
    lyrics::CSyncLine line{std::nullopt, UnitText(text)};
    line.unitMode = words.mode;
    line.unitStarts = words.starts;
    line.unitsEnd = words.end;
    return line;
}

} // namespace

lyrics::UnitMode CTimingListModel::UnitModeOf(int row) const {
    const CWords& words = Words(row);
    // A stamp or a split leaves one entry per unit; a row never worked on has none.
    return words.starts.empty() ? m_newRowMode : words.mode;
}

std::vector<lyrics::CLineUnit> CTimingListModel::Units(int row) const {
    return Units(row, UnitModeOf(row));
}

// Splits the text in the given mode without changing the row's own.
std::vector<lyrics::CLineUnit> CTimingListModel::Units(int row, lyrics::UnitMode mode) const {
    return lyrics::LineUnits(UnitText(Text(row)), mode);
}

QString CTimingListModel::Text(int row) const {
    return row >= 0 && row < Count() ? m_rows[row].text.Text() : QString();
}

// An untimed row counts as 0 here, so 5000 followed by none descends, while none followed by 5000
// does not. Equal starts do not descend, and the last row has no entry.
bool CTimingListModel::Descends(int i) const {
    return i >= 0 && i + 1 < Count() && StartValue(i) > StartValue(i + 1);
}

bool CTimingListModel::EndsTimedPart(int i) const {
    return i >= 0 && i + 1 < Count() && IsTimed(i) && !IsTimed(i + 1);
}

// Call it after the rows hold their new starts. For a change to row 5 it works out descents and
// part ends again for rows 4 and 5, but the untimed entry for row 5 alone. An empty range, as from
// an empty model, returns early.
void CTimingListModel::ReindexRange(int first, int last) {
    first = std::max(first, 0);
    last = std::min(last, Count() - 1);
    if (first > last) {
        return;
    }
    // Entries i - 1 and i depend on row i; untimed entries only on their own row.
    const auto drop = [](std::set<int>& index, int from, int to) {
        index.erase(index.lower_bound(from), index.upper_bound(to));
    };
    drop(m_descents, first - 1, last);
    drop(m_partEnds, first - 1, last);
    drop(m_untimed, first, last);
    // In rising order before the first entry after the range: each insertion is constant time.
    const auto descentsAt = m_descents.lower_bound(first);
    const auto partEndsAt = m_partEnds.lower_bound(first);
    const auto untimedAt = m_untimed.lower_bound(first);
    for (int j = std::max(first - 1, 0); j <= last; ++j) {
        if (Descends(j)) {
            m_descents.insert(descentsAt, j);
        }
        if (EndsTimedPart(j)) {
            m_partEnds.insert(partEndsAt, j);
        }
        // Row first - 1 is visited only for its link to the next row; its own untimed entry was
        // never dropped.
        if (j >= first && !IsTimed(j)) {
            m_untimed.insert(untimedAt, j);
        }
    }
}

// The caller must keep first + count within the rows; only a negative count is caught, giving an
// empty result.
std::vector<MaybeTime> CTimingListModel::StartsFrom(int first, int count) const {
    std::vector<MaybeTime> starts(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        starts[size_t(i)] = m_rows[size_t(first) + size_t(i)].start;
    }
    return starts;
}

// The rows from `first` on must exist for every entry of `starts`; callers pass at least one.
void CTimingListModel::PutStarts(int first, const std::vector<MaybeTime>& starts) {
    const int last = first + int(starts.size()) - 1;
    for (int i = first; i <= last; ++i) {
        Row& row = m_rows[size_t(i)];
        const MaybeTime start = starts[size_t(i - first)];
        // A start that moves takes the line's word timing along; one made or cleared leaves it.
        if (row.start && start && row.words.Timed()) {
            // Measured against the old start, so it has to come before row.start is overwritten
            // below. With a start going from 1000 to 1500, units at 1000 and 1300 and an end at
            // 1800 become 1500, 1800 and 2300.
            const qint64 by = start->Ms() - row.start->Ms();
            for (MaybeTime& unit : row.words.starts) {
                if (unit) {
                    unit = lyrics::CTime::FromMs(unit->Ms() + by);
                }
            }
            if (row.words.end) {
                row.words.end = lyrics::CTime::FromMs(row.words.end->Ms() + by);
            }
        }
        row.start = start;
    }
    // The indexes are refreshed before the signal, so a slot that calls RowAtTime finds them
    // matching the rows.
    ReindexRange(first, last);
    emit dataChanged(index(first, StartColumn), index(last, ClockColumn), {Qt::DisplayRole});
}

// No index depends on text or words, so none is refreshed. The start column is announced too,
// since its note mark depends on the word timing.
void CTimingListModel::PutText(int row, const CStoredText& text, const CWords& words) {
    m_rows[size_t(row)].text = text;
    m_rows[size_t(row)].words = words;
    emit dataChanged(index(row, StartColumn), index(row, ClockColumn), {Qt::DisplayRole});
}

// Both values are absolute. Going through PutStarts instead would shift units that already stand
// where they belong.
void CTimingListModel::PutWords(int row, const CWords& words, MaybeTime start) {
    m_rows[size_t(row)].words = words;
    m_rows[size_t(row)].start = start;
    ReindexRange(row, row);
    emit dataChanged(index(row, StartColumn), index(row, ClockColumn), {Qt::DisplayRole});
}

void CTimingListModel::SetWords(int row, const CWords& words, MaybeTime start,
                                const QString& name) {
    if (row < 0 || row >= Count()) {
        return;
    }
    const Row& now = m_rows[size_t(row)];
    if (now.words == words && now.start == start) {
        return;
    }
    m_history.push(new CWordsStep(*this, name, row, now.words, now.start, words, start));
}

// The indexes are emptied first because ReindexRange drops entries only within the new rows: going
// from ten rows to three would leave entries of the old rows 3 to 9 behind.
void CTimingListModel::SwapRows(std::vector<Row>& rows) {
    beginResetModel();
    m_rows.swap(rows);
    m_untimed.clear();
    m_descents.clear();
    m_partEnds.clear();
    ReindexRange(0, Count() - 1);
    endResetModel();
}

// An empty `start` makes the row untimed; clearing a row that is already untimed adds no step.
void CTimingListModel::SetStart(int row, MaybeTime start) {
    if (row < 0 || row >= Count() || m_rows[size_t(row)].start == start) {
        return;
    }
    m_history.push(new CStartsStep(*this, QStringLiteral("시작시간 입력"), row,
                                   {m_rows[size_t(row)].start}, {start}));
}

void CTimingListModel::SetText(int row, const QString& text) {
    if (row < 0 || row >= Count() || m_rows[size_t(row)].text.Text() == text) {
        return;
    }
    const CStoredText& before = m_rows[size_t(row)].text;
    const CWords& words = m_rows[size_t(row)].words;
    CWords kept;
    if (words.Timed()) {
        // Built from the old text and timing, so that SetLineText can carry starts over from the
        // old units to the new text. With no unit timed there is nothing to carry, and `kept`
        // stays empty.
        lyrics::CSyncLine line = LineOf(before.Text(), words);
        lyrics::SetLineText(line, UnitText(text));
        kept = {line.unitMode, line.unitStarts, line.unitsEnd};
    }
    m_history.push(
        new CTextStep(*this, row, before, CStoredText::Edited(before, text), words, kept));
}

// Trims untimed rows off both ends before storing. With starts none, 1000, none, 3000, none and
// `first` 0, the step covers rows 1 to 3, the untimed row between included. If no timed row is
// left, `from` passes `to` and no step is made.
void CTimingListModel::ClearStartsFrom(int first) {
    first = std::max(first, 0);
    // From the first timed row to the last one: only they change.
    int from = first;
    while (from < Count() && !IsTimed(from)) {
        ++from;
    }
    int to = Count() - 1;
    while (to >= from && !IsTimed(to)) {
        --to;
    }
    if (from > to) {
        return;
    }
    const int count = to - from + 1;
    m_history.push(new CStartsStep(*this, QStringLiteral("시작시간 지우기"), from,
                                   StartsFrom(from, count), std::vector<MaybeTime>(size_t(count))));
}

// An empty list is allowed and empties the table; unlike RemoveAll, undo then brings the old lines
// back.
void CTimingListModel::ReplaceAll(const QList<Row>& rows) {
    if (rows.isEmpty() && m_rows.empty()) {
        return;
    }
    m_history.push(new CReplaceStep(*this, std::vector<Row>(rows.begin(), rows.end())));
}

bool CTimingListModel::NudgeStart(int row, qint64 ms) {
    const MaybeTime start = Start(row);
    if (!start || ms == 0) {
        return false;
    }
    const qint64 at = start->Ms();
    qint64 moved = at + ms;
    if (ms < 0) {
        // Down to the row before, or 0; a neighbour already past it holds the start where it is.
        const qint64 floor = IsTimed(row - 1) ? StartValue(row - 1).Ms() : 0;
        // From 5000 by -500 with the row before at 4800, 4500 is raised to 4800. With the row
        // before at 5200, the inner min gives 5000 and the start stays put instead of jumping
        // forward.
        moved = std::max<qint64>(moved, std::min<qint64>(at, floor));
    } else if (IsTimed(row + 1)) {
        // The mirror case: 5000 by +500 with the next row at 5300 stops at 5300. An untimed next
        // row sets no limit.
        moved = std::min<qint64>(moved, std::max<qint64>(at, StartValue(row + 1).Ms()));
    }
    if (moved == at) {
        return false;
    }
    m_history.push(new CStartsStep(*this, QStringLiteral("시작시간 조금 옮기기"), row, {start},
                                   {lyrics::CTime::FromMs(moved)}));
    return true;
}

// `unit` must be an index into the row's unit starts; MoveUnit checks this, this function does
// not. Unstamped neighbours are skipped: for starts {1000, none, 3000}, unit 1 gets 1000 to 3000.
std::pair<qint64, qint64> CTimingListModel::UnitRange(int row, int unit, qint64 length) const {
    const std::vector<MaybeTime>& starts = Words(row).starts;
    qint64 floor = unit == 0 && IsTimed(row - 1) ? StartValue(row - 1).Ms() : 0;
    for (int i = unit - 1; i >= 0; --i) {
        if (starts[size_t(i)]) {
            floor = starts[size_t(i)]->Ms();
            break;
        }
    }
    qint64 ceiling = length;
    for (std::size_t i = size_t(unit) + 1; i < starts.size(); ++i) {
        if (starts[i]) {
            ceiling = starts[i]->Ms();
            break;
        }
    }
    // Keeps the pair in order even when the later neighbour or `length` lies below the floor.
    return {floor, std::max(floor, ceiling)};
}

bool CTimingListModel::MoveUnit(int row, int unit, qint64 ms) {
    CWords words = Words(row);
    if (unit < 0 || unit >= int(words.starts.size()) || !words.starts[size_t(unit)]) {
        return false;
    }
    const qint64 at = words.starts[size_t(unit)]->Ms();
    const auto [floor, ceiling] = UnitRange(row, unit, std::numeric_limits<qint64>::max());
    // A neighbour already past the unit holds it where it is.
    const qint64 moved = std::clamp(ms, std::min(floor, at), std::max(ceiling, at));
    if (moved == at) {
        return false;
    }
    words.starts[size_t(unit)] = lyrics::CTime::FromMs(moved);
    // The first unit takes the line's start with it through SetWords, not SetStart, so the line's
    // other units stay where they are.
    SetWords(row, words, unit == 0 ? words.starts[0] : Start(row),
             QStringLiteral("단어 시작시간 옮기기"));
    return true;
}

bool CTimingListModel::ShiftStarts(int first, qint64 ms) {
    first = std::max(first, 0);
    if (ms == 0 || first >= Count()) {
        return false;
    }
    const qint64 floor = IsTimed(first - 1) ? StartValue(first - 1).Ms() : 0;
    const int count = Count() - first;
    std::vector<MaybeTime> before = StartsFrom(first, count);
    std::vector<MaybeTime> after = before;
    bool moved = false;
    for (MaybeTime& start : after) {
        if (start) {
            // A start already below the floor does not move further down.
            const qint64 at = start->Ms();
            // With a floor of 4800 and a shift of -500, starts 5000 and 5200 both stop at 4800,
            // while 5600 becomes 5100. For a positive shift the max has no effect.
            const qint64 shifted = std::max<qint64>(at + ms, std::min<qint64>(at, floor));
            moved = moved || shifted != at;
            start = lyrics::CTime::FromMs(shifted);
        }
    }
    if (!moved) {
        return false;
    }
    m_history.push(new CStartsStep(*this, QStringLiteral("시간 옮기기"), first, before, after));
    return true;
}

void CTimingListModel::RemoveAll() {
    beginResetModel();
    m_rows.clear();
    m_untimed.clear();
    m_descents.clear();
    m_partEnds.clear();
    endResetModel();
    // Kept steps would write to row numbers that no longer exist.
    m_history.clear();
    emit LinesLoaded();
}

void CTimingListModel::Append(const QList<Row>& rows) {
    if (rows.isEmpty()) {
        return;
    }
    const int first = Count();
    // The range is inclusive and must be announced before the rows go in: two rows added to three
    // are rows 3 to 4.
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    // Growth by at least doubling: a reserve of the exact size would move every row on each
    // single-row append.
    const size_t needed = m_rows.size() + size_t(rows.size());
    if (needed > m_rows.capacity()) {
        m_rows.reserve(std::max(needed, 2 * m_rows.capacity()));
    }
    m_rows.insert(m_rows.end(), rows.begin(), rows.end());
    // This also looks again at the former last row, which only now has a row after it and may
    // descend or end the timed part.
    ReindexRange(first, Count() - 1);
    endInsertRows();
    m_history.clear();
    emit LinesLoaded();
}

// The set is ordered, so its first entry decides: if that is not below `limit`, none is. With part
// ends {1, 3}, limit 2 gives 1 and limit 1 gives -1.
int CTimingListModel::TimedPartEndBefore(int limit) const {
    return !m_partEnds.empty() && *m_partEnds.begin() < limit ? *m_partEnds.begin() : -1;
}

int CTimingListModel::RowAtTime(qint64 tenths) const {
    // The search begins at 1, so an untimed row 0 does not end the range and takes part with a
    // start of 0.
    const auto gap = m_untimed.lower_bound(1);
    const int firstUntimed = gap == m_untimed.end() ? Count() : *gap;
    // Only rows before the first untimed one (after row 0) take part; row i needs row i + 1.
    const int last = firstUntimed - 2;
    // A descent at or before `last` would break the order the binary search relies on. The timed
    // row just before a gap may descend too, but it lies past `last` and does not force the slow
    // scan.
    if (m_descents.empty() || *m_descents.begin() > last) {
        // The starts rise: the match is the last row whose start has been reached.
        const auto begin = m_rows.begin();
        const auto reached =
            std::upper_bound(begin, begin + firstUntimed, tenths, [](qint64 t, const Row& r) {
                return t < r.start.value_or(lyrics::CTime()).Tenths();
            });
        // With starts at 10, 20 and 30 tenths and an untimed row 3, `last` is 1. At 25 the search
        // stops at row 2 and gives row 1; at 35 it gives row 2, which is past `last` and falls
        // through to the final return.
        const int row = int(reached - begin) - 1;
        if (row >= 0 && row <= last) {
            return row;
        }
    } else {
        // With starts out of order the first matching pair wins: for 10, 50, 30, 60 tenths, 40
        // gives row 0 and 55 gives row 2.
        for (int row = 0; row <= last; ++row) {
            if (StartValue(row).Tenths() <= tenths && tenths < StartValue(row + 1).Tenths()) {
                return row;
            }
        }
    }
    // A gap found above is at row 1 or later, so this never gives a negative row for one. With no
    // gap, a time at or past the last start gives -1.
    return firstUntimed < Count() ? firstUntimed - 1 : -1;
}
