/*
 * Shows the wait window and draws it through the program's own Dc on a bitmap, which is then
 * copied to the widget.
 */
#include "media/speech/tts_wait_dlg.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include "platform/base/logfont.h"
#include "platform/qt/bitmap.h"
#include "platform/qt/dc.h"
#include "platform/qt/font.h"

namespace kov {

CTtsWaitDlg::CTtsWaitDlg() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint) {
  setFixedSize(kTtsWaitWidth, kTtsWaitHeight);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

bool CTtsWaitDlg::Create(QWidget* parent) {
  if (parent) setParent(parent, windowFlags());
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    // On a 1920 × 1080 screen at 0, 0 this gives x = (1920 - 228) / 2 = 846 and y = (1080 - 42) /
    // 2 = 519.
    move(area.x() + (area.width() - kTtsWaitWidth) / 2, area.y() + (area.height() - kTtsWaitHeight) / 2);
  }
  show();
  // show() leaves painting to the event loop; repaint() does it now, before a caller that keeps
  // the loop waiting goes on.
  repaint();
  return true;
}

void CTtsWaitDlg::OnPaint(Dc& dc) {
  dc.FillSolidRect(Rect{0, 0, kTtsWaitWidth, kTtsWaitHeight}, MakeRgb(0, 0, 0));
  LOGFONT lf;
  lf.lfHeight = -11;  // 8 points at 96 pixels per inch
  lf.lfWeight = 400;
  lf.SetFaceName("MS Sans Serif");
  const Font old = dc.SelectFont(Font(lf));
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(MakeRgb(255, 255, 255));
  dc.TextOut(kTtsWaitTextX, kTtsWaitLine1Y, kTtsWaitLine1);
  dc.TextOut(kTtsWaitTextX, kTtsWaitLine2Y, kTtsWaitLine2);
  // The Dc gets its earlier font back before the local one goes.
  dc.SelectFont(old);
}

void CTtsWaitDlg::paintEvent(QPaintEvent* event) {
  BitmapPtr surface = Bitmap::Create(kTtsWaitWidth, kTtsWaitHeight, Bitmap::Format::TrueColor);
  if (!surface) return;
  {
    Dc dc(surface);
    OnPaint(dc);
  }
  QPainter painter(this);
  // Only the exposed parts are copied, each from the same place in the bitmap.
  for (const QRect& r : event->region()) painter.drawImage(r, surface->Image(), r);
}

}  // namespace kov
