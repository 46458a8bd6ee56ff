#include "player/app/bubble.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <climits>
#include <memory>
#include <optional>

#include "platform/base/logfont.h"
#include "platform/qt/bitmap.h"
#include "platform/qt/dc.h"
#include "platform/qt/gdi_types.h"
#include "platform/qt/system_metrics.h"

namespace kov {

namespace {

// Shared by every bubble for the rest of the process, as the window class and its font
// would be; never freed, so that no Qt object outlives the application object.
struct BubbleShared {
  Font font;
  int lineHeight = 0;
};
BubbleShared* g_shared = nullptr;

int MulDiv(int a, int b, int c) {
  const int64_t product = int64_t{a} * b;
  const int64_t half = c / 2;
  return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

constexpr uint8_t kClipLhAnglesStrokePrecis = 18;
constexpr uint8_t kFfSwiss = 32;

// The point size of the first bubble made. Its font is set up at the first use: measuring
// it costs a font match the start of the player need not wait for.
std::optional<int> g_firstPointSize;

BubbleShared* Shared() {
  if (!g_shared && g_firstPointSize) {
    // The cell height of the point size on a classic 96-dpi screen.
    std::unique_ptr<Dc> screen = Dc::CreateScreenDC();
    LOGFONT lf;
    lf.lfHeight = MulDiv(-*g_firstPointSize, screen->GetDeviceCaps(LOGPIXELSY), 72);
    lf.lfWeight = 400;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfClipPrecision = kClipLhAnglesStrokePrecis;
    lf.lfPitchAndFamily = kFfSwiss;
    g_shared = new BubbleShared{Font(lf), 0};
    screen->SelectFont(g_shared->font);
    const TEXTMETRIC tm = screen->GetTextMetrics();
    g_shared->lineHeight = tm.tmHeight + tm.tmExternalLeading + 6 * GetSystemMetrics(SM_CYBORDER);
  }
  return g_shared;
}

struct SplitText {
  std::string_view first;
  std::string_view second;
  bool twoLines = false;
};

// A line feed makes two lines: the text before the first one, and all after it (further
// line feeds included).
SplitText Split(std::string_view text) {
  const size_t lf = text.find('\n');
  if (lf == std::string_view::npos) return {text, {}, false};
  return {text.substr(0, lf), text.substr(lf + 1), true};
}

// The line that sizes the bubble: the wider of the two (the second on a tie), measured,
// so that a short line of wide letters is not cut off.
Size MeasureLines(const Dc& dc, const SplitText& lines) {
  if (!lines.twoLines) return dc.GetTextExtentPoint32(lines.first);
  const Size first = dc.GetTextExtentPoint32(lines.first);
  const Size second = dc.GetTextExtentPoint32(lines.second);
  return first.cx > second.cx ? first : second;
}

std::unique_ptr<Dc> MeasuringDc() {
  std::unique_ptr<Dc> dc = Dc::CreateScreenDC();
  if (const Font* font = CBubble::SharedFont()) dc->SelectFont(*font);
  return dc;
}

}  // namespace

Point BubblePosition(int64_t x, int64_t y, int64_t w, int64_t h, int64_t right, int64_t bottom) {
  if (y < 0) y = 0;
  if (y + h > bottom) y = bottom - h - 1;
  if (x < 0) x = -x - w / 2;
  if (x + w > right) x = right - w - 1;
  auto fit = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); };
  return {fit(x), fit(y)};
}

CBubble::CBubble() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  // A coarse timer may run out up to 5 percent early; the wait is never shorter.
  m_timer.setTimerType(Qt::PreciseTimer);
  m_timer.setInterval(kHoverDelayMs);
  QObject::connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
}

CBubble::~CBubble() = default;

const Font* CBubble::SharedFont() {
  BubbleShared* shared = Shared();
  return shared ? &shared->font : nullptr;
}

bool CBubble::Create(QWidget* owner) {
  m_owner = owner;
  m_created = 1;
  setGeometry(0, 0, 0, 0);
  if (!g_shared && !g_firstPointSize) g_firstPointSize = m_pointSize;
  return m_created != 0;
}

int CBubble::GetLineHeight() const {
  BubbleShared* shared = Shared();
  return shared ? shared->lineHeight : 0;
}

