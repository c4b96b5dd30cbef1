#include "editor/InsetTextEdit.h"

#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextFrame>

CInsetTextEdit::CInsetTextEdit(QWidget* parent) : QTextEdit(parent) {
    // Tab and Shift+Tab move to the next control, as in the screens' other boxes; a tab
    // character has no place in a lyric line.
    setTabChangesFocus(true);
    // Whatever replaces the whole document (clear(), setPlainText()) also drops its margins and
    // line formats; put them back.
    connect(this, &QTextEdit::textChanged, this, &CInsetTextEdit::KeepLayout);
}

void CInsetTextEdit::SetInset(const QMargins& inset) {
    m_inset = inset;
    ApplyLayout();
}

void CInsetTextEdit::SetLineAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    ApplyLayout();
}

void CInsetTextEdit::SetText(const QString& text) {
    // One edit, so that the text is laid out once, with its inset and line format already on
    // it, rather than as bare text first and again when KeepLayout puts them back.
    QTextCursor edit(document());
    edit.beginEditBlock();
    setPlainText(text);
    ApplyLayout();
    edit.endEditBlock();
}

void CInsetTextEdit::KeepLayout() {
    const QTextFrameFormat frame = document()->rootFrame()->frameFormat();
    if (frame.leftMargin() != m_inset.left() || frame.topMargin() != m_inset.top() ||
        frame.rightMargin() != m_inset.right() || frame.bottomMargin() != m_inset.bottom()) {
        ApplyLayout();
    }
}

QString CInsetTextEdit::Text() const {
    return toPlainText().replace(u'\n', QStringLiteral("\r\n"));
}

void CInsetTextEdit::ApplyLayout() {
    // Layout is not an edit the user could undo (turning undo off also forgets older steps, which
    // a replaced text has already done).
    const bool undo = document()->isUndoRedoEnabled();
    document()->setUndoRedoEnabled(false);
    QTextFrame* root = document()->rootFrame();
    QTextFrameFormat frame = root->frameFormat();
    frame.setLeftMargin(m_inset.left());
    frame.setTopMargin(m_inset.top());
    frame.setRightMargin(m_inset.right());
    frame.setBottomMargin(m_inset.bottom());
    root->setFrameFormat(frame);

    QTextBlockFormat block;
    block.setAlignment(m_alignment);
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(block);
    document()->setUndoRedoEnabled(undo);
}
