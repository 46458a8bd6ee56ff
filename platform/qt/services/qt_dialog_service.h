// The message boxes of the player as Qt message boxes: the Win32 button sets and icons of
// the style bits, modal over the main window when there is one, answering with the Win32
// button id. Texts arrive as code-page bytes and are decoded here, at the edge.
#pragma once
#include <QPointer>
#include <QWidget>

#include "platform/base/codepage.h"
#include "platform/base/dialog_service.h"

namespace kov {

class QtDialogService : public IDialogService {
 public:
  explicit QtDialogService(CodePage codePage = SystemCodePage()) : m_codePage(std::move(codePage)) {}

  // The window the boxes are modal over; none: application-modal, centred on the screen.
  void SetParent(QWidget* parent) { m_parent = parent; }

  int MessageBox(std::string_view text, std::string_view caption, unsigned style) override;
  int MessageBoxWithTimeout(std::string_view text, std::string_view caption, unsigned style, int timeoutMs,
                            bool& timedOut) override;

 private:
  CodePage m_codePage;
  QPointer<QWidget> m_parent;
};

}  // namespace kov
