// The main window as a video window reaches it: event actions, the error variable, the
// video timer, the status variables, repaints, the full-screen count and the services an
// open needs. The player's main window implements it; tests hand in a fake.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/rect.h"

namespace kov {

class CPageObject;
class IWaitService;

// The "Open Video" dialog as the window asks for it.
struct OpenFileRequest {
  std::string title;
  std::string filter;  // "name|patterns|...||"
  std::string defaultExtension;
  std::string initialName;
};

class IVideoHost {
 public:
  virtual ~IVideoHost() = default;

  // CPlayerDlg::DoObjectAction (3 next page, 5 opened, 6 playing, 7 stopped, 8 ended).
  // Its script may delete the object or the page.
  virtual void DoObjectAction(int event, CPageObject& object) = 0;
  // "CBK_Error" := code.
  virtual void SetErrorVariable(int32_t code) = 0;
  // Timer 502 on the main window (500 ms), or killed.
  virtual void SetVideoTimer(bool running) = 0;
  virtual void UpdateVideoInfoVariables() = 0;
  virtual void UpdateVideoTimeVariables() = 0;
  // The playing media object; null clears it.
  virtual void SetPlayingMediaObject(CPageObject* object) = 0;
  virtual void RepaintNow() = 0;
  virtual void InvalidateRect(const Rect& rect) = 0;
  virtual void TakeKeyboardFocus() = 0;
  virtual void ClearPressedObject() = 0;
  // The count of videos in full screen, which window dragging reads.
  virtual void ChangeFullScreenCount(int delta) = 0;

  virtual std::string ExpandPathMacros(const std::string& text) = 0;
  // The path as this machine opens it (native separators, case found).
  virtual std::string NativePath(const std::string& path) = 0;
  // A chosen file, none when cancelled.
  virtual std::optional<std::string> ChooseOpenFile(const OpenFileRequest& request) = 0;
  virtual IWaitService& Wait() = 0;
  // The scale texts' numbers; none when the main window has no evaluator.
  virtual std::optional<double> EvaluateNumber(const std::string& text) = 0;
};

}  // namespace kov
