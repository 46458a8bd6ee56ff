#include "player/app/input_focus_wnd.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>

#include "player/app/virtual_keys.h"

namespace kov {

namespace {

// The code a character is typed as: its code-page byte, or 256 when the code page cannot
// hold it.
int CharacterCode(const CodePage& codePage, char16_t c) {
  if (c < 0x80) return c;
  const std::string bytes = codePage.FromUtf16(std::u16string_view(&c, 1));
  if (bytes.size() != 1 || bytes[0] == '?') return 256;
  return static_cast<unsigned char>(bytes[0]);
}

}  // namespace

CInputFocusWnd::CInputFocusWnd(QWidget* mainWindow, IInputFocusOwner& owner, const CodePage& codePage)
    : QWidget(mainWindow), m_owner(owner), m_codePage(codePage) {
  setObjectName(QStringLiteral("InputFocusWnd"));
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setGeometry(0, 0, 1, 1);
  show();
}

void CInputFocusWnd::TakeFocus() {
  setFocus(Qt::OtherFocusReason);
}

bool CInputFocusWnd::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    keyPressEvent(static_cast<QKeyEvent*>(event));
    return true;  // an ignored key still goes on to the main window
  }
  return QWidget::event(event);
}

void CInputFocusWnd::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
    if (m_owner.FocusNextInput())
      event->accept();
    else
      event->ignore();
    return;
  }
  if (key == Qt::Key_Escape) {
    m_owner.KillInputFocus();
    event->ignore();
    return;
  }
  const int vk = VirtualKeyFromQt(key);
  if (vk != 0 && m_owner.RouteKeyToInput(vk, false)) {
    event->accept();
    return;
  }
  // A key the field did not take goes on to the main window's key handling, and its text
  // reaches the field as characters.
  RouteCharacters(event->text());
  event->ignore();
}

void CInputFocusWnd::RouteCharacters(const QString& text) {
  for (QChar c : text) m_owner.RouteKeyToInput(CharacterCode(m_codePage, c.unicode()), true);
}

void CInputFocusWnd::inputMethodEvent(QInputMethodEvent* event) {
  RouteCharacters(event->commitString());
  event->accept();
}

QVariant CInputFocusWnd::inputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
    case Qt::ImEnabled:
      return true;
    case Qt::ImCursorRectangle:
      return QRect(0, 0, 1, 1);
    default:
      return QWidget::inputMethodQuery(query);
  }
}

void CInputFocusWnd::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  m_owner.KillInputFocus();
}

}  // namespace kov
