// The panorama's warp: two look-up tables computed once per picture (a source column for
// every view column, a source row for every view pixel), and the frame drawn through them.
// All trigonometry happens here, in BuildPanoramaWarp; a frame is table look-ups and
// 3-byte copies, so panning costs no more than a copy of the view.
#pragma once
#include <cstdint>
#include <vector>

namespace kov {

// The angle constant of the warp. It is not quite pi; the tables are defined with it, and
// a more exact value would move some entries by a pixel.
inline constexpr double kPanoramaPi = 3.14152;
inline constexpr uint8_t kPanoramaGrey = 128;

struct PanoramaWarp {
  double columnStep = 0;
  double columnOrigin = 0;
  double rowStep = 0;
  double rowOrigin = 0;
  std::vector<int16_t> columnTable;  // view width entries, each in 0 … panorama width - 1
  std::vector<int16_t> rowTable;     // view width × view height entries, row by row
  int verticalLimit = 100;           // the first row's middle entry
};

struct PanoramaGeometry {
  int panoramaWidth = 1000;   // W, 1 … 32,767
  int panoramaHeight = 1000;  // H, 1 … 32,767
  int viewWidth = 260;        // w, at least 1
  int viewHeight = 180;       // h, at least 1
  int columnAmplitude = 65;   // A
  int rowAmplitude = 45;      // B
};

// The view row the tables start from: the panorama is centred vertically unless it is
// less than 2 rows taller than the view.
int PanoramaStartRow(int panoramaHeight, int viewHeight);

// Fills `warp` for a field of view of `fieldOfView` degrees. Columns are brought into the
// panorama by a true remainder, whatever the amplitude or the view's width; row entries
// saturate at the 16-bit range (a saturated entry lies outside the picture and shows grey).
// Throws std::bad_alloc when the tables cannot be had.
void BuildPanoramaWarp(const PanoramaGeometry& geometry, int fieldOfView, PanoramaWarp& warp);

// `value` brought into 0 … width - 1 (width > 0).
inline int WrapPanoramaColumn(int64_t value, int width) {
  const int64_t r = value % width;
  return static_cast<int>(r < 0 ? r + width : r);
}

// One frame: every view pixel takes the three colour bytes of its source pixel, or grey
// when its row falls outside the panorama; the fourth byte of the view is kept. Both
// images are 4 bytes a pixel with rows in the same memory order; `source` is W × H,
// `view` w × h as the warp was built. Nothing happens when the row table is empty.
void DrawPanoramaFrame(const PanoramaWarp& warp, const uint8_t* source, int panoramaWidth, int panoramaHeight,
                       int panX, int panY, uint8_t* view, int viewWidth, int viewHeight);

}  // namespace kov
