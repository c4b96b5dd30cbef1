#pragma once
// The main window's master level slider: track 247 (90 x 9), thumb 141 (14 x 18). Its value,
// 0..100, is read out in per cent.

#include "player/windows/BitmapSlider.h"

class CVolumeSlider : public CBitmapSlider {
public:
    CVolumeSlider() : CBitmapSlider(247, 141) {}

    QString ValueText() const override { return QStringLiteral("%1%").arg(Pos()); }
};
