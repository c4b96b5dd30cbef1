#pragma once
// The timed lines of the lyrics work: a start time (tenths of a second, a number; none while the
// line is untimed) and a lyric text per line, in singing order. Start times become text only to
// be shown or written. Besides the rows the model keeps three ordered indexes, so that the
// searches of the timing screen cost a few steps even with thousands of rows.

#include "editor/StoredText.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <optional>
#include <set>
#include <vector>

class CTimingListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Row {
        std::optional<qint64> start;
        CStoredText text;
    };

    explicit CTimingListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    int Count() const { return int(m_rows.size()); }
    bool IsTimed(int row) const { return row >= 0 && row < Count() && m_rows[row].start; }
    // A row's start time (0 when it is untimed or the row does not exist).
    qint64 StartValue(int row) const;
    std::optional<qint64> Start(int row) const;
    // The start time as the list shows it and the file keeps it: decimal digits, empty while
    // untimed.
    QString StartText(int row) const;
    // A row's lyric text; empty for a row that does not exist.
    QString Text(int row) const;
    const CStoredText& StoredText(int row) const { return m_rows[row].text; }

    // Changes of a row; nothing happens (and nothing is announced) when the value is the same.
    void SetStart(int row, std::optional<qint64> start);
    void SetText(int row, const QString& text);
    // Makes every row from `first` on untimed.
    void ClearStartsFrom(int first);
    void RemoveAll();
    void Append(const QList<Row>& rows);

    // The first row before the row `limit` that is timed while the next row is not (the end of
    // the timed part), or -1.
    int TimedPartEndBefore(int limit) const;

    // The row a position of `tenths` falls in: among the rows before the first untimed row after
    // row 0, the first row i with Start(i) <= tenths < Start(i + 1). When none matches and an
    // untimed row follows, the row before it (the end of the timed part); otherwise -1.
    int RowAtTime(qint64 tenths) const;

private:
    // Drops and re-adds the index entries that depend on rows i and i + 1.
    void Unindex(int i);
    void Reindex(int i);
    bool Descends(int i) const;
    bool EndsTimedPart(int i) const;

    std::vector<Row> m_rows;
    std::set<int> m_untimed;  // rows without a start
    std::set<int> m_descents; // i with StartValue(i) > StartValue(i + 1)
    std::set<int> m_partEnds; // i timed while row i + 1 exists and is untimed
};
