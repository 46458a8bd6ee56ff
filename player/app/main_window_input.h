// What the main window keeps for the mouse and the keys: the pressed object (by page and
// id, found again at each use), the press point, the window drag and the image pan, the
// button capture, the paragraph drag, the held keys, the focus window that holds the
// keyboard input of the pages' fields, the edit lines' host and the tooltip bubble. The
// services it calls that other parts of the player provide (fades, video commands,
// launches, plug-in mouse calls) come through IInputHooks.
#pragma once
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/base/rect.h"

class QAction;
class QMenu;
class QPoint;
#include "player/pages/page_object.h"

namespace kov {

class CBubble;
class CInputFocusWnd;
class CPage;
class IInteractionHost;
class InputFieldHost;

// Mouse-key flags (MK_).
inline constexpr unsigned kMkLButton = 0x0001;
inline constexpr unsigned kMkRButton = 0x0002;
inline constexpr unsigned kMkShift = 0x0004;
inline constexpr unsigned kMkControl = 0x0008;

// The paragraph drag cursor.
inline constexpr int kParagraphDragCursor = 18015;

// Plug-in mouse events.
enum class PluginMouseEvent { Down, Up, Move, RightDown, RightUp };

class IInputHooks {
 public:
  virtual ~IInputHooks() = default;
  // The fade of a hover target from `startValue`; the default hides it at once (through
  // the page run time's hide).
  virtual bool StartFadeOut(CPage& /*page*/, CPageObject& /*object*/, double /*startValue*/) { return false; }
  virtual double VideoCommand(CPageObject& /*object*/, int /*command*/, double /*value*/) { return 0.0; }
  virtual uint32_t LaunchTarget(const std::string& /*target*/, const std::string& /*argument*/,
                                int /*mode*/) {
    return 0;
  }
  // 0: no mouse events, 1: presses and releases, above 1: moves too.
  virtual int PluginWantsMouse(CPageObject& /*object*/) { return 0; }
  virtual void PluginMouse(CPageObject& /*object*/, PluginMouseEvent /*event*/, Point /*relative*/) {}
  // Runs the pop-up menu at the screen point; the chosen item or none.
  virtual QAction* TrackPopupMenu(QMenu& menu, const QPoint& globalPoint);
};

struct MainWindowInput {
  MainWindowInput();
  ~MainWindowInput();

  // The pressed object: page (CPlayerDlg's page index) and id; none without an object.
  int pressedPage = 0;
  ObjectId pressedObject = kNoObject;
  bool hasPressed = false;
  uint64_t pressedGeneration = 0;
  Point pressPoint;
  bool windowDrag = false;
  Point windowOrigin;
  bool imagePan = false;
  Point panOrigin;
  bool buttonCapture = false;
  bool paragraphDrag = false;
  int fullScreenVideoCount = 0;
  // Virtual keys held down in the player's windows.
  std::set<int> heldKeys;

  IInputHooks defaultHooks;
  // The main window's own, from its set-up on; what `hooks` falls back to.
  std::unique_ptr<IInputHooks> ownHooks;
  IInputHooks* hooks = &defaultHooks;
  std::unique_ptr<IInteractionHost> pageHost;
  std::unique_ptr<InputFieldHost> fieldHost;
  std::unique_ptr<CInputFocusWnd> focusWnd;
  std::unique_ptr<CBubble> bubble;
};

}  // namespace kov
