/*
 * Keeps a fixed set of cursor pictures as rows of characters and turns one into pixels on request.
 * A caller gets an entry by its id from FindCursorArt, or walks the table through AllCursorArt,
 * and hands it to CursorArtArgb, which builds a new pixel array on each call. Drawings and table
 * are constant data that live as long as the program, so the pointers and spans given out stay
 * valid and nothing has to be set up first.
 */
#include "resources/cursor_art.h"

#include <array>

namespace kov {

namespace {

// 18007: the pointing hand over links and buttons.
constexpr std::string_view kHand[] = {
    "     XX",          "    X..X",         "    X..X",         "    X..X",         "    X..XXX",
    "    X..X..XXX",    "    X..X..X..XX",  " XX X..X..X..X.X", "X..XX........X.X", "X...X..........X",
    " X.............X", "  X............X", "  X...........X",  "   X..........X",  "   X.........X",
    "    X........X",   "    X........X",   "    XXXXXXXXXX",
};

// 18026: an open hand, for dragging.
constexpr std::string_view kOpenHand[] = {
    "       XX",        "   XX X..XXX",      "  X..XX..X..X",     "  X..XX..X..X X",  "   X..X..X..XX.X",
    "   X..X..X..X..X", " XX X........X..X", "X..XX...........X", "X...X..........X", " X.............X",
    "  X............X", "  X...........X",   "   X..........X",   "    X........X",   "     X.......X",
    "     X.......X",   "     XXXXXXXXX",
};

// 18027: a closed hand, while dragging.
constexpr std::string_view kClosedHand[] = {
    "",
    "",
    "",
    "    XX XX XX",
    "   X..X..X..XX",
    "   X........X.X",
    "    X.........X",
    "   XX.........X",
    "  X...........X",
    "  X...........X",
    "   X..........X",
    "    X........X",
    "     X.......X",
    "     X.......X",
    "     XXXXXXXXX",
};

// 18028 and 18029: a magnifier with a plus and with a minus.
constexpr std::string_view kZoomIn[] = {
    "   XXXXX",       "  X.....X",       " X...X...X",      "X....X....X",     "X....X....X", "X..XXXXX..X",
    "X....X....X",    "X....X....X",     " X...X...X",      "  X.....XX",      "   XXXXX.XX", "        XX.XX",
    "         XX.XX", "          XX.XX", "           XX.X", "            XXX",
};
// Differs from kZoomIn only inside the lens, where the upright stroke is left out. Both have the
// middle of the lens at column 5, row 5, which their table entries use as hot spot.
constexpr std::string_view kZoomOut[] = {
    "   XXXXX",       "  X.....X",       " X.......X",      "X.........X",     "X.........X", "X..XXXXX..X",
    "X.........X",    "X.........X",     " X.......X",      "  X.....XX",      "   XXXXX.XX", "        XX.XX",
    "         XX.XX", "          XX.XX", "           XX.X", "            XXX",
};

// 18030 to 18033: arrows for the previous, the next page, up and down.
constexpr std::string_view kLeft[] = {
    "      X",         "     XX",         "    X.X",         "   X..XXXXXXXX",  "  X...........X",
    " X............X", "X.............X", " X............X", "  X...........X", "   X..XXXXXXXX",
    "    X.X",         "     XX",         "      X",
};
// The blank first column in the middle rows makes the widest row 16 characters, which puts the tip
// at column 15, the hot spot's x in the table. Taking that column away would mean changing hotX to
// 14.
constexpr std::string_view kRight[] = {
    "        X",       "        XX",       "        X.X",     " XXXXXXXX..X",   " X...........X",
    " X............X", " X.............X", " X............X", " X...........X", " XXXXXXXX..X",
    "        X.X",     "        XX",       "        X",
};
constexpr std::string_view kUp[] = {
    "      X",    "     X.X",   "    X...X",  "   X.....X", "  X.......X", " X.........X", "XXXX.....XXXX",
    "   X.....X", "   X.....X", "   X.....X", "   X.....X", "   X.....X",  "   X.....X",   "   XXXXXXX",
};
// The tip is in the last of the 14 rows, so the hot spot's y is 13, while kUp has its tip in row
// 0.
constexpr std::string_view kDown[] = {
    "   XXXXXXX",    "   X.....X",   "   X.....X",  "   X.....X", "   X.....X", "   X.....X", "   X.....X",
    "XXXX.....XXXX", " X.........X", "  X.......X", "   X.....X", "    X...X",  "     X.X",   "      X",
};

// 18034: a cross hair.
constexpr std::string_view kCross[] = {
    "       X.X", "       X.X",        "       X.X",        "       X.X",        "       X.X", "       X.X",
    "       X.X", "XXXXXXXX XXXXXXXX", "........ ........", "XXXXXXXX XXXXXXXX", "       X.X", "       X.X",
    "       X.X", "       X.X",        "       X.X",        "       X.X",        "       X.X",
};

// 18035: not available here.
constexpr std::string_view kNo[] = {
    "     XXXXXX",        "   XX......XX",      "  X..XXXXXX..X",     " X..X      XX..X",
    " X.X      X..X.X",   "X..X     X..X X..X", "X.X     X..X   X.X", "X.X    X..X    X.X",
    "X.X   X..X     X.X", "X.X  X..X      X.X", "X..XX..X      X..X", " X.X..X      X.X",
    " X..XX      X..X",   "  X..XXXXXX..X",     "   XX......XX",      "     XXXXXX",
};

// 18008: moving something in any direction.
constexpr std::string_view kMove[] = {
    "       X",      "      X.X",      "     X...X",      "    XXX.XXX",    "   X  X.X  X",
    "  XX  X.X  XX", " X.XXXX.XXXX.X", "X.............X", " X.XXXX.XXXX.X", "  XX  X.X  XX",
    "   X  X.X  X",  "    XXX.XXX",    "     X...X",      "      X.X",      "       X",
};

// 18004: the panorama held still, a ring around a dot.
constexpr std::string_view kStill[] = {
    "    XXXXX",     "  XX.....XX",   " X..XXXXX..X",  " X.X     X.X",  "X.X       X.X",
    "X.X  XXX  X.X", "X.X  X.X  X.X", "X.X  XXX  X.X", "X.X       X.X", " X.X     X.X",
    " X..XXXXX..X",  "  XX.....XX",   "    XXXXX",
};

// 18015: dragging a paragraph's text up and down.
constexpr std::string_view kDragText[] = {
    "    X",  "   X.X", "  X...X", " X.....X",  "XXXX.XXXX", "   X.X",  "   X.X", "   X.X", "   X.X",
    "   X.X", "   X.X", "   X.X",  "XXXX.XXXX", " X.....X",  "  X...X", "   X.X", "    X",
};

// Each entry is id, hot spot x, hot spot y and rows, counted from 0 at the top left of the
// drawing. Hot spots must be moved along with the art. Several drawings serve two ids, such as
// kHand for 18007 and 18024, so an edit shows under both. The size has to match the number of
// entries: a larger one would add zeroed entries that FindCursorArt(0) would find.
constexpr std::array<CursorArt, 19> kCursors = {{
    // The panorama's: still, up, down, left, right, and the hand over its hot-spot band.
    {18004, 6, 6, kStill},
    {18020, 6, 0, kUp},
    {18021, 6, 13, kDown},
    {18022, 0, 6, kLeft},
    {18023, 15, 6, kRight},
    {18024, 5, 0, kHand},
    {18007, 5, 0, kHand},
    {18008, 7, 7, kMove},
    {18026, 8, 8, kOpenHand},
    {18027, 8, 8, kClosedHand},
    {18028, 5, 5, kZoomIn},
    {18029, 5, 5, kZoomOut},
    {18030, 0, 6, kLeft},
    {18031, 15, 6, kRight},
    {18032, 6, 0, kUp},
    {18033, 6, 13, kDown},
    {18034, 8, 8, kCross},
    {18035, 8, 8, kNo},
    {18015, 4, 8, kDragText},
}};

}  // namespace

const CursorArt* FindCursorArt(int resourceId) {
  // The table isn't sorted by id, so it is searched from the front; the ids are distinct, so order
  // doesn't affect the result.
  for (const CursorArt& art : kCursors) {
    if (art.resourceId == resourceId) return &art;
  }
  return nullptr;
}

CursorArtPixels CursorArtArgb(const CursorArt& art) {
  // The braces matter: they zero the array, and zero is the transparent pixel. Cells that no row
  // reaches, and characters other than 'X' and '.', simply keep it.
  CursorArtPixels pixels{};
  // Rows may be fewer than 32 and of unequal length, even empty as at the top of kClosedHand, so
  // both loops stop at the end of the text or at the edge of the cursor, whichever comes first.
  for (int y = 0; y < static_cast<int>(art.rows.size()) && y < kCursorArtSize; ++y) {
    const std::string_view row = art.rows[static_cast<size_t>(y)];
    for (int x = 0; x < static_cast<int>(row.size()) && x < kCursorArtSize; ++x) {
      const char c = row[static_cast<size_t>(x)];
      // Row by row without padding: the 'X' at column 5 of kUp's row 1 goes to index 1 * 32 + 5 =
      // 37, and the '.' beside it to 38.
      uint32_t& pixel = pixels[static_cast<size_t>(y * kCursorArtSize + x)];
      if (c == 'X') pixel = 0xFF000000;
      if (c == '.') pixel = 0xFFFFFFFF;
    }
  }
  return pixels;
}

std::span<const CursorArt> AllCursorArt() {
  return kCursors;
}

}  // namespace kov
