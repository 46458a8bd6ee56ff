// The window that holds the keyboard focus while an input field is edited: a child of the
// main window, shown at 1 × 1 (a hidden widget cannot hold the focus), drawing nothing and
// transparent for the mouse. It hands keys and typed characters to the main window, which
// passes them to the page's focused field. Characters become code-page bytes here; one the
// code page cannot hold arrives as a code above 255, which a field takes without change.
#pragma once
#include <QWidget>

#include "platform/base/codepage.h"

namespace kov {

// The main window's side of the focus window.
class IInputFocusOwner {
 public:
  virtual ~IInputFocusOwner() = default;
  // Moves the focus to the page's next input field; true when one took it.
  virtual bool FocusNextInput() = 0;
  // Deactivates the page's focused input fields.
  virtual void KillInputFocus() = 0;
  // Passes a virtual key (isCharacter false) or a character to the page's focused field;
  // true when a field handled it.
  virtual bool RouteKeyToInput(int code, bool isCharacter) = 0;
};

class CInputFocusWnd : public QWidget {
 public:
  // The control id the window is known by.
  static constexpr int kControlId = 123450;

  CInputFocusWnd(QWidget* mainWindow, IInputFocusOwner& owner, const CodePage& codePage = SystemCodePage());

  // Takes the keyboard focus (the Show command of a field, a press on the page).
  void TakeFocus();

 protected:
  // Tab must reach the fields, not the widgets' focus chain.
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void RouteCharacters(const QString& text);

  IInputFocusOwner& m_owner;
  CodePage m_codePage;
};

}  // namespace kov
