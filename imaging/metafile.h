// Metafile pictures: the enhanced metafile of a metafile picture object with the
// placeable-metafile header that came with it, read from the project record and played into
// a rectangle placed by one of eleven placement modes.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/base/rect.h"

class QPainter;

namespace kov {

class ArchiveReader;
class Dc;

class CMMetaFile {
 public:
  CMMetaFile() = default;

  // Reads the record: the 24 header bytes, a 32-bit count and that many metafile bytes.
  // A count past the end of the data throws ArchiveException before anything is allocated.
  // Bytes that are not an enhanced metafile leave the object without a picture.
  void Serialize(ArchiveReader& ar);

  bool HasMetafile() const { return !m_bits.empty(); }
  const std::array<uint8_t, 24>& Header() const { return m_header; }
  const std::vector<uint8_t>& Bits() const { return m_bits; }

  // The header's bounding box and units per inch.
  int16_t BoxLeft() const { return I16(6); }
  int16_t BoxTop() const { return I16(8); }
  int16_t BoxRight() const { return I16(10); }
  int16_t BoxBottom() const { return I16(12); }
  uint16_t UnitsPerInch() const { return static_cast<uint16_t>(m_header[14] | (m_header[15] << 8)); }

  // Plays the metafile into the rectangle placed by mode; nothing without a metafile.
  // Drawing needs the Qt drawing layer (kov_imaging_draw); the record alone does not.
  void Draw(Dc& dc, const Rect& rect, int mode) const;
  // The same on a painter whose coordinates are the rectangle's.
  void Draw(QPainter& painter, const Rect& rect, int mode) const;

  // Places a picture of the given size inside rect, in place (modes 1-11; others leave it).
  static void PlaceInRect(Rect& rect, Size picture, int mode);

 private:
  // The rectangle the picture is played into: placed by mode at the header's size, or the
  // whole rectangle when the header gives no units per inch.
  Rect PlacedRect(const Rect& rect, int mode) const;
  int16_t I16(size_t off) const { return static_cast<int16_t>(m_header[off] | (m_header[off + 1] << 8)); }

  std::array<uint8_t, 24> m_header{};
  std::vector<uint8_t> m_bits;  // empty: no metafile
};

}  // namespace kov
