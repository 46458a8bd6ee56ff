// What the web browser host paints itself: the status strip below the page (status text
// and download progress) and, when there is no browser control, the message in its place.
#pragma once
#include <string>

#include "platform/base/colorref.h"
#include "platform/base/rect.h"

namespace kov {

class Dc;

inline constexpr int kBrowserStripHeight = 15;
inline constexpr std::string_view kMissingBrowserText =
    "You need Internet Explorer installed to see this page.";

struct BrowserStripState {
  std::string statusText;  // code-page text
  int progress = 0;
  int progressMaximum = 0;  // 0: no bar
  COLORREF stripColor = 0;
  COLORREF progressColor = 0;
};

// The strip fills the bottom rows of `client`.
void PaintBrowserStrip(Dc& dc, const Rect& client, const BrowserStripState& state);
// White, with the message in black wrapped from the top.
void PaintMissingBrowser(Dc& dc, const Rect& client);

}  // namespace kov
