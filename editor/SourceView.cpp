#include "editor/SourceView.h"

#include "editor/MainFrame.h"

namespace {
CWindowTemplate Dialog130() {
    return CWindowTemplate{130, QSize(282, 339), QStringLiteral("굴림"), 9, {}};
}
} // namespace

CSourceView::CSourceView() : CFormView(Dialog130()) {}

void CSourceView::OnInitialUpdate() {
    CFormView::OnInitialUpdate();
    Frame()->SetSourceView(this);
}

void CSourceView::SetMp3Path(const QString& path) {
    m_mp3Path = path;
}

QString CSourceView::Mp3Path() const {
    return m_mp3Path;
}

void CSourceView::StopPreview() {}

void CSourceView::SetLyricsText(const QString&) {}

void CSourceView::ShowHelpText() {}
