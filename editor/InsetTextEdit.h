#pragma once
// A multi-line edit box whose text stands inset from its edges by its own margins and keeps one
// alignment for every line, also after its whole text is replaced. Its text is read and written
// with CR LF line breaks, as the lyrics are stored. Tab moves the focus on instead of typing.

#include <QMargins>
#include <QTextEdit>

class CInsetTextEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit CInsetTextEdit(QWidget* parent = nullptr);

    // Pixels between the box's edges and its text on each side.
    void SetInset(const QMargins& inset);
    void SetLineAlignment(Qt::Alignment alignment);
    void SetText(const QString& text);
    // The text with a CR LF between lines.
    QString Text() const;

private:
    void ApplyLayout();
    // Puts the margins and line format back when the whole document was replaced.
    void KeepLayout();

    QMargins m_inset;
    Qt::Alignment m_alignment = Qt::AlignLeft;
};
