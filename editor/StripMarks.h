#pragma once
// A lane of marks on the waveform strip: starts the user sees on the song and moves by dragging
// them or from the keyboard. The timing screen's lines are one lane; other starts (the units of
// a line, with word timing) are lanes of their own through the same interface. Marks stand in
// time order; a move never takes a mark past its neighbours and is one step of the undo history.

#include <QObject>
#include <QString>

class CStripMarks : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~CStripMarks() override;

    virtual int Count() const = 0;
    // Where the mark stands, in the song's milliseconds (cheap: asked for every mark drawn).
    virtual qint64 Ms(int index) const = 0;
    // A few characters that say which start it is.
    virtual QString Label(int index) const = 0;
    // Where the mark may go: from its earlier neighbour to its later one (or the song's start
    // and `length`).
    virtual std::pair<qint64, qint64> Range(int index, qint64 length) const = 0;
    // Moves the mark, kept within its range; false when it did not move.
    virtual bool Move(int index, qint64 ms) = 0;
    // The highlighted mark (the chosen line's), -1 for none; the strip asks for another with
    // Choose, and the owner answers with CurrentChanged.
    virtual int Current() const = 0;
    virtual void Choose(int index) = 0;
    // What a screen reader says for the mark.
    virtual QString Description(int index) const = 0;

signals:
    // Marks moved, came or went.
    void Changed();
    void CurrentChanged();
};
