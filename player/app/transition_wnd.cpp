/*
 * Plays a page transition in a child widget laid over the main window. CPageTransition paints the
 * old page into the engine before the page change and the new page after it, then starts the
 * widget. From there a timer advances the engine and each tick repaints its output picture, until
 * the engine stops or a left click ends it. Pages travel as bottom-up 32-bit pixels between
 * drawing surfaces and engine frames. BeginTransition must come before RunTransition, because it
 * makes the window and records the type and duration that RunTransition uses.
 */
#include "player/app/transition_wnd.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <span>
#include <vector>

#include "platform/base/bitmap_info.h"
#include "platform/qt/dc.h"
#include "player/pages/page.h"
#include "script/path_macro_expander.h"

namespace kov {

namespace {

// At 32 bits a row needs no padding: a width of 3 takes 12 bytes, so a buffer is exactly width *
// height * 4 bytes. DrawFrame and ReadSurface share this layout, which keeps reading and drawing
// the same way up.
BITMAPINFO FrameInfo(int32_t width, int32_t height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // bottom-up
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// The surface of `dc` as a bottom-up 32-bit picture.
bool ReadSurface(const Dc& dc, std::span<uint8_t> bits, int32_t width, int32_t height) {
  // Succeeds only when all rows were copied. The context must have a bitmap selected, as it is
  // dereferenced unchecked.
  BITMAPINFO info = FrameInfo(width, height);
  return dc.GetDIBits(*dc.CurrentBitmap(), 0, height, bits, info, DIB_RGB_COLORS) == height;
}

}  // namespace

CTransitionWnd::CTransitionWnd(QWidget* parent, Rand15& random, ITransitionPluginLoader* loader)
    : QWidget(parent), m_engine(random, loader) {
  // Every pixel is painted from the output picture; nothing is erased first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Qt's default coarse timer may drift by about 5 percent of the interval, which would show as
  // uneven frames.
  m_timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(CTransitionEngine::kTimerId); });
}

CTransitionWnd::~CTransitionWnd() = default;

void CTransitionWnd::Create(const Rect& rect) {
  // An inverted rectangle gives an empty window instead of a negative size.
  setGeometry(rect.left, rect.top, std::max(rect.Width(), 0), std::max(rect.Height(), 0));
  hide();
}

void CTransitionWnd::CaptureOldPage(const Rect& client, const PagePainter& paint) {
  setGeometry(client.left, client.top, std::max(client.Width(), 0), std::max(client.Height(), 0));
  if (!m_engine.SetPictureSize(client.Width(), client.Height())) return;
  BitmapPtr surface = Bitmap::Create(client.Width(), client.Height(), Bitmap::Format::TrueColor);
  if (!surface) return;
  Dc dc(surface);
  if (paint) paint(dc);
  TransitionFrame& old = m_engine.OldPicture();
  // The engine is told of the capture only after a complete read, so a partial one isn't announced
  // as the old page.
  if (ReadSurface(dc, std::span(old.Bits(), old.ByteSize()), old.Width(), old.Height()))
    m_engine.OldPageCaptured();
}

