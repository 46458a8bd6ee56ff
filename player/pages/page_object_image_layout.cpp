// How a picture object lays its picture out: fitted to the rectangle (optionally keeping
// its proportions at right angles), centred in it, or at a view origin that scrolls. The
// script commands and moves of the object come here; the transform does the pixel work.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "player/pages/image_scroll_bar_host.h"
#include "player/pages/page_object.h"

namespace kov {

namespace {

// A computed size as an int, or 0 (which every transform refuses) when it does not fit.
int SizeOrZero(double value) {
  // The range is tested before the cast because converting a double outside int's range is
  // undefined. The cast drops the fraction, so 0.9 becomes 0 as well.
  if (!std::isfinite(value) || value <= 0 || value > std::numeric_limits<int32_t>::max()) return 0;
  return static_cast<int>(value);
}

// The rotation centre set to (0, 0) while a layout runs and put back after it.
class CentreAside {
 public:
  // With the centre at (0, 0) ComputeTransformBounds works with zero fractions, so an unturned
  // picture grows or shrinks from its rectangle's top-left corner. Guards may nest: within
  // SetImageRect the one in FitRotatedImage saves and restores (0, 0), and the outer one brings
  // the real centre back.
  explicit CentreAside(ImageViewSettings& view) : m_view(view), m_saved(view.rotationCenter) {
    view.rotationCenter = {0, 0};
  }
  ~CentreAside() { m_view.rotationCenter = m_saved; }
  CentreAside(const CentreAside&) = delete;
  CentreAside& operator=(const CentreAside&) = delete;

