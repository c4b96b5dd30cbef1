#pragma once
// The small dialog programs' dark, silver look, the same on every desktop theme.

#include <QPalette>

QPalette SuitePalette();