void CTransitionWnd::SetNewPage(const Dc& dc) {
  const BitmapPtr& surface = dc.CurrentBitmap();
  if (!surface || m_engine.NewPicture().IsEmpty()) return;
  const int32_t width = surface->Width(), height = surface->Height();
  TransitionFrame& picture = m_engine.NewPicture();
  // With equal sizes the pixels go straight into the engine's picture. Otherwise they pass through
  // a temporary buffer, 1,920,000 bytes for an 800 by 600 page, and the engine fits them to its
  // own size.
  if (width == picture.Width() && height == picture.Height()) {
    ReadSurface(dc, std::span(picture.Bits(), picture.ByteSize()), width, height);
    return;
  }
  std::vector<uint8_t> bits(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  if (ReadSurface(dc, bits, width, height)) m_engine.SetNewPage(bits.data(), width, height);
}

void CTransitionWnd::SetPageSettings(const CPage& page, const IPathMacroExpander* pathMacros) {
  m_engine.SetMask(page.m_transitionMask.data(), page.m_transitionMask.size(), page.m_maskWidth,
                   page.m_maskHeight);
  m_engine.SetSubType(page.m_transitionSubType);
  m_engine.SetInvert(page.m_transitionInvert);
  // Without an expander the library name is used as it stands.
  std::string library =
      pathMacros ? pathMacros->ExpandPathMacros(page.m_transitionLibrary) : page.m_transitionLibrary;
  m_engine.SetLibrary(std::move(library), page.m_programFolder);
}

void CTransitionWnd::Start(int duration, int type) {
  // If the engine declines, the window stays hidden and the timer is left alone.
  if (!m_engine.Start(duration, type)) return;
  show();
  raise();
  update();
  m_timer.start(m_engine.Interval());
}

void CTransitionWnd::OnTimer(int id) {
  if (id != CTransitionEngine::kTimerId) return;
  m_engine.OnTimer(id);
  // The tick that ends the effect hides the window instead of repainting it, which uncovers the
  // main window.
  if (!m_engine.IsRunning()) {
    Finish();
    return;
  }
  update();
}

void CTransitionWnd::OnLButtonDown() {
  // Finish only stops the timer and hides the window, so the engine has to be stopped separately
  // or IsRunning would stay true and block the next transition.
  m_engine.Stop();
  Finish();
}

void CTransitionWnd::Finish() {
  m_timer.stop();
  hide();
}

void CTransitionWnd::DrawFrame(Dc& dc) const {
  const TransitionFrame& frame = m_engine.OutputPicture();
  // Before the first capture there may be no picture, and nothing is drawn.
  if (frame.IsEmpty()) return;
  const BITMAPINFO info = FrameInfo(frame.Width(), frame.Height());
  dc.SetDIBitsToDevice(0, 0, frame.Width(), frame.Height(), 0, 0, 0, frame.Height(),
                       std::span(frame.Bits(), frame.ByteSize()), info, DIB_RGB_COLORS);
}

QImage CTransitionWnd::Frame() const {
  BitmapPtr surface = Bitmap::Create(std::max(width(), 1), std::max(height(), 1), Bitmap::Format::TrueColor);
  if (!surface) return {};
  Dc dc(surface);
  DrawFrame(dc);
  return surface->Image();
}

void CTransitionWnd::paintEvent(QPaintEvent* event) {
  const QSize size = this->size();
  // The surface is kept between paints and replaced when the widget's size changes, so a running
  // effect doesn't allocate one per frame.
  if (!m_surface || m_surface->Width() != size.width() || m_surface->Height() != size.height()) {
    m_surface =
        Bitmap::Create(std::max(size.width(), 1), std::max(size.height(), 1), Bitmap::Format::TrueColor);
  }
  if (!m_surface) return;
  {
    Dc dc(m_surface);
    DrawFrame(dc);
  }
  QPainter painter(this);
  for (const QRect& r : event->region()) painter.drawImage(r, m_surface->Image(), r);
}

void CTransitionWnd::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    OnLButtonDown();
    return;
  }
  // The base handler ignores the press, so Qt offers other buttons to the main window.
  QWidget::mousePressEvent(event);
}

CPageTransition::CPageTransition(Rand15& random, ITransitionPluginLoader* loader)
    : m_random(random), m_loader(loader) {}

CPageTransition::~CPageTransition() {
  // The main window may already have taken its child with it.
  delete m_window.data();
}

void CPageTransition::BeginTransition(const CPage* leaving, const Host& host) {
  if (m_window && m_window->IsRunning()) return;
  // Recorded before the early return so that a page of type 0 overwrites the type of an earlier
  // transition; RunTransition then returns false and the caller repaints.
  m_type = leaving ? leaving->m_transitionType : 0;
  // Without a main window there is nothing to cover and nothing to capture.
  if (m_type < 1 || !host.window) return;
  if (!m_window) {
    m_window = new CTransitionWnd(host.window, m_random, m_loader);
    m_window->Create(host.clientRect);
  }
  // The page can't be null here: a null page gave type 0 and returned above.
  m_duration = leaving->m_transitionDuration;
  m_window->CaptureOldPage(host.clientRect, host.paint);
  m_window->SetPageSettings(*leaving, host.pathMacros);
}

bool CPageTransition::RunTransition(const Host& host) {
  if (!m_window || m_window->IsRunning() || m_type < 1) return false;
  // At least one pixel each way, so an empty client area still yields a surface to paint on.
  BitmapPtr surface = Bitmap::Create(std::max(host.clientRect.Width(), 1),
                                     std::max(host.clientRect.Height(), 1), Bitmap::Format::TrueColor);
  if (!surface) return false;
  {
    Dc dc(surface);
    if (host.paint) {
      host.paint(dc);
      host.paint(dc);
    }
    m_window->SetNewPage(dc);
  }
  m_window->Start(m_duration, m_type);
  return true;
}

bool CPageTransition::IsTransitionRunning() const {
  return m_window && m_window->IsRunning();
}

}  // namespace kov
