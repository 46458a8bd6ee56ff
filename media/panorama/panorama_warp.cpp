/*
 * Works out in advance which source pixel each view pixel shows, then draws frames from those
 * tables. BuildPanoramaWarp stores one source column per view column and one source row per view
 * pixel, all for a pan of zero; DrawPanoramaFrame adds the pan to both, wraps columns around the
 * panorama and greys rows outside it. Panning thus needs no trigonometry.
 */
#include "media/panorama/panorama_warp.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/base/numbers.h"

namespace kov {

namespace {

double Radians(double degrees) {
  return degrees * (1.0 / 180.0) * kPanoramaPi;
}

int16_t Saturate16(int64_t value) {
  return static_cast<int16_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

}  // namespace

// Centres the view in the panorama: 500 rows seen through 180 leave 320 spare and start at row
// 160. A panorama less than two rows taller than the view starts at 0.
int PanoramaStartRow(int panoramaHeight, int viewHeight) {
  const int64_t spare = int64_t{panoramaHeight} - viewHeight;
  if (spare < 2) return 0;
  return static_cast<int>(std::clamp<int64_t>(spare / 2, 0, std::max(panoramaHeight - 1, 0)));
}

void BuildPanoramaWarp(const PanoramaGeometry& g, int fieldOfView, PanoramaWarp& warp) {
  const int w = g.viewWidth;
  const int h = g.viewHeight;
  // The tangent gives the width of the field on a plane at distance one, and the steps then divide
  // that width as angles: 90 degrees gives 2, so 260 columns run from -1 to just under 1 radian.
  const double x = 2 * std::tan(Radians(fieldOfView) * 0.5);
  warp.columnStep = x / w;
  warp.columnOrigin = warp.columnStep * w * 0.5;
  warp.rowStep = x / h;
  warp.rowOrigin = warp.rowStep * h * 0.5;
  warp.columnTable.clear();
  warp.rowTable.clear();
  warp.columnTable.reserve(static_cast<size_t>(w));
  warp.rowTable.reserve(static_cast<size_t>(w) * static_cast<size_t>(h));

  const int c0 = PanoramaStartRow(g.panoramaHeight, h);
  // The column terms do not depend on the row: worked out once for the whole table.
  std::vector<double> columnAngle(static_cast<size_t>(w));
  for (int j = 0; j < w; ++j) columnAngle[static_cast<size_t>(j)] = j * warp.columnStep - warp.columnOrigin;
  for (int j = 0; j < w; ++j) {
    // With that span and an amplitude of 65, column 0 gives -54, which wraps to 946 in a panorama
    // 1000 wide.
    const int32_t column =
        TruncateToInt(std::sin(columnAngle[static_cast<size_t>(j)]) * g.columnAmplitude + j);
    warp.columnTable.push_back(static_cast<int16_t>(WrapPanoramaColumn(column, g.panoramaWidth)));
  }
  std::vector<double> columnCos(static_cast<size_t>(w));
  for (int j = 0; j < w; ++j)
    columnCos[static_cast<size_t>(j)] = std::cos(columnAngle[static_cast<size_t>(j)]);
  for (int i = 0; i < h; ++i) {
    const double rowSin = std::sin(i * warp.rowStep - warp.rowOrigin);
    for (int j = 0; j < w; ++j) {
      const int32_t row = TruncateToInt(rowSin * columnCos[static_cast<size_t>(j)] * g.rowAmplitude + i);
      warp.rowTable.push_back(Saturate16(int64_t{c0} + row));
    }
  }
  // This is the first row's middle column: with a start row of 160 and a row amplitude of 45 it is
  // 123, so a pan of -123 brings source row 0 to the top edge there.
  warp.verticalLimit = warp.rowTable.empty() ? 0 : warp.rowTable[static_cast<size_t>(w / 2)];
}

void DrawPanoramaFrame(const PanoramaWarp& warp, const uint8_t* source, int panoramaWidth, int panoramaHeight,
                       int panX, int panY, uint8_t* view, int viewWidth, int viewHeight) {
  const size_t w = static_cast<size_t>(viewWidth);
  if (warp.rowTable.empty() || !source || !view || warp.columnTable.size() != w ||
      warp.rowTable.size() != w * static_cast<size_t>(viewHeight))
    return;
  // A column's source depends on the pan alone, so each is wrapped once per frame.
  std::vector<size_t> columnOffset(w);
  for (size_t j = 0; j < w; ++j)
    columnOffset[j] =
        static_cast<size_t>(WrapPanoramaColumn(int64_t{warp.columnTable[j]} + panX, panoramaWidth)) * 4;
  const size_t sourceStride = static_cast<size_t>(panoramaWidth) * 4;
  const int16_t* rows = warp.rowTable.data();
  uint8_t* out = view;
  for (int i = 0; i < viewHeight; ++i) {
    for (size_t j = 0; j < w; ++j, out += 4) {
      // The fourth byte of a view pixel is left as it was, in both branches.
      const int64_t r = int64_t{*rows++} + panY;
      if (r < 0 || r >= panoramaHeight) {
        out[0] = out[1] = out[2] = kPanoramaGrey;
        continue;
      }
      const uint8_t* in = source + static_cast<size_t>(r) * sourceStride + columnOffset[j];
      out[0] = in[0];
      out[1] = in[1];
      out[2] = in[2];
    }
  }
}

}  // namespace kov
