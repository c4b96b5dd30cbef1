#include "player/windows/CompanionWindow.h"

#include "platform/WindowGroup.h"
#include "widgets/IconButton.h"

CCompanionWindow::CCompanionWindow(const Look& look, QWidget* owner, std::function<void()> hide)
    : CSkinnedWindow(look.backgroundBitmap, look.size, owner, Qt::Dialog) {
    setWindowTitle(QString::fromUtf8(look.title));
    m_close = AddButton(look.closeId, QRect(look.closePlace, QSize(10, 9)), 213, 212,
                        QStringLiteral("창 닫기"));
    connect(m_close, &CIconButton::clicked, this, [hide = std::move(hide)] { hide(); });
}

void CCompanionWindow::showEvent(QShowEvent* event) {
    // Before the window is mapped; the manager forgets the state whenever it is hidden.
    SkipTaskbarAndPager(this);
    CSkinnedWindow::showEvent(event);
}
