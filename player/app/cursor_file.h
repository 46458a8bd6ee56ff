// Cursor files (".CUR") as projects embed them: an icon directory of type 2 whose entries
// carry a hot spot in place of the icon's planes and bit count. The directory is read
// here; the image of the chosen entry (a DIB with its AND mask, or a PNG) is decoded by
// Qt's icon reader, which knows no hot spots.
#pragma once
#include <QCursor>
#include <QImage>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace kov {

struct CursorFileEntry {
  int width = 0;  // as the directory states it (0 there means 256)
  int height = 0;
  int hotX = 0;
  int hotY = 0;
  uint32_t offset = 0;  // of the image bytes in the file
  uint32_t size = 0;
};

// The entry the system would take for a 32 × 32 cursor: the one whose width is nearest
// 32, the first of equals. None when the bytes are no cursor file or the entry's image
// lies outside them.
std::optional<CursorFileEntry> ReadCursorDirectory(std::span<const uint8_t> bytes);

struct CursorImage {
  QImage image;
  int hotX = 0;
  int hotY = 0;
};

// The chosen entry's picture and hot spot (kept inside the picture); none when it does
// not decode.
std::optional<CursorImage> DecodeCursorFile(std::span<const uint8_t> bytes);
std::optional<QCursor> LoadCursorFromFile(const std::string& nativePath);

}  // namespace kov
