/*
 * Passes text to and from the application's clipboard, converting it with the code page held by
 * the service; a clipboard without text reads as no value.
 */
#include "platform/qt/services/qt_clipboard_service.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace kov {

void QtClipboardService::SetText(std::string_view text) {
  QGuiApplication::clipboard()->setText(QString::fromStdU16String(m_codePage.ToUtf16(text)));
}

std::optional<std::string> QtClipboardService::GetText() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data || !data->hasText()) return std::nullopt;
  return m_codePage.FromUtf16(data->text().toStdU16String());
}

}  // namespace kov
