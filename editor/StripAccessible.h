#pragma once
// What screen readers see of the waveform strip: the strip with its name and keys, and each
// mark as a child of it (its lane's marks one after the other) with a name (its label and start),
// a description, its start as a value that can be set (a move, one step of the undo history) and
// a press that chooses it.

#include <QAccessibleWidget>
#include <map>

class CWaveformStrip;

class CStripAccessible : public QAccessibleWidget {
public:
    // Makes the strip's interface Qt's for every CWaveformStrip (once per program).
    static void Install();

    explicit CStripAccessible(CWaveformStrip* strip);
    ~CStripAccessible() override;

    QString text(QAccessible::Text kind) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* focusChild() const override;

    CWaveformStrip* Strip() const;
    // A child's lane and its index in the lane; lane -1 past the last mark.
    std::pair<int, int> LaneOf(int child) const;
    int ChildOf(int lane, int index) const;

private:
    mutable std::map<int, QAccessible::Id> m_children; // by child index
};
