/*
 * Holds a context's drawing state and maps logical coordinates to surface pixels. What SaveDC
 * keeps, the selected surface included, sits in one State value; the capabilities, the memory flag
 * and the device clip stay outside it. GetPixel and SetPixel convert the point, test it against
 * VisibleRegion and only then touch the surface's words, while QPainter drawing goes through
 * DcPainter, which applies the same region and offset. The constructor replaces a null surface and
 * SelectBitmap refuses one, because the other methods dereference it unchecked.
 */
#include "platform/qt/dc.h"

#include <algorithm>

#include "platform/qt/internal/dc_painter.h"
#include "platform/qt/internal/pixel_ops.h"
#include "platform/qt/system_metrics.h"

namespace kov {

Dc::Dc(BitmapPtr surface, const DeviceCaps& caps) : Dc(std::move(surface), caps, false) {}

Dc::Dc(BitmapPtr surface, const DeviceCaps& caps, bool isMemory) : m_caps(caps), m_isMemory(isMemory) {
  if (!surface) surface = Bitmap::Create(1, 1, Bitmap::Format::TrueColor);
  m_state.surface = std::move(surface);
  // Needs the surface in place already. The sizes are settled once here and do not follow a bitmap
  // selected later.
  if (m_caps.horzRes <= 0) m_caps.horzRes = m_state.surface->Width();
  if (m_caps.vertRes <= 0) m_caps.vertRes = m_state.surface->Height();
}

Dc::~Dc() = default;

std::unique_ptr<Dc> Dc::CreateScreenDC() {
  DeviceCaps caps;
  const Size screen = ScreenSize();
  caps.horzRes = screen.cx;
  caps.vertRes = screen.cy;
  return std::unique_ptr<Dc>(new Dc(Bitmap::Create(1, 1, Bitmap::Format::TrueColor), caps, false));
}

std::unique_ptr<Dc> Dc::CreateCompatibleDC(const Dc* dc) {
  DeviceCaps caps;
  if (dc) {
    caps = dc->m_caps;
  } else {
    const Size screen = ScreenSize();
    caps.horzRes = screen.cx;
    caps.vertRes = screen.cy;
  }
  return std::unique_ptr<Dc>(new Dc(Bitmap::Create(1, 1, Bitmap::Format::Monochrome), caps, true));
}

int Dc::GetDeviceCaps(int index) const {
  switch (index) {
    case TECHNOLOGY:
      return m_caps.technology;
    case HORZRES:
      return m_caps.horzRes;
    case VERTRES:
      return m_caps.vertRes;
    case BITSPIXEL:
      return 32;
    case PLANES:
      return 1;
    case RASTERCAPS:
      // The palette bit is withheld even if the supplied capabilities set it.
      return m_caps.rasterCaps & ~RC_PALETTE;
    case LOGPIXELSX:
    case LOGPIXELSY:
      return m_caps.logPixels;
    default:
      return 0;
  }
}

BitmapPtr Dc::CreateCompatibleBitmap(int width, int height) const {
  return Bitmap::Create(width, height, m_state.surface->PixelFormat());
}

BitmapPtr Dc::SelectBitmap(BitmapPtr bitmap) {
  if (!m_isMemory || !bitmap) return nullptr;
  // The caller receives the context's reference to the old bitmap. The clip is left as it was;
  // VisibleRegion measures it against the new surface from now on.
  BitmapPtr previous = std::move(m_state.surface);
  m_state.surface = std::move(bitmap);
  return previous;
}

Pen Dc::SelectPen(const Pen& pen) {
  return std::exchange(m_state.pen, pen);
}

Brush Dc::SelectBrush(const Brush& brush) {
  return std::exchange(m_state.brush, brush);
}

Font Dc::SelectFont(const Font& font) {
  return std::exchange(m_state.font, font);
}

COLORREF Dc::SetTextColor(COLORREF color) {
  // Only the three colour bytes are stored, so 0x02112233 is kept, and later handed back, as
  // 0x112233.
  return std::exchange(m_state.textColor, color & 0xFFFFFF);
}

COLORREF Dc::SetBkColor(COLORREF color) {
  return std::exchange(m_state.bkColor, color & 0xFFFFFF);
}

int Dc::SetBkMode(int mode) {
  // An unknown mode leaves the current one in force, and 0 tells the caller so, being neither of
  // the valid values.
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return std::exchange(m_state.bkMode, mode);
}

unsigned Dc::SetTextAlign(unsigned align) {
  return std::exchange(m_state.textAlign, align);
}

int Dc::SetPolyFillMode(int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  return std::exchange(m_state.polyFillMode, mode);
}

int Dc::SetMapMode(int mode) {
  // Only one logical unit per pixel exists here; asking for it succeeds.
  return mode == MM_TEXT ? MM_TEXT : 0;
}

Point Dc::SetWindowOrg(int x, int y) {
  return std::exchange(m_state.windowOrg, Point{x, y});
}

Point Dc::SetViewportOrg(int x, int y) {
  return std::exchange(m_state.viewportOrg, Point{x, y});
}

namespace {

// Device coordinates beyond this never reach a surface (sides are at most kMaxBitmapSide);
// conversions saturate there, so that far-off coordinates from a project cannot overflow.
constexpr int64_t kDeviceLimit = int64_t{1} << 29;

// The difference of two clamped values is at most 2^30, so the width or height of a converted
// rectangle still fits an int.
int ClampDevice(int64_t v) {
  return static_cast<int>(std::clamp(v, -kDeviceLimit, kDeviceLimit));
}

int ClampInt(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

Point Dc::Offset() const {
  // With viewport origin 10 and window origin 100 the offset is -90, so logical 120 lands on
  // device 30. The subtraction runs in 64 bits because two extreme origins would overflow an int.
  return Point{ClampInt(int64_t{m_state.viewportOrg.x} - m_state.windowOrg.x),
               ClampInt(int64_t{m_state.viewportOrg.y} - m_state.windowOrg.y)};
}

Point Dc::LPtoDP(Point p) const {
  const Point o = Offset();
  return Point{ClampDevice(int64_t{p.x} + o.x), ClampDevice(int64_t{p.y} + o.y)};
}

Point Dc::DPtoLP(Point p) const {
  const Point o = Offset();
  // Undoes LPtoDP, except for points that were saturated there. Logical results may use the whole
  // int range, hence the wider clamp.
  return Point{ClampInt(int64_t{p.x} - o.x), ClampInt(int64_t{p.y} - o.y)};
}

Rect Dc::LPtoDP(const Rect& r) const {
  const Point a = LPtoDP(Point{r.left, r.top});
  const Point b = LPtoDP(Point{r.right, r.bottom});
  return Rect{a.x, a.y, b.x, b.y};
}

Rect Dc::DPtoLP(const Rect& r) const {
  const Point a = DPtoLP(Point{r.left, r.top});
  const Point b = DPtoLP(Point{r.right, r.bottom});
  return Rect{a.x, a.y, b.x, b.y};
}

void Dc::SetDeviceClip(std::optional<Region> region) {
  m_deviceClip = std::move(region);
}

QRegion Dc::VisibleRegion() const {
  // Computed afresh on each call, so a new surface or clip takes effect at once. An absent clip
  // restricts nothing, whereas a clip holding an empty region hides everything.
  QRegion visible(0, 0, m_state.surface->Width(), m_state.surface->Height());
  if (m_deviceClip) visible &= m_deviceClip->ToQRegion();
  if (m_state.clip) visible &= m_state.clip->ToQRegion();
  return visible;
}

namespace {

int KindOf(const QRegion& r) {
  const int n = r.rectCount();
  return n == 0 ? NULLREGION : (n == 1 ? SIMPLEREGION : COMPLEXREGION);
}

}  // namespace

int Dc::SelectClipRgn(const Region* region) {
  if (region) {
    // Taken as device coordinates without conversion, so moving the origins afterwards does not
    // move the clip.
    m_state.clip = *region;
  } else {
    m_state.clip.reset();
  }
  return KindOf(VisibleRegion());
}

int Dc::IntersectClipRect(const Rect& r) {
  const QRegion rect = Region::FromRect(LPtoDP(NormalizeRect(r))).ToQRegion();
  // Without a clip the rectangle itself becomes the clip; it may reach past the surface, since
  // VisibleRegion trims it.
  m_state.clip = Region(m_state.clip ? m_state.clip->ToQRegion().intersected(rect) : rect);
  return KindOf(VisibleRegion());
}

int Dc::ExcludeClipRect(const Rect& r) {
  const QRegion rect = Region::FromRect(LPtoDP(NormalizeRect(r))).ToQRegion();
  // Subtracting needs a starting region, so a missing clip counts as the whole surface.
  const QRegion base = m_state.clip ? m_state.clip->ToQRegion()
                                    : QRegion(0, 0, m_state.surface->Width(), m_state.surface->Height());
  m_state.clip = Region(base.subtracted(rect));
  return KindOf(VisibleRegion());
}

int Dc::GetClipBox(Rect& box) const {
  const QRegion visible = VisibleRegion();
  // An empty region yields a zero box directly; converting it would shift the zeros by the
  // origins.
  box = visible.isEmpty() ? Rect{} : DPtoLP(FromQRect(visible.boundingRect()));
  return KindOf(visible);
}

Rect Dc::GetClipBox() const {
  Rect box;
  GetClipBox(box);
  return box;
}

bool Dc::RectVisible(const Rect& r) const {
  const Rect n = NormalizeRect(r);
  if (n.IsEmpty()) return false;
  return VisibleRegion().intersects(ToQRect(LPtoDP(n)));
}

bool Dc::PtVisible(int x, int y) const {
  const Point d = LPtoDP(Point{x, y});
  return VisibleRegion().contains(QPoint(d.x, d.y));
}

int Dc::SaveDC() {
  // The copy shares the bitmap by pointer: the selection is saved, the pixels are not.
  m_saved.push_back(m_state);
  return static_cast<int>(m_saved.size());
}

bool Dc::RestoreDC(int level) {
  const int count = static_cast<int>(m_saved.size());
  // With three saved states, -1 gives index 3 and -3 gives 1, while -4 gives 0 and is refused
  // below.
  const int index = level > 0 ? level : count + 1 + level;
  if (level == 0 || index < 1 || index > count) return false;
  // Copy first, because the resize drops this entry together with the newer ones: restoring level
  // 2 of 3 leaves one saved state.
  m_state = m_saved[static_cast<size_t>(index - 1)];
  m_saved.resize(static_cast<size_t>(index - 1));
  return true;
}

COLORREF Dc::SurfaceColor(COLORREF color) const {
  return m_state.surface->IsMonochrome() ? MonochromeColor(color) : (color & 0xFFFFFF);
}

COLORREF Dc::GetPixel(int x, int y) const {
  const Point d = LPtoDP(Point{x, y});
  // The visible region lies within the surface, so this test also keeps the direct row and column
  // access below in bounds.
  if (!VisibleRegion().contains(QPoint(d.x, d.y))) return CLR_INVALID;
  return FromPixel(reinterpret_cast<const uint32_t*>(SurfaceImage().constScanLine(d.y))[d.x]);
}

COLORREF Dc::SetPixel(int x, int y, COLORREF color) {
  const Point d = LPtoDP(Point{x, y});
  if (!VisibleRegion().contains(QPoint(d.x, d.y))) return CLR_INVALID;
  const COLORREF c = SurfaceColor(color);
  reinterpret_cast<uint32_t*>(m_state.surface->Image().scanLine(d.y))[d.x] = ToPixel(c);
  // Returns the colour actually stored, which on a monochrome surface can differ from the one
  // asked for: red comes back as black.
  return c;
}

void Dc::PaintWith(const std::function<void(QPainter&)>& fn) {
  // The painter ends with this call, so fn must not keep a reference to it.
  DcPainter painter(*this);
  fn(*painter);
}

DcPainter::DcPainter(Dc& dc) : m_dc(dc), m_painter(&dc.m_state.surface->Image()) {
  m_painter.setRenderHint(QPainter::Antialiasing, false);
  m_painter.setRenderHint(QPainter::TextAntialiasing, false);
  m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // The region is in device coordinates and QPainter reads a clip through its current transform,
  // so it has to be set before the translation.
  m_painter.setClipRegion(dc.VisibleRegion());
  const Point o = dc.Offset();
  m_painter.translate(o.x, o.y);
}

QColor DcPainter::Color(COLORREF color) const {
  // Reduces the colour to black or white on a monochrome surface, as SetPixel does.
  const COLORREF c = m_dc.SurfaceColor(color);
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

}  // namespace kov
