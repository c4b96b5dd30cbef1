#pragma once
// The rows of the timing list: a start time (tenths of a second as text, empty while untimed)
// and a lyric text per line. Besides the texts the model keeps each start's number and three
// ordered indexes, so that the searches of the timing screen cost a few steps even with
// thousands of rows.

#include <QAbstractTableModel>
#include <QList>
#include <QPixmap>
#include <QString>
#include <set>
#include <vector>

class CTimingListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Row {
        QString start;
        QString text;
    };

    explicit CTimingListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    int Count() const { return int(m_rows.size()); }
    // Texts of a row; empty for a row that does not exist.
    QString Start(int row) const;
    QString Text(int row) const;
    bool IsTimed(int row) const { return !Start(row).isEmpty(); }
    // The number of a row's start text (0 when it is empty or the row does not exist).
    qint64 StartValue(int row) const;

    void SetStart(int row, const QString& start);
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
    struct Entry {
        Row row;
        qint64 value = 0;
    };

    // Drops and re-adds the index entries that depend on rows i and i + 1.
    void Unindex(int i);
    void Reindex(int i);
    bool Descends(int i) const;
    bool EndsTimedPart(int i) const;

    std::vector<Entry> m_rows;
    std::set<int> m_untimed;  // rows with an empty start
    std::set<int> m_descents; // i with StartValue(i) > StartValue(i + 1)
    std::set<int> m_partEnds; // i timed while row i + 1 exists and is untimed
    QPixmap m_blank;          // the blank image before each start time; it sets the row height
};