 private:
  ImageViewSettings& m_view;
  Point m_saved;
};

}  // namespace

// The source picture wins over the polygon's base size. (0, 0) means there is nothing to scale
// from, and ComputeTransformBounds then gives no bounds.
Size CPageObject::GetOriginalImageSize() const {
  const PictureBuffer& source = Picture(ImageFields::kSourcePicture);
  if (source.HasPixels()) return {static_cast<int>(source.width), static_cast<int>(source.height)};
  if (!m_basePolygon.empty()) return m_basePolygonSize;
  return {0, 0};
}

Size CPageObject::GetDisplayedImageSize() const {
  const PictureBuffer& displayed = Picture(ImageFields::kDisplayedPicture);
  const PictureBuffer& shown = (Param(ImageFields::kShowsDisplayedPicture) == 1 && displayed.HasPixels())
                                   ? displayed
                                   : Picture(ImageFields::kSourcePicture);
  return {static_cast<int>(shown.width), static_cast<int>(shown.height)};
}

double CPageObject::GetImageAspect() const {
  const Size source = GetOriginalImageSize();
  // Without a size the aspect is 1.0, so FitRotatedImage has no zero to divide by.
  if (source.cx == 0 || source.cy == 0) return 1.0;
  return static_cast<double>(source.cx) / source.cy;
}

// The fitted flag decides first: while it is set the picture neither centres nor scrolls, whatever
// secondDisplay holds. When it is clear, secondDisplay picks centred (non-zero) or scrollable
// (zero).
bool CPageObject::IsImageCentred() const {
  return m_imageView.fitted == 0 && m_imageView.secondDisplay != 0;
}

bool CPageObject::IsImageAspectFitted() const {
  return m_imageView.fitted != 0 && m_imageView.keepAspect != 0;
}

bool CPageObject::IsImageScrollable() const {
  return m_imageView.fitted == 0 && m_imageView.secondDisplay == 0;
}

bool CPageObject::WantsImageScrollBars() const {
  return IsImageScrollable() && m_cloneFlag == 0 && m_imageView.scrollBars != 0;
}

bool CPageObject::HasImageScrollBars() const {
  return m_imageView.hScrollBar || m_imageView.vScrollBar;
}

void CPageObject::DestroyScrollBars() {
  m_imageView.hScrollBar.reset();
  m_imageView.vScrollBar.reset();
}

void CPageObject::UpdateScrollBars(IImageScrollBarHost* bars) {
  EnsureImageLayout();
  // The old bars go in any case, so a null host, a missing picture or a mode that does not scroll
  // leaves the object without bars.
  DestroyScrollBars();
  if (bars && Picture(ImageFields::kSourcePicture).HasPixels() && WantsImageScrollBars())
    bars->UpdateScrollBars(*this);
}

void CPageObject::SetImageCenter(int x, int y) {
  EnsureImageLayout();
  m_imageView.rotationCenter = {x, y};
  // The first centre also sets the starting state, angle 0 at the original size, from which
  // ComputeTransformBounds derives the old bounds. Once firstUse is set, FirstUse no longer
  // replaces a chosen centre with the middle of the picture.
  if (m_imageView.firstUse == 0) {
    m_imageView.firstUse = 1;
    m_imageView.rotationAngle = 0.0;
    m_imageView.transformedSize = GetOriginalImageSize();
  }
}

void CPageObject::CenterImage() {
  if (!Picture(ImageFields::kSourcePicture).HasPixels()) return;
  const Size shown = GetDisplayedImageSize();
  // The origin is relative to the rectangle and negative for a larger picture: in a width of 100,
  // a picture 41 wide gives 60 / 2 = 30 and one 201 wide gives -100 / 2 = -50.
  m_imageView.origin = {static_cast<int>((int64_t{m_rect.Width()} - shown.cx + 1) / 2),
                        static_cast<int>((int64_t{m_rect.Height()} - shown.cy + 1) / 2)};
}

void CPageObject::SetImageOrigin(int x, int y) {
  EnsureImageLayout();
  if (IsImageCentred() || IsImageAspectFitted()) {
    CenterImage();
    return;
  }
  Point& origin = m_imageView.origin;
  if (Picture(ImageFields::kSourcePicture).HasPixels()) {
    const Size shown = GetDisplayedImageSize();
    // The spare room is negative when the picture is larger. In a width of 100, a picture 300 wide
    // gives -200 and limits x to -200..0; one 40 wide gives 60 and limits x to 0..60.
    const int64_t spareX = int64_t{m_rect.Width()} - shown.cx;
    const int64_t spareY = int64_t{m_rect.Height()} - shown.cy;
    // A larger picture always covers the rectangle; a smaller one stays inside it.
    const auto nx =
        static_cast<int>(std::clamp<int64_t>(x, std::min<int64_t>(0, spareX), std::max<int64_t>(0, spareX)));
    const auto ny =
        static_cast<int>(std::clamp<int64_t>(y, std::min<int64_t>(0, spareY), std::max<int64_t>(0, spareY)));
    // The comparison needs the old origin, so it comes before the assignment at the end. With a
    // negative lowest position the bar runs against the origin: low = -200 and nx = -50 set it to
    // -150.
    if (nx != origin.x && m_imageView.hScrollBar) {
      const int low = m_imageView.hScrollBar->RangeMin();
      m_imageView.hScrollBar->SetPosition(low < 0 ? low - nx : nx);
    }
    if (ny != origin.y && m_imageView.vScrollBar) {
      const int low = m_imageView.vScrollBar->RangeMin();
      m_imageView.vScrollBar->SetPosition(low < 0 ? low - ny : ny);
    }
    x = nx;
    y = ny;
  }
  origin = {x, y};
}

void CPageObject::FitRotatedImage() {
  EnsureImageLayout();
  const double angle = m_imageView.rotationAngle;
  if (!IsRightAngle(angle)) return;
  CentreAside aside(m_imageView);
  // TransformImage takes the size before the turn, so for a quarter turn the rectangle's sides are
  // swapped here.
  const bool across = angle == 90.0 || angle == 270.0;
  const int64_t w = across ? m_rect.Height() : m_rect.Width();
  const int64_t h = across ? m_rect.Width() : m_rect.Height();
  const double aspect = GetImageAspect();
  int64_t width = static_cast<int64_t>(std::trunc(static_cast<double>(h) * aspect));
  int64_t height = h;
  // Full height is tried first, then full width. A 200 × 100 picture has aspect 2; at 90 degrees
  // in a rectangle 300 wide and 100 high, w = 100 and h = 300 give width 600, which is cut to 100
  // with height 50. Turned, it covers 50 × 100.
  if (width > w) {
    width = w;
    height = static_cast<int64_t>(std::trunc(static_cast<double>(w) / aspect));
  }
  TransformImage(SizeOrZero(static_cast<double>(width)), SizeOrZero(static_cast<double>(height)), angle, true,
                 false);
}

namespace {

// The part of a resize that ResizeImage and SetImageRect share.
void RunResize(CPageObject& o, int width, int height) {
  const double angle = o.m_imageView.rotationAngle;
  const bool fitted = o.m_imageView.fitted != 0;
  // The first call only moves the rectangle and the second draws the picture for the moved one, so
  // the order matters. At an oblique angle keepAspect has no effect here and the picture is
  // stretched to width × height.
  if (fitted && IsRightAngle(angle) && o.m_imageView.keepAspect != 0) {
    o.TransformImage(width, height, angle, false, true);
    o.FitRotatedImage();
  } else {
    // Outside fit mode only the rectangle follows; the picture keeps its size.
    o.TransformImage(width, height, angle, fitted, true);
  }
}

void FirstUse(CPageObject& o) {
  if (o.m_imageView.firstUse != 0) return;
  const Size source = o.GetOriginalImageSize();
  o.SetImageCenter(source.cx / 2, source.cy / 2);
}

}  // namespace

void CPageObject::ResizeImage(int width, int height, IImageScrollBarHost* bars) {
  EnsureImageLayout();
  FirstUse(*this);
  // The bars go before the origin is set again, so SetImageOrigin does not move bars whose range
  // belongs to the old size; UpdateScrollBars asks for new ones last.
  DestroyScrollBars();
  RunResize(*this, width, height);
  SetImageOrigin(m_imageView.origin.x, m_imageView.origin.y);
  UpdateScrollBars(bars);
}

void CPageObject::SetImageRect(int left, int top, int right, int bottom, IImageScrollBarHost* bars) {
  EnsureImageLayout();
  // This must come before the guard below: a centre set while the guard is alive would be
  // overwritten when it ends.
  FirstUse(*this);
  CentreAside aside(m_imageView);
  DestroyScrollBars();
  const double angle = m_imageView.rotationAngle;
  const Rect target{left, top, right, bottom};
  // At an oblique angle the picture keeps its unturned size, and right and bottom have no effect.
  // A quarter turn swaps the sides: a 300 × 100 target asks for 100 × 300, which covers 300 × 100
  // once turned.
  Size size = m_imageView.transformedSize;
  if (angle == 0.0 || angle == 180.0)
    size = {target.Width(), target.Height()};
  else if (angle == 90.0 || angle == 270.0)
    size = {target.Height(), target.Width()};
  RunResize(*this, size.cx, size.cy);
  // The size is taken from what the transform made of the rectangle, while the position is forced
  // to left and top. A refused transform thus still moves the object, at its old size.
  const int width = m_rect.Width();
  const int height = m_rect.Height();
  // The sum is made in unsigned arithmetic, where overflow wraps instead of being undefined.
  m_rect = {left, top, static_cast<int>(static_cast<unsigned>(left) + static_cast<unsigned>(width)),
            static_cast<int>(static_cast<unsigned>(top) + static_cast<unsigned>(height))};
  SetImageOrigin(m_imageView.origin.x, m_imageView.origin.y);
  UpdateScrollBars(bars);
}

void CPageObject::RotateImageBy(double degrees, IImageScrollBarHost* bars) {
  if (!std::isfinite(degrees)) return;
  RotateImageTo(m_imageView.rotationAngle + degrees, bars);
}

void CPageObject::RotateImageTo(double degrees, IImageScrollBarHost* bars) {
  EnsureImageLayout();
  if (!std::isfinite(degrees)) return;
  FirstUse(*this);
  DestroyScrollBars();
  // This is the size before any turn, so turning from 0 to 45 and on to 90 does not make the
  // picture grow from step to step.
  const Size size = m_imageView.transformedSize;
  TransformImage(size.cx, size.cy, degrees, true, true);
  SetImageOrigin(m_imageView.origin.x, m_imageView.origin.y);
  UpdateScrollBars(bars);
}

void CPageObject::RestoreImage(IImageScrollBarHost* bars) {
  EnsureImageLayout();
  FirstUse(*this);
  DestroyScrollBars();
  const Size source = GetOriginalImageSize();
  TransformImage(source.cx, source.cy, 0.0, true, true);
  // With keepZoom cleared, ApplyImageView lays the picture out at 100 percent.
  if (m_imageView.fitted == 0) m_imageView.keepZoom = 0;
  SetImageOrigin(m_imageView.origin.x, m_imageView.origin.y);
  UpdateScrollBars(bars);
}

void CPageObject::ZoomImage(int percent, const CPageObject* source, IImageScrollBarHost* bars) {
  EnsureImageLayout();
  if (percent < 1) return;
  const CPageObject& from = source ? *source : *this;
  from.EnsureImageLayout();
  const Size size = from.GetOriginalImageSize();
  const int width = SizeOrZero(std::trunc(static_cast<double>(size.cx) * percent * 0.01));
  const int height = SizeOrZero(std::trunc(static_cast<double>(size.cy) * percent * 0.01));
  // In fit mode the picture follows the rectangle, so the percentage resizes the whole object.
  if (m_imageView.fitted != 0) {
    ResizeImage(width, height, bars);
    return;
  }
  FirstUse(*this);
  CentreAside aside(m_imageView);
  // Read before the transform: when the source is this object it changes them.
  const bool sourceHasPicture = from.Picture(ImageFields::kSourcePicture).HasPixels();
  const Point sourceOrigin = from.m_imageView.origin;
  const Size sourceShown = from.GetDisplayedImageSize();
  DestroyScrollBars();
  // Only the picture changes size; the rectangle stays as a window onto it.
  TransformImage(width, height, m_imageView.rotationAngle, true, false);
  // The origin scales with the picture: -50 on a shown width of 200 becomes -100 at a width of
  // 400, a quarter of the way in both times. SetImageOrigin then applies the limits or centres.
  if (sourceHasPicture && sourceShown.cx > 0 && sourceShown.cy > 0) {
    // The picture point at the rectangle's top-left corner stays there.
    const double x = std::floor(static_cast<double>(sourceOrigin.x) * width / sourceShown.cx + 0.5);
    const double y = std::floor(static_cast<double>(sourceOrigin.y) * height / sourceShown.cy + 0.5);
    SetImageOrigin(static_cast<int>(std::clamp<double>(x, std::numeric_limits<int32_t>::min(),
                                                       std::numeric_limits<int32_t>::max())),
                   static_cast<int>(std::clamp<double>(y, std::numeric_limits<int32_t>::min(),
                                                       std::numeric_limits<int32_t>::max())));
  }
  UpdateScrollBars(bars);
}

}  // namespace kov
