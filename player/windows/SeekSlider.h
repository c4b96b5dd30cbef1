#pragma once
// The main window's play position slider: track 140 (327 x 9), thumb 139 (14 x 18). Its value is
// in tenths of a second, read out as minutes and seconds.

#include "player/windows/BitmapSlider.h"

class CSeekSlider : public CBitmapSlider {
public:
    CSeekSlider() : CBitmapSlider(140, 139) {}

    QString ValueText() const override {
        const int seconds = Pos() / 10;
        return QStringLiteral("%1:%2")
            .arg(seconds / 60, 2, 10, QLatin1Char('0'))
            .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    }
};
