#pragma once
// The text boxes of the skin's bitmaps are drawn for the fonts the player was made with; the fonts
// Linux resolves those names to are taller, and their lines were cut at the bottom (or, at 1.5x,
// the top). A box's font is made as large as a line of it fits the box, and the line is centred
// in it, at every scale.

class QLabel;

void FitTextToBox(QLabel* label);
