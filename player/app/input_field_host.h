// The main window's side of the input fields: the clipboard shortcuts (the hot keys
// Ctrl+C, Ctrl+V and Ctrl+X, ids 1, 2 and 3), the clipboard in the project's code page,
// and the edit lines' host over the main window.
//
// The shortcuts act in the player's own window only: hot keys registered with the desktop
// would take these keys from every other program while a field is active. Like hot keys
// they take the key before the main window's key handling sees it.
#pragma once
#include <QPointer>
#include <QShortcut>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/codepage.h"
#include "player/pages/edit_line.h"

namespace kov {

class CPageObject;

// The clipboard's text in a code page (characters it cannot hold become "?"), and text put
// there from it. None when the clipboard holds no text.
std::optional<std::string> ReadClipboardText(const CodePage& codePage);
void WriteClipboardText(const CodePage& codePage, std::string_view text);

// Hot keys of one window, as shortcuts on it; WM_HOTKEY becomes a call of `onHotKey` with
// the id.
class HotKeys {
 public:
  HotKeys(QWidget* window, std::function<void(int id)> onHotKey);
  ~HotKeys();
  HotKeys(const HotKeys&) = delete;
  HotKeys& operator=(const HotKeys&) = delete;

  // SetHotKey: registers (replacing an id already registered) or unregisters a hot key
  // of MOD_ modifiers and a virtual key; false when the key has no shortcut.
  bool SetHotKey(bool registered, int id, unsigned modifiers, int virtualKey);
  bool IsRegistered(int id) const;

 private:
  QPointer<QWidget> m_window;
  std::function<void(int)> m_onHotKey;
  // By id 1 to 3 (0 unused); made at the first registration and only disabled after.
  std::array<QPointer<QShortcut>, 4> m_shortcuts;
};

// The clipboard command a hot key gives to the pressed object: only an input field with an
// edit line takes it (the edit line itself acts only while focused).
void DoClipboardHotKey(CPageObject* pressed, IEditLineHost& host, int id);

// What the main window does for an edit line. The three clipboard hot keys go to
// `onHotKey` (the main window finds its pressed object there).
struct InputFieldHostHooks {
  std::function<void(const Rect&)> invalidate;
  std::function<void(CPageObject*)> commit;
  std::function<void(int id)> onHotKey;
};

class InputFieldHost : public IEditLineHost {
 public:
  InputFieldHost(QWidget* window, const CodePage& codePage, InputFieldHostHooks hooks);

  void InvalidateRect(const Rect& r) override;
  int ClientWidth() const override;
  void SetClipboardHotKeys(bool enabled) override;
  bool ShiftDown() const override;
  std::optional<std::string> ClipboardText() override;
  void SetClipboardText(std::string_view text) override;
  void CommitInputField(CPageObject* field) override;

  HotKeys& Keys() { return m_hotKeys; }

 private:
  QPointer<QWidget> m_window;
  CodePage m_codePage;
  InputFieldHostHooks m_hooks;
  HotKeys m_hotKeys;
};

}  // namespace kov
