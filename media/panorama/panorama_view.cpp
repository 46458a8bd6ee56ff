/*
 * Shows a panorama picture through precomputed warp tables and pans it while the left button is
 * held. LoadImage needs a successful Create first, because the tables and the frame buffer are
 * sized from the view's rectangle. A press outside the hot-spot band records the start point and
 * starts the timer, mouse moves turn the offset into a speed, and each tick adds that speed to the
 * pan and asks for a repaint, which draws the frame afresh from the tables. A press inside the
 * band runs a script instead. After Release, presses, moves and loads return at once.
 */
#include "media/panorama/panorama_view.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QTimerEvent>
#include <new>

#include "imaging/image_library.h"
#include "imaging/image_limits.h"
#include "platform/base/dialog_service.h"
#include "platform/base/numbers.h"
#include "platform/base/strings.h"
#include "platform/base/winpath.h"
#include "platform/qt/dc.h"
#include "resources/cursor_art.h"

namespace kov {

namespace {

constexpr std::string_view kCannotOpenImage = "Cannot open image ";
constexpr std::string_view kMemoryError = "Memory error. ";
constexpr COLORREF kBandStartColor = 0x7DF0E6;
constexpr COLORREF kBandEndColor = 0xFFF082;
constexpr int kBandBarWidth = 2;
// The order pairs with m_cursors, which the constructor fills by index and CursorFor searches by
// id, so both arrays need the same length.
constexpr int kCursorIds[] = {kPanoramaCursorStill, kPanoramaCursorUp,    kPanoramaCursorDown,
                              kPanoramaCursorLeft,  kPanoramaCursorRight, kPanoramaCursorHotSpot};

QCursor CursorFromArt(int resourceId) {
  const CursorArt* art = FindCursorArt(resourceId);
  if (!art) return QCursor(Qt::ArrowCursor);
  const CursorArtPixels pixels = CursorArtArgb(*art);
  // This QImage only borrows the pixel array, which dies with the function, so the deep copy gives
  // the image memory of its own.
  const QImage image = QImage(reinterpret_cast<const uchar*>(pixels.data()), kCursorArtSize, kCursorArtSize,
                              QImage::Format_ARGB32)
                           .copy();
  return QCursor(QPixmap::fromImage(image), art->hotX, art->hotY);
}

// The wait cursor for as long as a load runs, message boxes included.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

int PanoramaDirectionCursor(int startX, int x, int startY, int y) {
  if (x == startX && y == startY) return kPanoramaCursorStill;
  // Nine pixels of height still count as level: from (100, 100), a mouse at (90, 109) gives the
  // left cursor and one at (90, 110) the down cursor. With x equal to startX, the vertical tests
  // below decide even for one pixel.
  const bool vertical = std::abs(int64_t{startY} - y) > kPanoramaVerticalThreshold;
  if (x < startX && !vertical) return kPanoramaCursorLeft;
  if (x > startX && !vertical) return kPanoramaCursorRight;
  if (y < startY) return kPanoramaCursorUp;
  if (y > startY) return kPanoramaCursorDown;
  return kPanoramaCursorArrow;
}

CPanoramaView::CPanoramaView(IDialogService& dialogs, RunObjectScriptFn runObjectScript, CodePage codePage)
    : m_dialogs(dialogs), m_runObjectScript(std::move(runObjectScript)), m_codePage(std::move(codePage)) {
  for (size_t n = 0; n < m_cursors.size(); ++n) m_cursors[n] = CursorFromArt(kCursorIds[n]);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The hot-spot cursor follows the mouse without a button held.
  setMouseTracking(true);
  hide();
}

CPanoramaView::~CPanoramaView() = default;

QCursor CPanoramaView::CursorFor(int id) const {
  for (size_t n = 0; n < m_cursors.size(); ++n)
    if (kCursorIds[n] == id) return m_cursors[n];
  return QCursor(Qt::ArrowCursor);
}

void CPanoramaView::SetCursorId(int id) {
  setCursor(CursorFor(id));
}

// A width of zero means no hot spot. The band is given in panorama columns, not view columns, so
// it stays valid while the view pans.
void CPanoramaView::SetHotSpot(std::string_view name, int bandStart, int bandWidth) {
  m_hotSpotName = std::string(name);
  m_bandStart = bandStart;
  m_bandWidth = bandWidth;
}

bool CPanoramaView::Create(const Rect& rect, QWidget* parent) {
  const int width = rect.Width();
  const int height = rect.Height();
  // The tables and the view are sized from the rectangle, so it is held to what a picture
  // may be.
  if (m_released || !ImageSizeAllowed(width, height)) return false;
  setParent(parent);
  setObjectName(QStringLiteral("vr"));
  setGeometry(rect.left, rect.top, width, height);
  hide();
  m_viewWidth = width;
  m_viewHeight = height;
  m_created = true;
  return true;
}

void CPanoramaView::LoadImage(std::string_view path, int fieldOfView, int amplitude, int /*unused*/) {
  if (!m_created || m_released) return;
  WaitCursor wait;
  const std::string text(path);
  RgbImageHandle picture;
  int32_t width = 0;
  int32_t height = 0;
  // Only the last four characters are checked, in either case; another ending leaves the picture
  // null and so ends in the same message as a failed decode. Nothing of an earlier panorama has
  // been changed by then.
  if (ToUpperAscii(Right(path, 4)) == ".JPG")
    picture = ImageLoadJpegFile(NativePath(path, m_codePage).c_str(), &width, &height);
  if (!picture) {
    m_dialogs.ShowMessage(std::string(kCannotOpenImage) + text);
    return;
  }
  try {
    m_source.CreateFromRgb(picture->Pixels(), width, height);
    picture.reset();
    m_panoramaWidth = width;
    m_panoramaHeight = height;
    m_panX = 0;
    m_panY = 0;
    // An amplitude of zero picks a quarter of the view's width, so a view 260 wide gets 65.
    m_columnAmplitude = amplitude != 0 ? amplitude : m_viewWidth / 4;
    m_rowAmplitude = m_viewHeight / 4;
    const PanoramaGeometry geometry{m_panoramaWidth, m_panoramaHeight,  m_viewWidth,
                                    m_viewHeight,    m_columnAmplitude, m_rowAmplitude};
    BuildPanoramaWarp(geometry, fieldOfView, m_warp);
    m_view.Create(m_viewWidth, m_viewHeight);
  } catch (const std::bad_alloc&) {
    // Without both tables and the view nothing may be drawn.
    m_warp.rowTable.clear();
    m_warp.columnTable.clear();
    m_dialogs.ShowMessage(std::string(kMemoryError) + text);
    return;
  }
  show();
}

// This may run inside the script call of OnLButtonDown, so the object has to outlive that call:
// deletion is left to the event loop, and m_released tells the handler to stop when the script
// returns.
void CPanoramaView::Release() {
  m_released = true;
  m_runObjectScript = nullptr;
  m_dragging = false;
  m_timer.stop();
  hide();
  deleteLater();
}

// The band's start is turned into a view column and wrapped once when the band lies wholly left of
// the view. With a panorama 1000 wide, a band at 100 of width 50 and a pan of 900, s is -800, then
// 200, so x from 201 to 249 hits. At a pan of 120, s stays -20 and the part still visible, x up to
// 29, can be clicked.
bool CPanoramaView::InBand(int x) const {
  int64_t s = int64_t{m_bandStart} - m_panX;
  if (s < -int64_t{m_bandWidth}) s += m_panoramaWidth;
  return s < x && x < s + m_bandWidth;
}

void CPanoramaView::OnLButtonDown(int x, int y) {
  if (m_released) return;
  m_dragStartX = x;
  m_dragStartY = y;
  m_dragSpeedX = 0;
  m_dragSpeedY = 0;
  m_dragging = true;
  if (HasBand() && InBand(x) && m_runObjectScript) {
    // The script may switch pages, and the document then lets go of this view; the call
    // works on copies, so nothing of the view is read while it runs or after.
    const RunObjectScriptFn run = m_runObjectScript;
    const std::string name = m_hotSpotName;
    QPointer<CPanoramaView> self(this);
    run(name);
    // The pointer is null if the view was deleted during the script; the flag covers a release
    // whose deletion is still pending. This path does not start the timer, so the click does not
    // pan.
    if (!self || m_released) return;
    m_dragging = false;
    return;
  }
  m_timer.start(kPanoramaTickMs, this);
  SetCursorId(kPanoramaCursorStill);
}

void CPanoramaView::OnMouseMove(int x, int y) {
  if (m_released) return;
  if (m_dragging) {
    // The offset is a speed per tick, not a distance: with a press at (100, 100) and the mouse
    // held at (130, 90), a tick adds 30 to the horizontal pan and 10 to the vertical one. The
    // vertical sign is flipped, so a mouse above the press point gives a positive speed.
    m_dragSpeedX = x - m_dragStartX;
    m_dragSpeedY = m_dragStartY - y;
    SetCursorId(PanoramaDirectionCursor(m_dragStartX, x, m_dragStartY, y));
    return;
  }
  if (HasBand()) SetCursorId(InBand(x) ? kPanoramaCursorHotSpot : kPanoramaCursorArrow);
}

void CPanoramaView::OnLButtonUp() {
  m_dragging = false;
  m_timer.stop();
  // A window's own cursor comes back once the mouse is free; a direction cursor would
  // otherwise stay until the next drag.
  unsetCursor();
}

void CPanoramaView::OnTimer() {
  m_panX += m_dragSpeedX;
  m_panY += m_dragSpeedY;
  if (m_dragSpeedX == 0 && m_dragSpeedY == 0) return;
  // Leaving either end snaps to the opposite edge and drops the excess: with a width of 1000, 990
  // plus 30 becomes 0, not 20, and 10 minus 30 becomes 999.
  if (m_panX >= m_panoramaWidth) m_panX = 0;
  if (m_panX < 0) m_panX = m_panoramaWidth - 1;
  // The limit is negative for a panorama about as tall as the view; its size is the range.
  const int limit = m_warp.verticalLimit < 0 ? -m_warp.verticalLimit : m_warp.verticalLimit;
  m_panY = std::clamp(m_panY, -limit, limit);
  update();
}

void CPanoramaView::DrawBand(Dc& dc) const {
  if (HasBand()) {
    // The start is worked out as in InBand, so the bars frame the columns that react to a click:
    // with s at 200 and a width of 50 they begin at 200 and 248.
    int64_t s = int64_t{m_bandStart} - m_panX;
    if (s < -int64_t{m_bandWidth}) s += m_panoramaWidth;
    const int64_t end = s + m_bandWidth;
    // Parameters are any integers; bars far outside the view are kept just outside it.
    auto column = [this](int64_t c) { return static_cast<int>(std::clamp<int64_t>(c, -4, m_viewWidth + 4)); };
    dc.FillSolidRect(Rect{column(s), 0, column(s + kBandBarWidth), m_viewHeight}, kBandStartColor);
    dc.FillSolidRect(Rect{column(end - kBandBarWidth), 0, column(end), m_viewHeight}, kBandEndColor);
  }
  dc.SetTextColor(0x000000);
  dc.TextOut(0, 0, "<- " + FormatInt(m_panX));
}

void CPanoramaView::paintEvent(QPaintEvent* event) {
  // LoadImage empties the row table when memory runs out, so this test covers that failure as well
  // as a view with no picture yet.
  if (m_warp.rowTable.empty() || m_view.IsEmpty()) return;
  DrawPanoramaFrame(m_warp, m_source.GetBits(), m_panoramaWidth, m_panoramaHeight, m_panX, m_panY,
                    m_view.GetBits(), m_viewWidth, m_viewHeight);
  // The surface is kept between paints and made again only when the widget's size differs from it.
  if (!m_surface || m_surface->Width() != width() || m_surface->Height() != height())
    m_surface = Bitmap::Create(std::max(width(), 1), std::max(height(), 1), Bitmap::Format::TrueColor);
  if (!m_surface) return;
  {
    // The scope ends this Dc before the painter below reads the surface.
    Dc dc(m_surface);
    m_view.Draw(&dc, 0, 0);
    // This name turns on the band's bars and the pan readout; the hit test in InBand does not
    // depend on it.
    if (m_hotSpotName == "~~") DrawBand(dc);
  }
  QPainter painter(this);
  // The whole frame was composed above, but only the exposed rectangles are copied to the screen.
  for (const QRect& r : event->region()) painter.drawImage(r, m_surface->Image(), r);
}

void CPanoramaView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  const QPoint p = event->position().toPoint();
  OnLButtonDown(p.x(), p.y());
}

void CPanoramaView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  OnMouseMove(p.x(), p.y());
}

void CPanoramaView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  OnLButtonUp();
}

void CPanoramaView::timerEvent(QTimerEvent* event) {
  if (event->timerId() == m_timer.timerId()) return OnTimer();
  QWidget::timerEvent(event);
}

}  // namespace kov
