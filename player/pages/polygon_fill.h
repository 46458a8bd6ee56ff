// A polygon filled as the screen fills one with a one-pixel pen of the brush's colour:
// the inside by the alternate (odd-even) rule at pixel centres, plus the outline.
// Qt-free, so that the picture transforms can cut masks while a project is read.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/base/rect.h"

namespace kov {

// width × height bytes, rows top first: 1 where the polygon covers the pixel, else 0.
// The polygon is closed; fewer than one point covers nothing.
std::vector<uint8_t> FillPolygonMask(int width, int height, const std::vector<Point>& polygon);

}  // namespace kov
