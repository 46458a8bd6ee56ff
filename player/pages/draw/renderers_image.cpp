// The picture renderers: image buttons, matrices, the still of a video, the animated GIF
// and the three ways the displayed picture of a picture object is drawn (opaque, keyed,
// blended through its mask at the opacity), with the picture object's renderer itself.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "imaging/blend_row.h"
#include "imaging/draw/dib_section.h"
#include "imaging/gif_animation.h"
#include "imaging/image_library.h"
#include "platform/qt/dc.h"
#include "platform/qt/system_metrics.h"
#include "player/pages/draw/drawn_object.h"
#include "player/pages/draw/picture_blit.h"
#include "player/pages/draw/windowed_host.h"
#include "player/pages/page_object.h"

namespace kov {

namespace {

// A state or cell picture opaque, or keyed by its own flag word and key colour.
void DrawStatePicture(Dc& dc, const CPageObject& o, PictureField n, int x, int y) {
  const PictureBuffer& picture = o.Picture(n);
  if (!picture.HasPixels()) return;
  BlitPicture(
      dc, picture, x, y,
      o.FlagWord(KeyedFlagOf(n)) != 0 ? std::optional<COLORREF>(o.Color(KeyColorOf(n))) : std::nullopt);
}

// Draws the displayed picture, clipped to the drawn rectangle, at the view origin.
void BlitDisplayed(Dc& dc, const CPageObject& o, std::optional<COLORREF> key) {
  const PictureBuffer* picture = DisplayedPicture(o);
  if (!picture) return;
  const Rect r = DrawnRect(o);
  if (!o.IsVisibleIn(dc, r.left, r.top, r.Width(), r.Height())) return;
  SavedDc saved(dc);
  dc.IntersectClipRect(r);
  BlitPicture(dc, *picture, WrapAdd(r.left, o.m_imageView.origin.x), WrapAdd(r.top, o.m_imageView.origin.y),
              key);
}

// The displayed picture blended at the opacity, keyed, or opaque.
void DrawShownPicture(CPageObject& o, Dc& dc) {
  if (o.Word(ImageFields::kBlending) != 0)
    o.DrawImageBlended(dc);
  else if (o.FlagWord(ImageFields::kKeyed) != 0)
    o.BlitImageTransparent(dc);
  else
    o.BlitImage(dc);
}

// The blend of DrawImageBlended done straight on the surface, where the visible part is
// one rectangle of a true-colour surface: each covered pixel is read, weighed and written
// once by the blend kernel that BlendWithMask (with a mask) and ImageBlend and
// ImageBlendKeyed (without) use, so the pixels are the same. False where it does not apply.
bool BlendOntoSurface(Dc& dc, const PictureBuffer& picture, int x, int y, const PictureBuffer* mask,
                      double opacity, bool key, COLORREF keyColor) {
  if (dc.CurrentBitmap()->IsMonochrome()) return false;
  const COLORREF* keyed = key ? &keyColor : nullptr;
  const BlendRow blend = mask ? BlendRow::Masked(opacity, keyed) : BlendRow::Uniform(opacity, keyed);
  const int64_t mw = mask ? mask->width : 1, mh = mask ? mask->height : 1;
  return dc.ForVisibleRows(
      x, y, static_cast<int>(picture.width), static_cast<int>(picture.height),
      [&](const Dc::SurfaceRow& row) {
        const uint8_t* src = picture.pixels.data() + (int64_t{row.row} * picture.width + row.column) * 3;
        // The mask is tiled from the picture's corner, which is where the read-back
        // background starts.
        if (mask)
          blend.Blend(row.pixels, src, row.count, mask->pixels.data() + (row.row % mh) * mw * 3, mw,
                      row.column % mw);
        else
          blend.Blend(row.pixels, src, row.count);
      });
}

}  // namespace

void CPageObject::BlitImage(Dc& dc) {
  BlitDisplayed(dc, *this, std::nullopt);
}

void CPageObject::BlitImageTransparent(Dc& dc) {
  BlitDisplayed(dc, *this, Color(ImageFields::kKeyColor));
}

bool CPageObject::BlendWithMask(uint8_t* background, int bw, int bh, const uint8_t* picture, int pw, int ph,
                                const uint8_t* mask, int mw, int mh, int x, int y, double opacity,
                                COLORREF key, bool keySwitch) {
  if (!background || !picture || background == picture) return false;
  // Without a mask to tile there is nothing to weigh by: the picture is put as it is.
  const bool unmasked = !mask || mw <= 0 || mh <= 0;
  const BlendRow blend = BlendRow::Masked(opacity, keySwitch ? &key : nullptr);
  const int64_t left = std::min<int64_t>(std::max<int64_t>(x, 0), bw);
  const int64_t top = std::min<int64_t>(std::max<int64_t>(y, 0), bh);
  const int64_t right = std::min<int64_t>(int64_t{x} + pw, bw);
  const int64_t bottom = std::min<int64_t>(int64_t{y} + ph, bh);
  for (int64_t l = top; l < bottom; ++l) {
    uint8_t* dst = background + (l * bw + left) * 3;
    const uint8_t* src = picture + ((l - y) * pw + (left - x)) * 3;
    // The mask is tiled by background coordinates.
    if (unmasked)
      blend.Blend(dst, src, right - left);
    else
      blend.Blend(dst, src, right - left, mask + (l % mh) * int64_t{mw} * 3, mw, left % mw);
  }
  return true;
}

void CPageObject::DrawImageBlended(Dc& dc) {
  const PictureBuffer* picture = DisplayedPicture(*this);
  if (!picture) return;
  const Rect r = DrawnRect(*this);
  if (!IsVisibleIn(dc, r.left, r.top, r.Width(), r.Height())) return;
  SavedDc saved(dc);
  dc.IntersectClipRect(r);
  const int x = WrapAdd(r.left, m_imageView.origin.x);
  const int y = WrapAdd(r.top, m_imageView.origin.y);
  const PictureBuffer& mask = Picture(ImageFields::kMask);
  const bool keyed = FlagWord(ImageFields::kKeyed) != 0;
  const COLORREF key = Color(ImageFields::kKeyColor);
  // A project or a fade may leave any double here; the blend takes [0, 1] (NaN: opaque).
  const double opacity = std::isnan(m_opacity) ? 1.0 : std::clamp(m_opacity, 0.0, 1.0);
  if (BlendOntoSurface(dc, *picture, x, y, mask.HasPixels() ? &mask : nullptr, opacity, keyed, key)) return;
  // Any other clip: the background read back, blended and drawn again.
  const int w = static_cast<int>(picture->width);
  const int h = static_cast<int>(picture->height);
  std::vector<uint8_t> background = ReadRgb(dc, x, y, w, h);
  if (mask.HasPixels()) {
    BlendWithMask(background.data(), w, h, picture->pixels.data(), w, h, mask.pixels.data(),
                  static_cast<int>(mask.width), static_cast<int>(mask.height), 0, 0, opacity, key, keyed);
  } else if (keyed) {
    ImageBlendKeyed(background.data(), w, h, picture->pixels.data(), w, h, 0, 0, opacity, key);
  } else {
    ImageBlend(background.data(), w, h, picture->pixels.data(), w, h, 0, 0, opacity);
  }
  BlitRgb(dc, background.data(), w, h, x, y);
}

void CPageObject::DrawImage(Dc& dc) {
  EnsureImageLayout();
  if (m_imageView.wholeRectHit != 0) dc.FillSolidRect(ImageFillRect(*this), m_imageView.backgroundColor);
  DrawShownPicture(*this, dc);
}

void CPageObject::DrawVideo(Dc& dc) {
  if (!Picture(ImageFields::kSourcePicture).HasPixels()) return;
  if (m_videoWindow) {
    // While the window shows a video, the still stays under it unseen.
    if (const auto* video = dynamic_cast<const IVideoWindowView*>(m_videoWindow.get())) {
      const int state = video->State();
      if (!(state == 4 || (video->HasGraph() && (state == 5 || state == 6)))) return;
    }
  }
  DrawShownPicture(*this, dc);
}

void CPageObject::DrawImageButton(Dc& dc) {
  const Rect r = DrawnRect(*this);
  const int x = r.left;
  const int y = r.top;
  const PictureBuffer& first = Picture(ImageButtonFields::kNormalPicture);
  const int state = m_mouseState;
  if (Param(ImageButtonFields::kAlphaSheet) != 0) {
    if (!first.HasPixels()) return;
    if (!IsVisibleIn(dc, x, y, static_cast<int>(first.width), static_cast<int>(first.height))) return;
    try {
      CDIBSection().DrawMaskedSprite(&dc, x, y, first.pixels.data(), static_cast<int32_t>(first.width),
                                     static_cast<int32_t>(first.height), state);
    } catch (const std::bad_alloc&) {
      // No memory for the background under the sprite: the button is not drawn.
    }
    return;
  }
  if (Param(ImageButtonFields::kPushButtonFrame) != 0) {
    const int e = GetSystemMetrics(SM_CXEDGE);
    const int g = GetSystemMetrics(SM_CYEDGE);
    const Rect frame{x, y, WrapAdd(x, static_cast<int>(first.width) + 2 * e),
                     WrapAdd(y, static_cast<int>(first.height) + 2 * g)};
    Point at{x + e, y + g};
    dc.DrawFrameControl(frame, DFC_BUTTON, state == 2 ? DFCS_BUTTONPUSH | DFCS_PUSHED : DFCS_BUTTONPUSH);
    if (state == 1 || state == 2) {
      Rect outline = frame;
      InflateRect(outline, 1, 1);
      dc.FrameRect(outline, kBlackBrush);
    }
    if (state == 2) at = {at.x + 1, at.y + 1};
    BlitPicture(dc, first, at.x, at.y);
    if (state == 1 || state == 2) {
      Rect focus = frame;
      InflateRect(focus, -3, -3);
      dc.DrawFocusRect(focus);
    }
    return;
  }
  switch (state) {
    case 0:
      DrawStatePicture(dc, *this, ImageButtonFields::kNormalPicture, x, y);
      break;
    case 1:
      DrawStatePicture(dc, *this, ImageButtonFields::kMouseOverPicture, WrapAdd(x, m_picture2Offset.x),
                       WrapAdd(y, m_picture2Offset.y));
      break;
    case 2:
      DrawStatePicture(dc, *this, ImageButtonFields::kPressedPicture, WrapAdd(x, m_picture3Offset.x),
                       WrapAdd(y, m_picture3Offset.y));
      break;
    default:
      break;
  }
}

void CPageObject::DrawMatrix(Dc& dc) {
  if (m_matrixCells.empty()) AllocMatrix(Param(MatrixFields::kColumns), Param(MatrixFields::kRows));
  const int64_t columns = m_matrixColumns;
  const int64_t rows = m_matrixRows;
  if (columns <= 0 || rows <= 0 || m_matrixCells.size() != static_cast<size_t>(columns * rows)) return;
  const Rect r = DrawnRect(*this);
  const int64_t cw = Picture(MatrixFields::kCellSizePicture).width;
  const int64_t ch = Picture(MatrixFields::kCellSizePicture).height;
  auto drawCell = [&](uint8_t value, int64_t x, int64_t y) {
    if (value < 1 || value > 3) return;
    const PictureField cell = MatrixFields::CellPicture(value);
    const PictureBuffer& picture = Picture(cell);
    if (!picture.HasPixels()) return;
    if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) return;
    if (!IsVisibleIn(dc, static_cast<int>(x), static_cast<int>(y), static_cast<int>(picture.width),
                     static_cast<int>(picture.height)))
      return;
    DrawStatePicture(dc, *this, cell, static_cast<int>(x), static_cast<int>(y));
  };

