/*
 * Turns the bytes of a cursor file into a Qt cursor. The directory reader picks one entry, the
 * decoder wraps that entry's image in a one-entry icon built in memory for Qt to read, and the
 * loader supplies the bytes from disk. The hot spot travels beside the image, since the icon has
 * no place for it. A failure at any step gives an empty result.
 */
#include "player/app/cursor_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QPixmap>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/base/regular_file.h"

namespace kov {

namespace {

constexpr size_t kDirectoryHeader = 6;
constexpr size_t kEntrySize = 16;
constexpr int kCursorSize = 32;
// Larger files are no cursors.
constexpr qint64 kMaxCursorFileBytes = 4 << 20;

// Little-endian, with no bounds check: the caller must know that both bytes exist.
uint16_t U16(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

// Each byte is widened before its shift, so that a high top byte does not run into the sign bit of
// an int.
uint32_t U32(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
         (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}

}  // namespace

std::optional<CursorFileEntry> ReadCursorDirectory(std::span<const uint8_t> bytes) {
  if (bytes.size() < kDirectoryHeader) return std::nullopt;
  if (U16(bytes, 0) != 0 || U16(bytes, 2) != 2) return std::nullopt;
  const size_t count = U16(bytes, 4);
  // Dividing what follows the header avoids multiplying the file's own count. 38 bytes leave 32,
  // room for two entries, so a count of 3 is refused.
  if (count == 0 || (bytes.size() - kDirectoryHeader) / kEntrySize < count) return std::nullopt;

  std::optional<CursorFileEntry> best;
  for (size_t i = 0; i < count; ++i) {
    const size_t at = kDirectoryHeader + i * kEntrySize;
    CursorFileEntry e;
    e.width = bytes[at] ? bytes[at] : 256;
    e.height = bytes[at + 1] ? bytes[at + 1] : 256;
    e.hotX = U16(bytes, at + 4);
    e.hotY = U16(bytes, at + 6);
    e.size = U32(bytes, at + 8);
    e.offset = U32(bytes, at + 12);
    // Written as a subtraction because offset plus size could wrap round in 32 bits. A bad entry
    // is skipped and the others still compete.
    if (e.offset > bytes.size() || e.size > bytes.size() - e.offset || e.size == 0) continue;
    // The strict comparison keeps the earlier of equals: of widths 16 and 48, both 16 away, the
    // first in the file wins.
    if (!best || std::abs(e.width - kCursorSize) < std::abs(best->width - kCursorSize)) best = e;
  }
  return best;
}

std::optional<CursorImage> DecodeCursorFile(std::span<const uint8_t> bytes) {
  const std::optional<CursorFileEntry> entry = ReadCursorDirectory(bytes);
  if (!entry) return std::nullopt;
  const std::span<const uint8_t> image = bytes.subspan(entry->offset, entry->size);

  // The same picture as a one-entry icon file, which Qt's icon reader decodes.
  uint16_t bitCount = 32;
  // 40 is the length of a BITMAPINFOHEADER, which holds its bit count at byte 14. The cursor's
  // directory cannot supply it, as the hot spot sits there; any other image, such as a PNG, keeps
  // 32.
  if (image.size() >= 16 && U32(image, 0) == 40) bitCount = U16(image, 14);
  std::vector<uint8_t> icon;
  PutU16(icon, 0);
  PutU16(icon, 1);
  PutU16(icon, 1);
  // A width of 256 becomes 0 again, which is how the directory writes it.
  icon.push_back(static_cast<uint8_t>(entry->width & 0xFF));
  icon.push_back(static_cast<uint8_t>(entry->height & 0xFF));
  icon.push_back(0);
  icon.push_back(0);
  PutU16(icon, 1);
  PutU16(icon, bitCount);
  PutU32(icon, entry->size);
  // The image follows the directory directly, at byte 6 + 16 = 22.
  PutU32(icon, static_cast<uint32_t>(kDirectoryHeader + kEntrySize));
  icon.insert(icon.end(), image.begin(), image.end());

  CursorImage result;
  result.image = QImage::fromData(icon.data(), static_cast<int>(icon.size()), "ICO");
  if (result.image.isNull()) return std::nullopt;
  // The null test above guarantees a width and height of at least 1, so the bounds are in order.
  // In a 32-pixel image a hot spot of 40 becomes 31.
  result.hotX = std::clamp(entry->hotX, 0, result.image.width() - 1);
  result.hotY = std::clamp(entry->hotY, 0, result.image.height() - 1);
  return result;
}

std::optional<QCursor> LoadCursorFromFile(const std::string& nativePath) {
  // Never a named pipe or a device: the player would wait on it.
  const int fd = OpenRegularFile(nativePath.c_str(), O_RDONLY);
  if (fd < 0) return std::nullopt;
  QFile file;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    // Only a successful open hands the descriptor over to the QFile; here it is still ours to
    // close.
    close(fd);
    return std::nullopt;
  }
  if (file.size() > kMaxCursorFileBytes) return std::nullopt;
  const QByteArray data = file.readAll();
  const auto* p = reinterpret_cast<const uint8_t*>(data.constData());
  const std::optional<CursorImage> cursor = DecodeCursorFile({p, static_cast<size_t>(data.size())});
  if (!cursor) return std::nullopt;
  return QCursor(QPixmap::fromImage(cursor->image), cursor->hotX, cursor->hotY);
}

}  // namespace kov
