#pragma once
// A hover button on a skinned window: what shows round its icon is the window's own bitmap, so
// rounded icons sit on the skin with no face colour at their corners.

#include "widgets/IconButton.h"

class CSkinButton : public CIconButton {
public:
    CSkinButton(int backgroundBitmap, QWidget* parent);

protected:
    void OnDrawBackground(QPainter& painter, const QRect& rect) override;

private:
    int m_background;
};
