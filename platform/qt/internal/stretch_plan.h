// The pixel mapping of a stretched blit, worked out once: which destination pixels are
// visible and which source column and row each of them reads (nearest neighbour, pixel
// centres; differing signs of the destination and source extents mirror).
#pragma once
#include <QImage>
#include <QRect>
#include <QRegion>
#include <cstdint>
#include <vector>

namespace kov {

struct StretchPlan {
  QRect dest;                // visible bounding box of the destination, device pixels
  std::vector<int> sourceX;  // per column of dest: the source column
  std::vector<int> sourceY;  // per row of dest: the source row
  int minX = 0, maxX = -1;   // range of the source columns and rows read
  int minY = 0, maxY = -1;

  bool Empty() const { return dest.isEmpty(); }
};

// x, y, width, height: the destination in device pixels (extents may be negative);
// srcX ... srcHeight: the source rectangle (extents may be negative). visible bounds the
// destination.
StretchPlan PlanStretch(const QRegion& visible, int x, int y, int width, int height, int srcX, int srcY,
                        int srcWidth, int srcHeight);

// How source pixels become destination pixels before the raster operation.
struct SourceConversion {
  enum class Kind { Same, MonoToColor, ColorToMono } kind = Kind::Same;
  uint32_t monoWhite = 0;  // MonoToColor: what white becomes (destination background)
  uint32_t monoBlack = 0;  // MonoToColor: what black becomes (destination text colour)
  uint32_t sourceBk = 0;   // ColorToMono: the source's background colour as a pixel
};

// Runs the plan: image holds the source pixels with its (0, 0) at source position
// (originX, originY); source pixels outside it leave the destination as it is.
void RunStretch(const StretchPlan& plan, const QRegion& visible, QImage& dest, bool destMono,
                const QImage& image, int originX, int originY, const SourceConversion& conversion,
                uint32_t rop, uint32_t pattern);

}  // namespace kov
