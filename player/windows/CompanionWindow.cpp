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

void CCompanionWindow::setVisible(bool visible) {
    // A manager that minimised the window with the main window leaves it minimised to Qt, which
    // would map it so; openbox then minimises its whole group, the main window just restored.
    if (visible) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
    }
    CSkinnedWindow::setVisible(visible);
}

void CCompanionWindow::showEvent(QShowEvent* event) {
    // Before the window is mapped; the manager forgets the state whenever it is hidden.
    SkipTaskbarAndPager(this);
    CSkinnedWindow::showEvent(event);
}
