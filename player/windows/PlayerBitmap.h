#pragma once
// The player's bitmaps by resource number, at the pixel density of the screen they are drawn on:
// the "@2x" twin on high-density screens, each sized in logical pixels as its number promises.

#include <QPixmap>

// Null when the resource does not exist. Loaded once per number and density.
QPixmap PlayerBitmap(int number, qreal devicePixelRatio);
