// The host of an external program object: another program started for the object, whose
// main window is found among the X server's windows and embedded in a native child of the
// page view at the object's rectangle, cropped as the object asks; "Open" on button face
// while no window is attached, and a click there starts the program again.
//
// X11 lets a program's window be embedded only on the xcb platform; elsewhere nothing is
// started and the placeholder stays. A program cannot be started hidden there either, so
// its window may show at top level for the moment before it is embedded.
#pragma once
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "media/externalapp/external_app_settings.h"
#include "media/externalapp/window_system.h"
#include "media/windowed/host_window.h"
#include "platform/base/codepage.h"
#include "player/pages/object_companions.h"

class QProcess;
class QWidget;

namespace kov {

class IWaitService;
class ExternalAppHostWidget;

struct ExternalAppServices {
  IWaitService* wait = nullptr;            // none: the waits after the start are skipped
  std::shared_ptr<IWindowSystem> windows;  // none: nothing can be embedded, nothing starts
  CodePage codePage = SystemCodePage();
  // The browser's Exec-style command line for an address (UTF-8); GetBrowserCommand when
  // not given.
  std::function<std::string(std::string_view)> browserCommand;
};

class CExternalAppWnd : public IExternalAppWindow, public CWindowedHostBase {
 public:
  explicit CExternalAppWnd(ExternalAppServices services);
  ~CExternalAppWnd() override;

  // Starts the program and embeds its window: true once a window is attached. With a
  // window attached already it is only put back in place, and the result is false.
  bool Launch(const ExternalAppSettings& settings);
  // Makes the host window; refused once made.
  bool Create(const Rect& rect, QWidget* parent);

  // IExternalAppWindow. Closing asks the window to close and waits up to 1000 ms for the
  // program; terminating kills it. Both act only on an attached window.
  void CloseHosted() override;
  void TerminateHosted() override;
  // X11 has no menus of other programs to reach, nor numbered window messages: nothing
  // is sent.
  void SendMenuCommand(int position, int item, int subItem) override;

  // IWindowedHost: less the corner rectangle with corner cut.
  bool ApplyRegion(const Region& region, int left, int top, bool redraw) override;

  // Handles the thread's events for `ms`; ends at once when the player is asked to close.
  // False when the host was deleted meanwhile (the caller must not touch it).
  bool WaitPumping(int ms);

  bool HasProgramWindow() const { return m_window != 0; }
  NativeWindowId ProgramWindow() const { return m_window; }
  // The started program's exit code once it has ended and was collected.
  std::optional<int> ProgramExitCode() const;

 private:
  bool StartProgram(const ExternalAppCommandLine& command);
  bool WaitForProgramWindow(int pid);
  void Attach(NativeWindowId window);
  void PlaceProgramWindow(const Rect& placement);
  void ShowPlaceholder();
  void ForgetWindow();
  void KillPrograms();
  void OnPaint(ExternalAppHostWidget& widget);
  void OnPress();
  void OnResize(int width, int height);
  void OnHostDestroyed();

  ExternalAppServices m_services;
  ExternalAppSettings m_settings;
  bool m_created = false;
  bool m_launching = false;
  NativeWindowId m_window = 0;
  QPointer<QWidget> m_container;
  QPointer<ExternalAppHostWidget> m_widget;
  // The program last started, and those started before it by retries: a deleted host
  // ends them all, since none can be asked to close without a window.
  std::unique_ptr<QProcess> m_process;
  std::vector<std::unique_ptr<QProcess>> m_earlier;
  Rect m_lastPlacement;
  Rect m_cornerRect;
  // Cleared by the destructor: a wait that pumps events finds out whether a page change
  // deleted the host meanwhile.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace kov
