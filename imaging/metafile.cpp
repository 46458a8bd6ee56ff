/*
 * Loads a metafile's header and bits from an archive and works out where its picture lies in a
 * rectangle. PlacedRect derives the picture's size from its box and units per inch, then
 * PlaceInRect aligns or fits it by mode, computing in 64-bit and clamping only the final edges.
 */
#include "imaging/metafile.h"

#include <algorithm>

#include "imaging/emf_header.h"
#include "platform/base/archive_reader.h"

namespace kov {

namespace {

int Clamp32(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

void CMMetaFile::Serialize(ArchiveReader& ar) {
  const std::span<const uint8_t> header = ar.ReadSpan(m_header.size());
  std::copy(header.begin(), header.end(), m_header.begin());
  // Cleared first, so a zero count or rejected bytes leave no old picture behind.
  m_bits.clear();
  const uint32_t count = ar.ReadU32();
  if (count == 0) return;
  std::vector<uint8_t> bits = ar.ReadBytes(count);
  // Bytes the platform would not take as a metafile make no picture.
  if (ReadEmfHeader(bits, nullptr)) m_bits = std::move(bits);
}

Rect CMMetaFile::PlacedRect(const Rect& rect, int mode) const {
  Rect placed = rect;
  // Zero units would divide by zero; the rectangle then comes back unchanged.
  if (UnitsPerInch() != 0) {
    const int64_t cx = (int64_t{BoxRight()} - BoxLeft()) * 254 / UnitsPerInch();
    const int64_t cy = (int64_t{BoxBottom()} - BoxTop()) * 254 / UnitsPerInch();
    PlaceInRect(placed, Size{Clamp32(cx), Clamp32(cy)}, mode);
  }
  return placed;
}

void CMMetaFile::PlaceInRect(Rect& rect, Size picture, int mode) {
  const int64_t l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  const int64_t cx = picture.cx, cy = picture.cy;
  int64_t nl = l, nt = t, nr = r, nb = b;
  if (mode >= 1 && mode <= 9) {
    // Modes 1 to 9 form a three-by-three grid: mode 6 gives row 1, column 2, centred vertically at
    // the right edge.
    const int row = (mode - 1) / 3, column = (mode - 1) % 3;
    if (row == 0) {
      nb = t + cy;
    } else if (row == 1) {
      nt = (b - cy + t) / 2;
      nb = nt + cy;
    } else {
      nt = b - cy;
    }
    if (column == 0) {
      nr = l + cx;
    } else if (column == 1) {
      nl = (r - cx + l) / 2;
      nr = nl + cx;
    } else {
      nl = r - cx;
    }
    // An oversized picture is cut to the rectangle: height 140 centred in 0 to 100 gives -20 to
    // 120, then 0 to 100.
    nl = std::max(nl, l);
    nr = std::min(nr, r);
    nt = std::max(nt, t);
    nb = std::min(nb, b);
  } else if (mode == 11) {
    // A picture without width or height has no aspect ratio to keep.
    if (cx <= 0 || cy <= 0) return;
    // Compares aspect ratios without dividing. A 200 × 100 picture in a 100 × 100 rectangle takes
    // the full width, with height 50 from 25 to 75.
    if (cx * (b - t) < cy * (r - l)) {
      const int64_t w = cx * (b - t) / cy;
      nl = (l - w + r) / 2;
      nr = nl + w;
    } else {
      const int64_t h = cy * (r - l) / cx;
      nt = (t - h + b) / 2;
      nb = nt + h;
    }
  } else {
    return;
  }
  rect = Rect{Clamp32(nl), Clamp32(nt), Clamp32(nr), Clamp32(nb)};
}

}  // namespace kov
