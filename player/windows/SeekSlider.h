#pragma once
// The main window's play position slider: track 140 (327 x 9), thumb 139 (14 x 18).

#include "player/windows/BitmapSlider.h"

class CSeekSlider : public CBitmapSlider {
public:
    CSeekSlider() : CBitmapSlider(140, 139) {}
};
