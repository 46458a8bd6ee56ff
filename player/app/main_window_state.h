// What the main window keeps beside the project: its services (registry, display mode,
// kiosk, the script side's hooks, the variable store), the measured screen, the window
// and its backdrop, the window shape, the placement that waits until the window is shown,
// the cursors, the timers and the command line. Its destructor is the window's part of
// the main window's destruction, in its order: the window (and the shape it holds), the
// backdrop, the display mode put back, the waiting placement.
#pragma once
#include <QRegion>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/argument_list.h"
#include "platform/base/display_mode_service.h"
#include "platform/base/kiosk_service.h"
#include "platform/base/profile_settings.h"
#include "platform/base/rect.h"
#include "platform/qt/services/timer_service.h"
#include "player/app/expr_queries_impl.h"
#include "player/app/main_window_hooks.h"
#include "player/app/status_objects.h"
#include "player/app/window_placement.h"

class QCursor;

namespace kov {

class CBackdropWnd;
class CPageRuntimeHost;
class CExprEvaluator;
class CursorTable;
class IPageRuntime;
class Dc;
class PlayerWindow;
struct ActivationMessage;

// The client area's sides are kept in [1, 16384] whatever a project stores.
inline constexpr int kMinClientSide = 1;
inline constexpr int kMaxClientSide = 16384;

// Main-window timers of the window's own.
inline constexpr int kTimerDateTime = 600;
inline constexpr int kTimerDeferredSwitch = 999;

struct MainWindowServices {
  IProfileSettings* registry = nullptr;        // the window position; none: not kept
  IDisplayModeService* displayMode = nullptr;  // none: no change is possible
  IKioskService* kiosk = nullptr;              // none: no kiosk switch
  IMainWindowHooks* hooks = nullptr;           // none: the defaults
  CExprEvaluator* variables = nullptr;         // none: no variable is written
  IPageRuntime* pageRuntime = nullptr;         // none: pages are entered and left bare
};

class MainWindowState {
 public:
  MainWindowState();
  ~MainWindowState();
  MainWindowState(const MainWindowState&) = delete;
  MainWindowState& operator=(const MainWindowState&) = delete;

  void SetServices(MainWindowServices services);
  IMainWindowHooks& Hooks() { return *m_hooks; }
  IDisplayModeService& DisplayMode() { return *m_displayMode; }
  IKioskService& Kiosk() { return *m_kiosk; }
  IProfileSettings* Registry() const { return m_services.registry; }
  CExprEvaluator* Variables() const { return m_services.variables; }
  IPageRuntime* PageRuntime() const { return m_services.pageRuntime; }

  // The evaluator's owner (the song list), and the status variables the window writes.
  PlayerExprOwner exprOwner;
  MainWindowStatusVariables statusVariables;
  Size screen;
  bool displayModeChanged = false;
  std::string programFileName;  // without its folder
  Rect clientRect;
  Point seeThroughOrigin;
  std::optional<QRegion> windowRegion;
  std::optional<WindowPlacement> pendingPlacement;
  std::unique_ptr<CBackdropWnd> backdrop;
  std::unique_ptr<PlayerWindow> window;
  // The pages' run time on this window; goes before the window its scroll bars are on.
  std::unique_ptr<CPageRuntimeHost> pageRuntime;
  std::unique_ptr<CursorTable> cursors;
  TimerService timers;
  ArgumentList arguments;
  // The words of a hand-off whose project switch is pending; published once, when the
  // switch has opened the project.
  std::optional<std::vector<std::string>> pendingCommandLine;
  bool kioskOn = false;

 private:
  MainWindowServices m_services;
  IMainWindowHooks m_defaultHooks;
  NullDisplayModeService m_nullDisplayMode;
  NullKioskService m_nullKiosk;
  IMainWindowHooks* m_hooks = &m_defaultHooks;
  IDisplayModeService* m_displayMode = &m_nullDisplayMode;
  IKioskService* m_kiosk = &m_nullKiosk;
};

}  // namespace kov