  if (cw == 0 || ch == 0) {
    // Without picture 1 every cell lies at the top-left corner; drawing the same picture
    // there again changes nothing, so each value is drawn once, in the order of its last
    // cell.
    std::array<int64_t, 4> last{-1, -1, -1, -1};
    for (size_t i = 0; i < m_matrixCells.size(); ++i)
      if (m_matrixCells[i] >= 1 && m_matrixCells[i] <= 3) last[m_matrixCells[i]] = static_cast<int64_t>(i);
    std::array<uint8_t, 3> order{1, 2, 3};
    std::sort(order.begin(), order.end(), [&](uint8_t a, uint8_t b) { return last[a] < last[b]; });
    for (uint8_t value : order)
      if (last[value] >= 0) drawCell(value, r.left, r.top);
    return;
  }

  // Only the cells whose pictures can reach the clip box.
  const Rect box = dc.GetClipBox();
  int64_t reachX = cw, reachY = ch;
  for (int value = 2; value <= 3; ++value) {
    reachX = std::max<int64_t>(reachX, Picture(MatrixFields::CellPicture(value)).width);
    reachY = std::max<int64_t>(reachY, Picture(MatrixFields::CellPicture(value)).height);
  }
  auto firstIndex = [](int64_t from, int64_t origin, int64_t step) {
    return std::max<int64_t>(0, (from - origin) / step - 1);
  };
  const int64_t j0 = firstIndex(int64_t{box.left} - reachX, r.left, cw);
  const int64_t j1 = std::min<int64_t>(columns, (int64_t{box.right} - r.left) / cw + 2);
  const int64_t i0 = firstIndex(int64_t{box.top} - reachY, r.top, ch);
  const int64_t i1 = std::min<int64_t>(rows, (int64_t{box.bottom} - r.top) / ch + 2);
  for (int64_t i = i0; i < i1; ++i)
    for (int64_t j = j0; j < j1; ++j)
      drawCell(m_matrixCells[static_cast<size_t>(i * columns + j)], r.left + j * cw, r.top + i * ch);
}

void CPageObject::DrawGifFrame(Dc& dc) {
  const int32_t frameCount = Param(AnimatedGifFields::kFrameCount);
  if (!m_gifAnimation || frameCount <= 0) return;
  int32_t& current = Param(AnimatedGifFields::kCurrentFrame);
  if (current >= frameCount) current = 0;
  const int frames = m_gifAnimation->GetFrameCount();
  if (frames <= 0) return;
  // The frame count is the project's; the decoder may hold fewer frames.
  const int frame = std::clamp(current, 0, frames - 1);
  m_gifAnimation->SetUseOwnTransparency(Param(AnimatedGifFields::kUseOwnTransparency));
  const Rect r = DrawnRect(*this);
  m_gifAnimation->DrawFrame(dc, r.left, r.top, frame, FlagWord(AnimatedGifFields::kKeyed),
                            Color(AnimatedGifFields::kKeyColor));
}

}  // namespace kov
