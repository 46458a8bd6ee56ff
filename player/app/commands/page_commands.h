// The script commands that act on pages, objects, timers and the main window: visibility
// and page changes, the page and script timers, nested runs, values and message boxes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/rect.h"
#include "script/script_dispatch.h"

namespace kov {

class CPage;
class CPageObject;
class IPageWindow;

enum class WindowStateRequest { kMinimize, kMaximize, kRestore };

// What these commands need of the main window beyond the script host.
class IPageCommandHost {
 public:
  virtual ~IPageCommandHost() = default;
  virtual CPage* CurrentPage() = 0;
  // The window the pages reach for timers and repaints; null without one.
  virtual IPageWindow* PageWindow() = 0;
  // Position 0 first, 1 last, 2 previous, 3 next.
  virtual void SwitchPageByPosition(int position) = 0;
  // Everything a named page change does after the wait-stop flag is raised: focus, the
  // page and script timers, the transition, the page's entry and its enter script.
  virtual void GotoPageByName(std::string_view name) = 0;
  virtual void SetWindowState(WindowStateRequest request) = 0;
  // A shown input field's edit line takes the input and the keyboard focus.
  virtual void ActivateInputField(CPageObject& field) = 0;
  // An input field's text was set by a script: its edit line shows it.
  virtual void SetInputFieldText(CPageObject& field, std::string_view text) = 0;
  virtual void SetTimer(int id, double periodMs) = 0;
  virtual void KillTimer(int id) = 0;
  virtual void SetPageTimerAction(int action, std::string target) = 0;
  virtual void SetScriptTimerReference(int id, std::string reference) = 0;
  // A parsed text run now through the main window's run entry.
  virtual void RunScriptText(std::string_view text, bool reportErrors) = 0;
  // Deletes the object once no script runs; nothing when either is gone by then.
  virtual void PostDeleteObject(CPage& page, CPageObject& object) = 0;
  // The launcher's LaunchTarget on the current page (1 run, 5 a new player instance).
  virtual uint32_t LaunchTarget(std::string_view target, std::string_view argument, int mode) = 0;
  virtual std::string ExpandPathMacros(std::string_view text) = 0;
  // Hands the window over to another project: the current page's leave script, the runs
  // stopped, the deferred switch armed.
  virtual void SwitchProject(const std::string& path, const std::string& page) = 0;
  // The main window's title: the caption of its boxes.
  virtual std::string WindowTitle() = 0;
};

// Registers the commands; `host` must outlive the table.
void RegisterPageCommands(ScriptDispatchTable& table, IPageCommandHost& host);

// The families, each in its own file.
void RegisterVisibilityCommands(ScriptDispatchTable& table, IPageCommandHost& host);
void RegisterTimerCommands(ScriptDispatchTable& table, IPageCommandHost& host);
void RegisterRunCommands(ScriptDispatchTable& table, IPageCommandHost& host);
void RegisterMessageCommands(ScriptDispatchTable& table, IPageCommandHost& host);
void RegisterMovementCommands(ScriptDispatchTable& table, IPageCommandHost& host);
void RegisterWaitCommands(ScriptDispatchTable& table, IPageCommandHost& host);
void RegisterGifMatrixCommands(ScriptDispatchTable& table, IPageCommandHost& host);
void RegisterProgramCommands(ScriptDispatchTable& table, IPageCommandHost& host);

// Registers `handler` for the command of that name of the command table.
void SetCommand(ScriptDispatchTable& table, std::string_view name, ScriptCommandHandler handler);

// MessageEx's style number as message-box style bits: only what the box can show.
unsigned MessageExBoxType(int style);

// The leading decimal digits of `text` as a positive integer, saturated at INT_MAX; 0
// when it does not begin with a digit or the digits are all zero.
int LeadingPositiveInteger(std::string_view text);
// A number argument as an integer, saturated at the 32-bit range (non-finite: 0).
int SaturatedInteger(double value);

// `r` enlarged by `by` on every side, computed without overflow and clamped.
Rect EnlargedRect(const Rect& r, int by);

}  // namespace kov
