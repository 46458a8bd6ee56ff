// The clipboard over QClipboard. Qt's clipboard never refuses to be opened, so Open
// always succeeds; texts are converted between the code page and Unicode here.
#pragma once
#include "platform/base/clipboard_service.h"
#include "platform/base/codepage.h"

namespace kov {

class QtClipboardService : public IClipboardService {
 public:
  explicit QtClipboardService(CodePage codePage = SystemCodePage()) : m_codePage(std::move(codePage)) {}

  void SetText(std::string_view text) override;
  std::optional<std::string> GetText() override;

 private:
  CodePage m_codePage;
};

}  // namespace kov
