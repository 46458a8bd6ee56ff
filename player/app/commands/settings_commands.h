// The script commands that change objects and pages at run time: SetObjectParam,
// SetProjectParam, the nine Create commands, ReplaceImage, ImageOpacity, the image-view
// commands of the executor's default slot, ViewImage, FontPicker and ColorPicker. They
// reach the main window through the script host and the small interface below; a part
// the main window does not provide (a null page, no backdrop, no list-box window, no
// image pop-up) makes its step do nothing.
#pragma once
#include <string>
#include <string_view>

#include "platform/base/colorref.h"
#include "platform/base/logfont.h"
#include "platform/base/rect.h"

namespace kov {

class CPage;
class CPageObject;
class IImageScrollBarHost;
class ScriptDispatchTable;

// What a Create command asks the page to make.
enum class RunTimeObjectKind {
  kCircle,
  kRectangle,
  kLine,
  kHotSpot,
  kScript,
  kText,
  kTextButton,
  kParagraph
};

struct RunTimeObjectRequest {
  RunTimeObjectKind kind = RunTimeObjectKind::kRectangle;
  // Circle, rectangle, hotspot, paragraph: the rectangle. Line: from (left, top) to
  // (right, bottom), as given (not normalised). Script, text, text button: the point is
  // (left, top).
  Rect rect;
  COLORREF color = 0;
  std::string text;
  std::string name;  // empty: the page's default name for the kind
};

// The list-box window of a list-box object (its colours and font).
class IListBoxSettings {
 public:
  virtual ~IListBoxSettings() = default;
  virtual void SetBackgroundColor(COLORREF color) = 0;
  virtual void SetTextColor(COLORREF color) = 0;
  virtual void ApplyColors() = 0;
  virtual LOGFONT& Font() = 0;
  virtual void ApplyFont() = 0;
  virtual void Redraw() = 0;
};

class ISettingsCommandHost {
 public:
  virtual ~ISettingsCommandHost() = default;

  virtual CPage* CurrentPage() = 0;
  virtual CPage* MasterPage() = 0;
  virtual std::string ExpandPathMacros(std::string_view text) = 0;

  // The page's create operation (unique name, put on top); null when nothing was made.
  virtual CPageObject* CreateRunTimeObject(CPage& page, const RunTimeObjectRequest& request) = 0;

  // The backdrop window; the setters act only while it exists.
  virtual bool HasBackdrop() const { return false; }
  virtual void SetBackdropPicture(std::string_view /*file*/) {}
  virtual void SetBackdropColor(COLORREF /*color*/) {}
  virtual void SetBackdropMode(int /*mode*/) {}  // 0 normal, 1 tiled, 2 stretched
  virtual void InvalidateBackdrop() {}

  // The list-box window of `object`, when it has one.
  virtual IListBoxSettings* ListBoxSettings(CPageObject& /*object*/) { return nullptr; }

  // Makes the scroll bars a picture's new layout wants (none: the picture gets none).
  virtual IImageScrollBarHost* ScrollBars() { return nullptr; }

  // The object's timers (GIF frames, timer objects) stop.
  virtual void KillObjectTimers(CPageObject& /*object*/) {}

  // The image pop-up (made at the first use): loads the file (false, after its own
  // message, when it cannot), sizes itself to it, centres over the main window when
  // asked, and shows.
  virtual bool ViewImage(std::string_view /*file*/, bool /*center*/) { return false; }
};

// Registers the commands of this family and the executor's default slot. `host` must
// outlive the table.
void RegisterSettingsCommands(ScriptDispatchTable& table, ISettingsCommandHost& host);

}  // namespace kov
