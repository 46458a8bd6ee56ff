/*
 * Serves edit lines through Qt: it converts clipboard text between UTF-16 and the project's code
 * page, and turns shortcut presses into calls with a hot key id. InputFieldHost passes repaint and
 * commit requests on to its hooks and skips a hook that is not set. SetClipboardHotKeys switches
 * the three clipboard keys together; a press then reaches the onHotKey hook, and DoClipboardHotKey
 * carries an id to the edit line of the pressed object.
 */
#include "player/app/input_field_host.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "player/app/virtual_keys.h"
#include "player/pages/page_object.h"

namespace kov {

std::optional<std::string> ReadClipboardText(const CodePage& codePage) {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return std::nullopt;
  const QMimeData* data = clipboard->mimeData();
  if (data == nullptr || !data->hasText()) return std::nullopt;
  // The view below points into this string's buffer, so the string stays in a local until the
  // conversion is done.
  const QString text = data->text();
  return codePage.FromUtf16(
      std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())));
}

void WriteClipboardText(const CodePage& codePage, std::string_view text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return;
  const std::u16string wide = codePage.ToUtf16(text);
  clipboard->setText(QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size())));
}

HotKeys::HotKeys(QWidget* window, std::function<void(int id)> onHotKey)
    : m_window(window), m_onHotKey(std::move(onHotKey)) {}

HotKeys::~HotKeys() {
  // The shortcuts are children of the window. If the window went first, the QPointers are null and
  // the deletes do nothing.
  for (auto& shortcut : m_shortcuts) delete shortcut.data();
}

bool HotKeys::SetHotKey(bool registered, int id, unsigned modifiers, int virtualKey) {
  if (id < 1 || id >= static_cast<int>(m_shortcuts.size())) return false;
  QPointer<QShortcut>& shortcut = m_shortcuts[static_cast<size_t>(id)];
  // Unregistering only disables: a hot key's own command may end in unregistering it,
  // inside the shortcut's signal.
  if (!registered) {
    if (shortcut != nullptr) shortcut->setEnabled(false);
    return true;
  }
  const int key = QtKeyFromVirtualKey(virtualKey, modifiers);
  if (key == 0 || m_window == nullptr) return false;
  if (shortcut == nullptr) {
    shortcut = new QShortcut(m_window.data());
    shortcut->setContext(Qt::WindowShortcut);
    // The lambda uses this object; the destructor deletes the shortcut, which ends the connection.
    // Connecting once per id keeps a key that is registered again from calling back twice.
    QObject::connect(shortcut.data(), &QShortcut::activated, shortcut.data(), [this, id] {
      if (m_onHotKey) m_onHotKey(id);
    });
  }
  shortcut->setKey(QKeySequence(key));
  shortcut->setEnabled(true);
  return true;
}

bool HotKeys::IsRegistered(int id) const {
  if (id < 1 || id >= static_cast<int>(m_shortcuts.size())) return false;
  const QPointer<QShortcut>& shortcut = m_shortcuts[static_cast<size_t>(id)];
  return shortcut != nullptr && shortcut->isEnabled();
}

void DoClipboardHotKey(CPageObject* pressed, IEditLineHost& host, int id) {
  if (pressed == nullptr || pressed->m_kind != ObjectKind::INPUTFIELD) return;
  if (auto* line = dynamic_cast<CEditLine*>(pressed->m_editLine.get())) line->DoClipboard(&host, id);
}

// m_hotKeys takes its callback from m_hooks, since the parameter has been moved from by then. This
// relies on m_hooks being declared before m_hotKeys.
InputFieldHost::InputFieldHost(QWidget* window, const CodePage& codePage, InputFieldHostHooks hooks)
    : m_window(window),
      m_codePage(codePage),
      m_hooks(std::move(hooks)),
      m_hotKeys(window, m_hooks.onHotKey) {}

void InputFieldHost::InvalidateRect(const Rect& r) {
  if (m_hooks.invalidate) m_hooks.invalidate(r);
}

int InputFieldHost::ClientWidth() const {
  return m_window != nullptr ? m_window->width() : 0;
}

void InputFieldHost::SetClipboardHotKeys(bool enabled) {
  m_hotKeys.SetHotKey(enabled, kClipboardCopy, kModControl, 'C');
  m_hotKeys.SetHotKey(enabled, kClipboardPaste, kModControl, 'V');
  m_hotKeys.SetHotKey(enabled, kClipboardCut, kModControl, 'X');
}

// Asks for the keyboard's state at this moment; keyboardModifiers would give the state as of the
// last event handled.
bool InputFieldHost::ShiftDown() const {
  return (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
}

std::optional<std::string> InputFieldHost::ClipboardText() {
  return ReadClipboardText(m_codePage);
}

void InputFieldHost::SetClipboardText(std::string_view text) {
  WriteClipboardText(m_codePage, text);
}

void InputFieldHost::CommitInputField(CPageObject* field) {
  if (m_hooks.commit) m_hooks.commit(field);
}

}  // namespace kov