void CBubble::DestroyWindow() {
  m_created = 0;
  m_shown = 0;
  KillHoverTimer();
  QWidget::hide();
}

void CBubble::SetWindowText(std::string_view text) {
  const std::unique_ptr<Dc> dc = MeasuringDc();
  const SplitText lines = Split(text);
  const Size size = MeasureLines(*dc, lines);
  const int lineCount = lines.twoLines ? 2 : 1;
  resize(size.cx + 6 * GetSystemMetrics(SM_CXBORDER), size.cy * lineCount + 4);
  m_text = std::string(text);
  update();
}

void CBubble::ShowAt(int x, int y, std::string_view text) {
  if (!m_created) return;
  Hide();
  SetWindowText(text);
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect desktop = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
  const Point at = BubblePosition(x, y, width(), height(), int64_t{desktop.x()} + desktop.width(),
                                  int64_t{desktop.y()} + desktop.height());
  move(at.x, at.y);
  raise();
  show();
  m_shown = 1;
}

void CBubble::Hide() {
  if (!m_shown) return;
  m_shown = 0;
  if (m_created) QWidget::hide();
}

QPoint CBubble::OwnerToScreen(Point p) const {
  const QPoint local(p.x, p.y);
  return m_owner ? m_owner->mapToGlobal(local) : local;
}

void CBubble::StartHover(int x, int y, std::string_view text) {
  if (m_hover) {
    if (text == m_pendingText) return;
    // Straight onto another object with a tooltip: its text shows at once.
    StopHover();
    m_pendingText = std::string(text);
    m_anchor = {x, y};
    m_hover = 1;
    const QPoint at = OwnerToScreen(m_anchor);
    ShowAt(at.x(), at.y() + 20, m_pendingText);
    return;
  }
  m_pendingText = std::string(text);
  m_anchor = {x, y};
  m_hover = 1;
  m_timer.start();
}

void CBubble::TrackMouse(int x, int y) {
  if (!m_hover) return;
  const int64_t dx = int64_t{x} - m_anchor.x, dy = int64_t{y} - m_anchor.y;
  if (dx >= -5 && dx <= 5 && dy >= -5 && dy <= 5) {
    // A slow drift never ends the hover.
    m_anchor = {x, y};
    return;
  }
  Hide();
  KillHoverTimer();
  m_hover = 0;
}

void CBubble::StopHover() {
  if (!m_hover) return;
  Hide();
  KillHoverTimer();
  m_hover = 0;
}

void CBubble::OnTimer() {
  KillHoverTimer();
  if (!m_hover) {
    Hide();
    return;
  }
  const QPoint at = OwnerToScreen(m_anchor);
  ShowAt(at.x(), at.y() + 20, m_pendingText);
}

void CBubble::paintEvent(QPaintEvent* /*event*/) {
  const int w = std::max(width(), 1), h = std::max(height(), 1);
  BitmapPtr surface = Bitmap::Create(w, h, Bitmap::Format::TrueColor);
  if (!surface) return;
  {
    Dc dc(surface);
    dc.FillSolidRect(Rect{0, 0, w, h}, GetSysColor(COLOR_INFOBK));
    // The one-pixel border stands for the window's frame; the client area lies inside.
    dc.FillSolidRect(Rect{0, 0, w, 1}, 0x000000);
    dc.FillSolidRect(Rect{0, h - 1, w, h}, 0x000000);
    dc.FillSolidRect(Rect{0, 0, 1, h}, 0x000000);
    dc.FillSolidRect(Rect{w - 1, 0, w, h}, 0x000000);
    dc.SetViewportOrg(1, 1);
    const int clientRight = w - 2, clientBottom = h - 2;
    if (const Font* font = SharedFont()) dc.SelectFont(*font);
    dc.SetTextAlign(TA_CENTER | TA_TOP);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_INFOTEXT));
    const SplitText lines = Split(m_text);
    const Size size = MeasureLines(dc, lines);
    if (lines.twoLines) {
      dc.TextOut(clientRight / 2, 0, lines.first);
      dc.TextOut(clientRight / 2, size.cy, lines.second);
    } else {
      dc.TextOut(clientRight / 2, (clientBottom - size.cy) / 2, lines.first);
    }
  }
  QPainter painter(this);
  painter.drawImage(0, 0, surface->Image());
}

}  // namespace kov
