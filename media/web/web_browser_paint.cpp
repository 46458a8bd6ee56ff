/*
 * Paints into a Dc from its arguments alone and keeps nothing between calls. Both painters put
 * back the background mode, font or text colour they change, so the caller can go on using the Dc.
 * Later layers cover earlier ones, so the strip's text has to come last.
 */
#include "media/web/web_browser_paint.h"

#include "platform/base/numbers.h"
#include "platform/qt/dc.h"
#include "platform/qt/system_metrics.h"

namespace kov {

namespace {

constexpr uint8_t kFfSwiss = 0x20;
constexpr int kStripTextInset = 5;
constexpr int kMessageInset = 2;

Font StripFont() {
  LOGFONT lf;
  lf.lfHeight = 10;
  lf.lfWeight = 400;
  lf.lfPitchAndFamily = kFfSwiss;
  lf.SetFaceName("MS Sans Serif");
  return Font(lf);
}

}  // namespace

void PaintBrowserStrip(Dc& dc, const Rect& client, const BrowserStripState& state) {
  const Rect strip{client.left, client.bottom - kBrowserStripHeight, client.right, client.bottom};
  dc.FillSolidRect(strip, state.stripColor);
  if (state.progressMaximum > 0) {
    const double width = static_cast<double>(strip.right - strip.left);
    // Worked out in double, so small steps are not lost to integer division: a strip 200 wide with
    // 25 of 100 done gets a bar of 50.
    const int bar = TruncateToInt(width / state.progressMaximum * state.progress);
    // At the maximum the bar takes the strip's own colour, so a finished load shows none.
    const COLORREF color = state.progress < state.progressMaximum ? state.progressColor : state.stripColor;
    dc.FillSolidRect(Rect{strip.left, strip.top, strip.left + bar, strip.bottom}, color);
  }
  dc.Draw3dRect(strip, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
  const Font old = dc.SelectFont(StripFont());
  const int oldMode = dc.SetBkMode(TRANSPARENT);
  Rect text{strip.left + kStripTextInset, strip.top, strip.right - kStripTextInset, strip.bottom};
  dc.DrawText(state.statusText, text, DT_SINGLELINE | DT_VCENTER);
  dc.SetBkMode(oldMode);
  dc.SelectFont(old);
}

void PaintMissingBrowser(Dc& dc, const Rect& client) {
  dc.FillSolidRect(client, MakeRgb(255, 255, 255));
  const int oldMode = dc.SetBkMode(TRANSPARENT);
  const COLORREF oldColor = dc.SetTextColor(MakeRgb(0, 0, 0));
  Rect text = client;
  InflateRect(text, -kMessageInset, -kMessageInset);
  dc.DrawText(kMissingBrowserText, text, DT_CENTER | DT_WORDBREAK);
  dc.SetTextColor(oldColor);
  dc.SetBkMode(oldMode);
}

}  // namespace kov
