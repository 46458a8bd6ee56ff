// The main window as a page's run time sees it: the window timers, invalidation, and what
// only the window side can do for an object (make its scroll bars and host windows, clip
// them by what is drawn above, send MCI commands, make the panorama view). The page
// operations take it wherever the object's windows, timers or media are touched; none
// given means the step that needs the window is left out.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/base/rect.h"

namespace kov {

class CPage;
class CPageObject;
class IImageScrollBarHost;

// The fade timers: an ordinary page's, the master page's and the master layer's.
inline constexpr int kTimerFade = 1;
inline constexpr int kTimerMasterPageFade = 5;
inline constexpr int kTimerMasterLayerFade = 6;
inline constexpr int kTimerEffects = 100;
inline constexpr int kTimerParagraphArrow = 200;
inline constexpr int kTimerVideoTime = 502;
inline constexpr int kFadePeriodMs = 100;
inline constexpr int kParagraphArrowFirstMs = 200;
inline constexpr int kParagraphArrowRepeatMs = 50;

class IPageWindow {
 public:
  virtual ~IPageWindow() = default;

  // Starts or restarts timer `id`; the timer service clamps the period.
  virtual void SetTimer(int id, double periodMs) = 0;
  virtual void KillTimer(int id) = 0;
  // Page coordinates; the area is erased before it is drawn again.
  virtual void InvalidateRect(const Rect& rect) = 0;

  // The picture at `position` of `page` gets the scroll bars its layout wants, clipped by
  // what is drawn above it, shown unless the object is hidden.
  virtual void UpdateScrollBars(CPage& /*page*/, size_t /*position*/) {}
  // Where resampling operations get new scroll bars; none: they get none.
  virtual IImageScrollBarHost* ScrollBarHost() { return nullptr; }

  // EXTERNALAPP, WEBBROWSER, FLASH, LISTBOX: the show operation with the main window as
  // parent. It makes the host window the first time; the host then shows or hides its
  // window by the object's hidden flag.
  virtual void ShowHostWindow(CPageObject& /*object*/) {}
  // The host window, when there is one, is clipped to the uncovered part of the object at
  // `position`.
  virtual void ApplyChildWindowRegion(CPage& /*page*/, size_t /*position*/) {}
  // The show operation with no parent and show = 0: the host closes and is freed.
  virtual void CloseHostWindow(CPageObject& /*object*/) {}
  // The host window (video, program, browser, Flash, list box) follows the object's
  // rectangle, without activation or z-order change.
  virtual void MoveHostWindow(CPageObject& /*object*/) {}

  // MCIMEDIA: one MCI command string for the object's device. `withWindow` false: the
  // device is not told of a window (closing at page leave).
  virtual void MciCommand(CPageObject& /*object*/, std::string_view /*command*/, bool /*withWindow*/) {}
  // PANORAMA: makes the document's panorama view for the object when the document has
  // none yet.
  virtual void CreatePanoramaView(CPageObject& /*object*/) {}
  // Hides or shows the document's panorama view, when there is one.
  virtual void ShowPanoramaView(bool /*show*/) {}

  // The size of a new text object's text, measured on the screen.
  virtual Size TextExtent(const CPageObject& /*object*/) { return {}; }

  // The document's picture folder (external pictures lie under it).
  virtual std::string PictureFolder() const { return {}; }
};

}  // namespace kov
