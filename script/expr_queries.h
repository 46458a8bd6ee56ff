// What the expression functions ask of the window, the screen, the mouse, the page's
// objects and the machine. The main window implements it (over QCursor, QScreen and
// its objects); NullExprQueries answers as a player with no window, no objects and no
// processor information, and serves the tools and tests that have none. Object names are
// passed as the script wrote them: the implementation resolves them as its object
// lookup does (index suffixes evaluated).
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/rect.h"

namespace kov {

enum class ExprMouseButton { Left, Right, Middle };

// The picture side of an object, for the image functions: its picture's size, the
// second picture's size (shown instead when the object's first parameter is 1) and the
// scroll position of its image view.
struct ExprPictureValues {
  Size picture;
  Size secondPicture;
  int firstParameter = 0;
  Point scroll;
};

// The states of an object's video window that scripts can ask for.
struct ExprVideoValues {
  enum class TimeFormat { Other, MediaTime, Frame };
  bool fullScreen = false;
  bool loop = false;
  bool mute = false;
  TimeFormat timeFormat = TimeFormat::Other;
};

class IExprQueries {
 public:
  virtual ~IExprQueries() = default;

  // --- mouse, window and screen ---
  // The cursor in the main window's client coordinates.
  virtual Point MousePosition() const = 0;
  virtual bool IsMouseButtonDown(ExprMouseButton button) const = 0;
  // The main window's outer rectangle in screen coordinates.
  virtual Rect WindowRect() const = 0;
  virtual Size ClientSize() const = 0;
  virtual Size ScreenSize() const = 0;
  virtual int ScreenBitsPerPixel() const = 0;
  // The screen less the panels (the available geometry).
  virtual Size WorkAreaSize() const = 0;
  // Of the backdrop window when the backdrop setting is on and the window exists, else
  // of the main window.
  virtual bool IsMaximized() const = 0;
  virtual bool IsMinimized() const = 0;

  // --- objects of the current page (none when no object has the name) ---
  virtual std::optional<Rect> ObjectRect(std::string_view name) const = 0;
  // 1 shown, 0 hidden, -1 no such object.
  virtual int ObjectVisibility(std::string_view name) const = 0;
  // Text objects: the widest line and the height of all lines in the object's font; a
  // video with its window: the video's own size; others: the rectangle's size.
  virtual std::optional<Size> ObjectContentSize(std::string_view name) const = 0;
  virtual std::optional<ExprPictureValues> ObjectPicture(std::string_view name) const = 0;
  // Image objects only: the opacity from 0 to 1.
  virtual std::optional<double> ImageOpacity(std::string_view name) const = 0;
  // Outer less client height of the object's horizontal scroll bar window, else outer
  // less client width of its vertical one, else 0.
  virtual int ScrollBarThickness(std::string_view name) const = 0;
  // None when the object or its video window does not exist.
  virtual std::optional<ExprVideoValues> VideoValues(std::string_view name) const = 0;

  // --- the run and the machine ---
  // The owner name of the current script; none when no script is current.
  virtual std::optional<std::string> CurrentScriptOwnerName() const = 0;
  // The processor's name (empty when unknown) and clock in MHz (-1 when unknown).
  virtual std::string ProcessorName() const = 0;
  virtual int ProcessorSpeedMHz() const = 0;
};

class NullExprQueries : public IExprQueries {
 public:
  Point MousePosition() const override { return {}; }
  bool IsMouseButtonDown(ExprMouseButton) const override { return false; }
  Rect WindowRect() const override { return {}; }
  Size ClientSize() const override { return {}; }
  Size ScreenSize() const override { return {}; }
  int ScreenBitsPerPixel() const override { return 0; }
  Size WorkAreaSize() const override { return {}; }
  bool IsMaximized() const override { return false; }
  bool IsMinimized() const override { return false; }
  std::optional<Rect> ObjectRect(std::string_view) const override { return std::nullopt; }
  int ObjectVisibility(std::string_view) const override { return -1; }
  std::optional<Size> ObjectContentSize(std::string_view) const override { return std::nullopt; }
  std::optional<ExprPictureValues> ObjectPicture(std::string_view) const override { return std::nullopt; }
  std::optional<double> ImageOpacity(std::string_view) const override { return std::nullopt; }
  int ScrollBarThickness(std::string_view) const override { return 0; }
  std::optional<ExprVideoValues> VideoValues(std::string_view) const override { return std::nullopt; }
  std::optional<std::string> CurrentScriptOwnerName() const override { return std::nullopt; }
  std::string ProcessorName() const override { return {}; }
  int ProcessorSpeedMHz() const override { return -1; }
};

}  // namespace kov
