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
#include <string_view>

#include "platform/base/colorref.h"
#include "platform/base/logfont.h"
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
  // Asks the program to close, waiting a moment for it (the object's choice) ...
  virtual void CloseHosted() = 0;
  // ... or ends it.
  virtual void TerminateHosted() = 0;
  // SendCommand: menu position, item and sub-item, for an attached program window.
  virtual void SendMenuCommand(int /*position*/, int /*item*/, int /*subItem*/) {}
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
// Stands for CFlashHost, the Flash player's host window. Without a player control every
// operation does nothing and every answer is empty (GetFrame 0).
class IFlashHost : public IObjectCompanion {
 public:
  // The script command "Flash": a verb, or a movie to load.
  virtual void RunCommand(const std::string& /*text*/) {}
  virtual void SetVariable(const std::string& /*name*/, const std::string& /*value*/) {}
  virtual std::string GetVariable(const std::string& /*name*/) { return {}; }
  virtual void SetFrame(int /*frame*/) {}
  virtual int GetFrame() { return 0; }
  virtual std::string GetProperty(const std::string& /*name*/) { return {}; }
};
// The settings of a list box that its commands read and change.
struct ListBoxOptions {
  bool multiSelection = false;
  bool hideLengths = false;
  bool hideNumbers = false;
  bool acceptDroppedFiles = false;
  bool idTags = false;
  bool accurateMpegLengths = false;  // kept only
  COLORREF backgroundColor = 0xFFFFFF;
  COLORREF textColor = 0;
};

// Stands for CListBoxOb, the list-view window of a list box. Item numbers are 1-based;
// -1 stands for all items where an operation allows it. Text is code-page bytes. A
// companion without a window does nothing.
class IListBoxWindow : public IObjectCompanion {
 public:
  // "unkn." as the length; nothing for an empty title.
  virtual void AddItem(std::string_view /*title*/) {}
  // False for an empty title.
  virtual bool AddItemEx(std::string_view /*title*/, std::string_view /*value*/,
                         std::string_view /*length*/) {
    return false;
  }
  // Each part that `separator` ends; the text after the last separator is not added.
  virtual bool AddItems(std::string_view /*text*/, char /*separator*/) { return false; }
  // A PLS, M3U, M3L or plain list; false for a path without "." or a file that cannot be
  // read ("The list file is too big" shown for a file above the limit).
  virtual bool LoadListFile(std::string_view /*path*/) { return false; }
  virtual void LayoutColumns() {}
  virtual void DeleteItem(int /*n*/) {}
  virtual void DeleteAllItems() {}
  virtual void SelectItem(int /*n*/, bool /*deselect*/) {}
  virtual void MoveSelectedItem(int /*n*/) {}
  virtual void Shuffle() {}
  // 0 reverse, 1 name, 2 time, 3 value; other modes change nothing.
  virtual void SortItems(int /*mode*/) {}
  // Each row's value (its title when it has none) followed by `separator`, and, when
  // `numbers` is given, its number followed by `separator`. The number of rows taken.
  virtual int GetItems(std::string& /*values*/, std::string* /*numbers*/, char /*separator*/,
                       bool /*selectedOnly*/) {
    return 0;
  }
  virtual ListBoxOptions& Options() { return m_options; }
  // Follows Options().acceptDroppedFiles.
  virtual void ApplyDropAcceptance() {}
  virtual void ApplyColors() {}
  // The whole window repainted (later, with erasing) ...
  virtual void Redraw() {}
  // ... or now.
  virtual void RepaintNow() {}
  // The font description; ApplyFont makes the list font from it again.
  virtual LOGFONT& Font() { return m_font; }
  virtual void ApplyFont() {}

 private:
  ListBoxOptions m_options;
  LOGFONT m_font;
};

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
// Stands for CPluginHost, the loaded plug-in library: what the main window's mouse
// handlers and the plug-in commands reach.
class IPluginHost : public IObjectCompanion {
 public:
  // The mouse level: above 0, button presses and releases go to the plug-in; above 1,
  // mouse moves too.
  virtual int WantsMouse() const { return 0; }
  // Points relative to the object's top-left corner.
  virtual void MouseDown(int /*x*/, int /*y*/) {}
  virtual void MouseUp(int /*x*/, int /*y*/) {}
  virtual void RMouseDown(int /*x*/, int /*y*/) {}
  virtual void RMouseUp(int /*x*/, int /*y*/) {}
  virtual void MouseMove(int /*x*/, int /*y*/) {}
  virtual void SetFile(const std::string& /*text*/) {}
  virtual void SetData(int32_t /*value*/) {}
  virtual std::string GetFile() { return {}; }
  virtual int32_t GetData() { return 0; }
  // The library's export of that name, called without arguments, when it may be.
  virtual void CallExport(const std::string& /*name*/) {}
};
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
