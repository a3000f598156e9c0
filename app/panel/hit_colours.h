#pragma once

// How a hit is drawn in the result list, by the hit rows' 語 cell and by the
// columns of a similar passage that differ from the text looked for: red on
// light grey.

#include <QColor>

inline constexpr QRgb kHitTextColour = 0xFF0000;
inline constexpr QRgb kHitBackgroundColour = 0xD9D9D9;
