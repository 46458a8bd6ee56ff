// The player's own cursor images for the cursor resources a page or an object can name
// (18007, 18008 and 18026 to 18035), for the paragraph drag (18015) and the panorama
// view's (18004, 18020 to 18024), drawn as text: 'X' black, '.' white, anything else
// transparent. Each stands on a 32 × 32 cursor with its hot spot.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace kov {

inline constexpr int kCursorArtSize = 32;

struct CursorArt {
  int resourceId;
  int hotX;
  int hotY;
  std::span<const std::string_view> rows;  // top row first
};

// The cursor of that resource id, or null.
const CursorArt* FindCursorArt(int resourceId);

// The art as kCursorArtSize × kCursorArtSize ARGB pixels, rows top first: 'X' opaque
// black, '.' opaque white, anything else transparent.
using CursorArtPixels = std::array<uint32_t, kCursorArtSize * kCursorArtSize>;
CursorArtPixels CursorArtArgb(const CursorArt& art);
std::span<const CursorArt> AllCursorArt();

}  // namespace kov
