// Small helpers for pixel tests on device contexts.
#pragma once
#include <algorithm>
#include <memory>
#include <string>

#include "platform/qt/dc.h"

namespace kov::test {

// A device context over a width × height true-colour surface filled with fill.
inline std::unique_ptr<Dc> MakeDc(int width, int height, COLORREF fill = 0xFFFFFF) {
  auto dc = std::make_unique<Dc>(Bitmap::Create(width, height, Bitmap::Format::TrueColor));
  dc->FillSolidRect(Rect{0, 0, width, height}, fill);
  return dc;
}

// The surface pixel at device (x, y), ignoring clip and origin.
inline COLORREF Px(const Dc& dc, int x, int y) {
  const QRgb p = dc.SurfaceImage().pixel(x, y);
  return MakeRgb(static_cast<uint8_t>(qRed(p)), static_cast<uint8_t>(qGreen(p)),
                 static_cast<uint8_t>(qBlue(p)));
}

// The rows of the surface as text: '#' where the pixel differs from background, '.' else.
inline std::string Art(const Dc& dc, COLORREF background = 0xFFFFFF) {
  std::string s;
  for (int y = 0; y < dc.SurfaceImage().height(); ++y) {
    for (int x = 0; x < dc.SurfaceImage().width(); ++x) s += Px(dc, x, y) == background ? '.' : '#';
    s += '\n';
  }
  return s;
}

// The bounding box (right and bottom exclusive) of the pixels that differ from background.
inline Rect InkBox(const Dc& dc, COLORREF background = 0xFFFFFF) {
  Rect box{1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
  bool any = false;
  for (int y = 0; y < dc.SurfaceImage().height(); ++y) {
    for (int x = 0; x < dc.SurfaceImage().width(); ++x) {
      if (Px(dc, x, y) == background) continue;
      any = true;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x + 1);
      box.bottom = std::max(box.bottom, y + 1);
    }
  }
  return any ? box : Rect{};
}

}  // namespace kov::test
