#include "player/windows/SkinnedWindow.h"

#include "player/windows/PlayerBitmap.h"
#include "player/windows/SkinButton.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

CSkinnedWindow::CSkinnedWindow(int backgroundBitmap, QSize size, QWidget* owner,
                               Qt::WindowFlags flags)
    : QWidget(owner, flags | Qt::FramelessWindowHint), m_background(backgroundBitmap) {
    setFixedSize(size);
    // The bitmap covers the whole window; nothing needs erasing under it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CIconButton* CSkinnedWindow::AddButton(int id, QRect place, int hoverIcon, int normalIcon,
                                       const QString& name) {
    auto* button = new CSkinButton(m_background, this);
    button->setObjectName(QString::number(id));
    button->setAccessibleName(name);
    button->setToolTip(name);
    button->setGeometry(place);
    button->SetIcons(hoverIcon, normalIcon);
    button->SetDrawBorder(false);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void CSkinnedWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, PlayerBitmap(m_background, devicePixelRatioF()));
}

void CSkinnedWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // Where the window system places windows itself (Wayland) the move is the compositor's. On
    // X11 the window follows the pointer: a window manager's own move told where the window went
    // only when it ended, so the docked windows jumped then, and one begun on a press whose
    // release came before the manager's grab (assistive click tools do that) left the window
    // stuck to the pointer.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")) && windowHandle() &&
        windowHandle()->startSystemMove()) {
        return;
    }
    m_dragging = true;
    m_grab = event->globalPosition().toPoint() - pos();
    setCursor(Qt::SizeFDiagCursor);
}

void CSkinnedWindow::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging) {
        move(event->globalPosition().toPoint() - m_grab);
    }
}

void CSkinnedWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (m_dragging && event->button() == Qt::LeftButton) {
        m_dragging = false;
        unsetCursor();
    }
}
