// The per-kind companions an object owns: windows of embedded components, the plug-in
// host, the effect, the paragraph layout, the edit line and the image view's scroll
// bars. Each is made by the module that knows it (media, effects, layout, input fields,
// image view) and handed to the object, which owns it and frees it in the order its
// destructor gives. The object itself needs only what that freeing and its own
// operations call.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/rect.h"

namespace kov {

class Rand15;

class IObjectCompanion {
 public:
  virtual ~IObjectCompanion() = default;
};

// Stands for CExternalAppWnd: the window of another program shown in the page.
class IExternalAppWindow : public IObjectCompanion {
 public:
  // Asks the program to close (the object's choice) ...
  virtual void CloseProgram() = 0;
  // ... or ends it.
  virtual void TerminateProgram() = 0;
};

// Stands for CWebBrowserHost, the web browser's host window: what the "Browser" command
// asks of it.
class IWebBrowserHost : public IObjectCompanion {
 public:
  // An address, a path (code-page text), or one of the player's own links.
  virtual void Navigate(const std::string& /*url*/) {}
  virtual void GoBack() {}
  virtual void GoForward() {}
  virtual void Stop() {}
  virtual void Refresh() {}
  virtual void Print() {}
  virtual void OpenHtmlFile() {}
};
// Stands for CFlashHost, the Flash player's host window.
class IFlashHost : public IObjectCompanion {};
// Stands for CListBoxOb, the list-view window of a list box.
class IListBoxWindow : public IObjectCompanion {};

// What a video command carries in and out. Which members a code reads or writes is given
// by the code (CPageObject::VideoCommand).
struct VideoCommandArgument {
  const std::string* text = nullptr;  // load: the path (none: nothing opened); scale
  int64_t amount = 0;                 // seeks: milliseconds or frames
  double rate = 0.0;                  // set rate, change rate; get rate: out
  bool on = false;                    // full screen, loop, mute, time format, step
  int width = 0;                      // get size: out
  int height = 0;
};

// What the video status variables read of a video.
struct VideoInfo {
  std::string name;
  int totalSeconds = 0;
  int currentSeconds = 0;
  int64_t totalFrames = 0;
  int64_t currentFrame = 0;
};

// Stands for CVideoWnd, the video window.
class IVideoWindow : public IObjectCompanion {
 public:
  // Takes the window down before the object deletes it.
  virtual void DestroyWindow() = 0;
  // False once the window itself is gone (its parent took it down).
  virtual bool IsLive() const { return false; }
  // One video command (CPageObject::VideoCommand); 1 when handled.
  virtual int Command(int /*code*/, VideoCommandArgument* /*argument*/) { return 0; }
  // `totals`: name, total seconds and frames; else the current position.
  virtual bool GetVideoTime(VideoInfo& /*info*/, bool /*totals*/) { return false; }
  // Pausing and resuming from the page (true pauses, false plays).
  virtual void SetPaused(bool /*pause*/) {}
  virtual bool IsFullScreen() const { return false; }
  virtual void Show(bool /*show*/) {}
  // The media graph's state: 0 stopped at the start, 1 paused, 5 opened (see the
  // painter's view of the same window).
  virtual bool HasGraph() const { return false; }
  virtual int State() const { return 0; }
  // True pauses, false plays on.
  virtual void TogglePause(bool pause) { SetPaused(pause); }
  // Video command 4: the video is closed, the window kept.
  virtual void CloseVideo() { Command(4, nullptr); }
};

// The main window's side of video objects: pages cannot make video windows, so the first
// command given a maker has it make the object's window.
class CPageObject;
class IVideoWindowMaker {
 public:
  virtual ~IVideoWindowMaker() = default;
  virtual std::unique_ptr<IVideoWindow> MakeVideoWindow(CPageObject& owner) = 0;
};

// Stands for CImageEffect, the effect object's running effect; the page's effect timer
// steps every running effect through this.
class IImageEffect : public IObjectCompanion {
 public:
  virtual void Step(Rand15& /*random*/) {}
};
// Stands for CPluginHost, the loaded plug-in library.
class IPluginHost : public IObjectCompanion {};
// Stands for CEditLine, the edit line of an input field.
class IEditLine : public IObjectCompanion {
 public:
  // The text being edited.
  virtual std::string GetText() const { return {}; }
};
// Stands for CParagraphLayout, the laid-out lines of a paragraph.
class IParagraphLayout : public IObjectCompanion {};

// Stands for a platform scroll-bar control: one of the two scroll-bar windows of a
// picture in scroll mode.
class IScrollBarWindow : public IObjectCompanion {
 public:
  // The window's size minus its client area's: the thickness of the bar.
  virtual int NonClientWidth() const = 0;
  virtual int NonClientHeight() const = 0;
  // The bar's range minimum, and its thumb position (the bar redraws).
  virtual int RangeMin() const { return 0; }
  virtual void SetPosition(int /*position*/) {}
  // The rest of the bar's scroll information, as the scroll codes read it.
  virtual int RangeMax() const { return 0; }
  virtual int PageSize() const { return 0; }
  virtual int TrackPosition() const { return 0; }
  virtual void SetVisible(bool /*visible*/) {}
  // Lays the bar just below (horizontal) or just right of (vertical) `objectRect`.
  virtual void PlaceBeside(const Rect& /*objectRect*/) {}
};

}  // namespace kov
