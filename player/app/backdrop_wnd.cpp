/*
 * Keeps a frameless window fitted to the screen or its work area and paints it through an
 * off-screen bitmap. Move, resize and screen-change events lead back to FitToScreen, which also
 * records the screen size that DrawBackground fills and tiles over. Setters only store state and
 * request no repaint. When the window becomes active, it passes the activation on to the main
 * window.
 */
#include "player/app/backdrop_wnd.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "imaging/draw/image_convert.h"
#include "imaging/draw/image_draw.h"
#include "platform/qt/dc.h"
#include "platform/qt/system_metrics.h"

namespace kov {

CBackdropWnd::CBackdropWnd(bool wholeScreen)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_wholeScreen(wholeScreen) {
  // With these two attributes Qt does not erase the widget before paintEvent, which avoids
  // flicker.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
}

CBackdropWnd::~CBackdropWnd() = default;

void CBackdropWnd::OnInitDialog() {
  FitToScreen();
  show();
  // It never takes input.
  setEnabled(false);
}

void CBackdropWnd::FitToScreen() {
  if (isMinimized()) return;
  const Size screen = kov::ScreenSize();
  if (m_wholeScreen) {
    if (screen == m_screen) return;
    // Stored before setGeometry, whose move and resize events can re-enter this method through
    // event(); the comparison above then ends the recursion. The work-area branch compares the
    // actual geometry instead, so it also undoes a move.
    m_screen = screen;
    setGeometry(0, 0, screen.cx, screen.cy);
    return;
  }
  m_screen = screen;
  const Rect work = ScreenWorkArea();
  const QRect target(work.left, work.top, work.right - work.left, work.bottom - work.top);
  if (geometry() == target) return;
  setGeometry(target);
}

void CBackdropWnd::SetPicture(const uint8_t* pixels, int width, int height) {
  if (pixels) m_bitmap = ImageToBitmap(pixels, width, height);
  m_pictureWidth = width;
  m_pictureHeight = height;
}

void CBackdropWnd::ClearPicture() {
  // The stored size stays, but DrawBackground stops at the null bitmap before using it.
  m_bitmap.reset();
}

void CBackdropWnd::DrawBackground(Dc& dc) const {
  dc.FillSolidRect(Rect{0, 0, m_screen.cx, m_screen.cy}, m_color);
  const int w = m_pictureWidth;
  const int h = m_pictureHeight;
  // A picture without a size would divide by zero below; it draws nothing.
  if (!m_bitmap || w <= 0 || h <= 0) return;
  std::unique_ptr<Dc> memory = Dc::CreateCompatibleDC(&dc);
  const BitmapPtr previous = memory->SelectBitmap(m_bitmap);
  if (m_pictureMode == 1) {
    // Rounded up so that the last tile reaches the edge: a screen 1920 wide and a picture 500 wide
    // give 2421 / 500 = 4 columns, covering 2000. An exact fit draws a surplus column outside the
    // screen.
    const unsigned columns = static_cast<unsigned>(m_screen.cx + w + 1) / static_cast<unsigned>(w);
    const unsigned rows = static_cast<unsigned>(m_screen.cy + h + 1) / static_cast<unsigned>(h);
    for (unsigned row = 0; row < rows; ++row) {
      for (unsigned column = 0; column < columns; ++column) {
        dc.BitBlt(static_cast<int>(column) * w, static_cast<int>(row) * h, w, h, *memory, 0, 0, SRCCOPY);
      }
    }
  } else if (m_pictureMode == 2) {
    // Stretching reads the size from the bitmap itself, not from the stored picture size.
    int32_t pw = 0;
    int32_t ph = 0;
    const RgbImageHandle picture = ImageFromBitmap(m_bitmap, &pw, &ph);
    if (picture) ImageDraw(&dc, picture->Pixels(), pw, ph, 0, 0, m_screen.cx, m_screen.cy);
  } else {
    dc.BitBlt(0, 0, w, h, *memory, 0, 0, SRCCOPY);
  }
  memory->SelectBitmap(previous);
}

void CBackdropWnd::paintEvent(QPaintEvent* event) {
  const QSize size = this->size();
  BitmapPtr surface =
      Bitmap::Create(std::max(size.width(), 1), std::max(size.height(), 1), Bitmap::Format::TrueColor);
  if (!surface) return;
  {
    Dc dc(surface);
    DrawBackground(dc);
  }
  QPainter painter(this);
  // The surface matches the widget's size, so one rectangle serves as both target and source, and
  // only the exposed parts are copied.
  for (const QRect& r : event->region()) painter.drawImage(r, surface->Image(), r);
}

void CBackdropWnd::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Losing activation sends the same event type, so the handover below runs only on gaining it.
  if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
  if (m_mainWindow) {
    if (isMinimized()) {
      m_mainWindow->showNormal();
    } else {
      m_mainWindow->activateWindow();
      m_mainWindow->raise();
    }
  } else if (isMinimized()) {
    showNormal();
  }
}

bool CBackdropWnd::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::ScreenChangeInternal:
    case QEvent::Move:
    case QEvent::Resize:
      FitToScreen();
      break;
    default:
      break;
  }
  return QWidget::event(event);
}

}  // namespace kov
