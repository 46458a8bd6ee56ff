#include "platform/qt/services/qt_dialog_service.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <utility>
#include <vector>

namespace kov {

namespace {

// Win32 button ids beyond the ones the dialog-service header names.
constexpr int kIdAbort = 3;
constexpr int kIdRetry = 4;
constexpr int kIdIgnore = 5;

struct ButtonSpec {
  QMessageBox::StandardButton button;
  int id;
};

std::vector<ButtonSpec> ButtonsOf(unsigned style) {
  switch (style & 0x0F) {
    case 1:
      return {{QMessageBox::Ok, kIdOk}, {QMessageBox::Cancel, kIdCancel}};
    case 2:
      return {
          {QMessageBox::Abort, kIdAbort}, {QMessageBox::Retry, kIdRetry}, {QMessageBox::Ignore, kIdIgnore}};
    case 3:
      return {{QMessageBox::Yes, kIdYes}, {QMessageBox::No, kIdNo}, {QMessageBox::Cancel, kIdCancel}};
    case 4:
      return {{QMessageBox::Yes, kIdYes}, {QMessageBox::No, kIdNo}};
    case 5:
      return {{QMessageBox::Retry, kIdRetry}, {QMessageBox::Cancel, kIdCancel}};
    default:
      return {{QMessageBox::Ok, kIdOk}};
  }
}

QMessageBox::Icon IconOf(unsigned style) {
  switch (style & 0xF0) {
    case kMbIconError:
      return QMessageBox::Critical;
    case kMbIconQuestion:
      return QMessageBox::Question;
    case kMbIconWarning:
      return QMessageBox::Warning;
    case kMbIconInformation:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

}  // namespace

int QtDialogService::MessageBox(std::string_view text, std::string_view caption, unsigned style) {
  bool timedOut = false;
  return MessageBoxWithTimeout(text, caption, style, 0, timedOut);
}

int QtDialogService::MessageBoxWithTimeout(std::string_view text, std::string_view caption, unsigned style,
                                           int timeoutMs, bool& timedOut) {
  timedOut = false;
  QMessageBox box(IconOf(style), QString::fromStdU16String(m_codePage.ToUtf16(caption)),
                  QString::fromStdU16String(m_codePage.ToUtf16(text)), QMessageBox::NoButton,
                  m_parent.data());
  const std::vector<ButtonSpec> buttons = ButtonsOf(style);
  // The default button is the first unless MB_DEFBUTTON2 or MB_DEFBUTTON3 names another.
  const size_t defaultIndex = std::min<size_t>((style >> 8) & 0x0F, buttons.size() - 1);
  for (size_t i = 0; i < buttons.size(); ++i) {
    QPushButton* b = box.addButton(buttons[i].button);
    if (i == defaultIndex) box.setDefaultButton(b);
  }
  // Closing the box with its close button or Esc answers as Windows does: Cancel when the
  // box has one, else the only button, else nothing more useful than the first.
  // The timer belongs to this box: it can end nothing else, and goes with it.
  QTimer timeout(&box);
  if (timeoutMs > 0) {
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &box, [&] {
      timedOut = true;
      box.done(kIdOk);
    });
    timeout.start(timeoutMs);
  }
  box.exec();
  if (timedOut) return kIdOk;
  const QMessageBox::StandardButton clicked = box.standardButton(box.clickedButton());
  for (const ButtonSpec& b : buttons) {
    if (b.button == clicked) return b.id;
  }
  for (const ButtonSpec& b : buttons) {
    if (b.id == kIdCancel) return kIdCancel;
  }
  return buttons.front().id;
}

}  // namespace kov
