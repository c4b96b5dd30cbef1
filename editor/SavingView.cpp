#include "editor/SavingView.h"

#include "editor/MainFrame.h"

namespace {
CWindowTemplate Dialog132() {
    return CWindowTemplate{132, QSize(282, 339), QStringLiteral("굴림"), 9, {}};
}
} // namespace

CSavingView::CSavingView() : CFormView(Dialog132()) {}

void CSavingView::OnInitialUpdate() {
    CFormView::OnInitialUpdate();
    Frame()->SetSavingView(this);
}

void CSavingView::SetMp3Path(const QString& path) {
    m_mp3Path = path;
}

QString CSavingView::Mp3Path() const {
    return m_mp3Path;
}

void CSavingView::LoadFromFile() {}

void CSavingView::OnSave() {}
