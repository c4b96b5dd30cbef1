#include "editor/EditorView.h"

#include "editor/MainFrame.h"

namespace {
CWindowTemplate Dialog131() {
    return CWindowTemplate{131, QSize(282, 342), QStringLiteral("굴림"), 9, {}};
}
} // namespace

CEditorView::CEditorView() : CFormView(Dialog131()) {}

void CEditorView::OnInitialUpdate() {
    CFormView::OnInitialUpdate();
    Frame()->SetEditorView(this);
    Frame()->SetSaved(1);
}

void CEditorView::SetMp3Path(const QString& path) {
    m_mp3Path = path;
}

QString CEditorView::Mp3Path() const {
    return m_mp3Path;
}

void CEditorView::PrepareTiming() {}

void CEditorView::StopPreview() {}

int CEditorView::LineCount() const {
    return static_cast<int>(m_lines.size());
}

QString CEditorView::LineStart(int i) const {
    return i >= 0 && i < LineCount() ? m_lines[static_cast<size_t>(i)].first : QString();
}

QString CEditorView::LineText(int i) const {
    return i >= 0 && i < LineCount() ? m_lines[static_cast<size_t>(i)].second : QString();
}

void CEditorView::RemoveAllLines() {
    m_lines.clear();
}

void CEditorView::AppendLine(const QString& start, const QString& text) {
    m_lines.emplace_back(start, text);
}
