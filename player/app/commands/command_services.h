// What the file, dialog, clipboard, printing and system commands reach besides the
// script host: the settings store, the clipboard, the main window's frame, the target
// objects' texts, printing, private fonts, the song list and the application's current
// file. The main window fills one CommandServices and registers the commands with it;
// tests fill it with fakes. A service left null makes its commands do nothing.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/base/logfont.h"
#include "platform/base/rect.h"

namespace kov {

class CExprEvaluator;
class CPageObject;
class IClipboardService;
class IProfileSettings;
class IStatusObjects;

// The main window's song list: ordered file paths and the current index (1-based once
// a search or a load has filled it).
struct SongList {
  std::vector<std::string> paths;
  int32_t current = 0;
};

// The main window as SysCommand moves and sizes it.
class ICommandWindow {
 public:
  virtual ~ICommandWindow() = default;
  // The outer rectangle (frame included) in screen coordinates, and the client size.
  virtual Rect WindowRect() const = 0;
  virtual Rect ClientRect() const = 0;
  // Outer size; position and stacking stay.
  virtual void SetWindowSize(int width, int height) = 0;
  // Outer top-left; size and stacking stay.
  virtual void MoveWindow(int x, int y) = 0;
  // Centred over the parent, or the screen.
  virtual void CenterWindow() = 0;
  // Drops a window placement the window posted to itself and has not applied yet.
  virtual void DiscardPendingPlacement() = 0;
  // Topmost or not, without moving, sizing or activating the window.
  virtual void SetTopmost(bool topmost) = 0;
};

// The target objects of LoadText, PrintText and PrintRect.
class ICommandObjects {
 public:
  virtual ~ICommandObjects() = default;
  virtual std::string ObjectText(CPageObject& object) = 0;
  // LoadText's store: the text set (a paragraph's layout and an input field's edit line
  // discarded, an input field's variables set), the rectangle added to `dirty`, and added
  // again when re-measuring changed it.
  virtual void StoreText(CPageObject& object, std::string_view text, Rect& dirty) = 0;
  virtual Rect ObjectRect(CPageObject& object) = 0;
  virtual LOGFONT ObjectFont(CPageObject& object) = 0;
};

// Printing as the commands start it; each call shows the print dialog first.
class ICommandPrinting {
 public:
  virtual ~ICommandPrinting() = default;
  // Plain text on as many pages as it needs; without a font the printer's default.
  virtual void PrintText(std::string_view text, const std::optional<LOGFONT>& font) = 0;
  // The current page, or `rect` of it (empty: all), `percent` of the paper wide.
  virtual void PrintPageImage(int percent, const Rect& rect) = 0;
};

// Fonts that scripts add for the life of a project.
class IFontInstaller {
 public:
  virtual ~IFontInstaller() = default;
  // False when the file cannot be added.
  virtual bool InstallFontFile(std::string_view path) = 0;
  virtual void RemoveInstalledFonts() = 0;
};

struct CommandServices {
  IProfileSettings* settings = nullptr;
  // The project's profile section for SaveVariable and LoadVariable.
  std::string profileSection = "KOV";
  IClipboardService* clipboard = nullptr;
  ICommandWindow* window = nullptr;
  IStatusObjects* statusObjects = nullptr;
  ICommandObjects* objects = nullptr;
  ICommandPrinting* printing = nullptr;
  IFontInstaller* fonts = nullptr;
  SongList* songList = nullptr;
  // The application's current file ("<File>").
  std::function<std::string()> currentFile;
  std::function<void(const std::string&)> setCurrentFile;
  // ExpandPathMacros; unset: texts keep their macros.
  std::function<std::string(std::string_view)> expandPathMacros;
  // Shown while a search runs.
  std::function<void(bool)> waitCursor;
  CodePage codePage = SystemCodePage();
};

// Writes the four song-list variables and mirrors each to an object of its name.
void UpdatePlayListVariables(const SongList& list, CExprEvaluator& evaluator, IStatusObjects* objects);

}  // namespace kov
