// Fonts that scripts add for the life of a project, as application fonts of Qt. Qt tells
// every widget of the change itself (QEvent::ApplicationFontChange), on which the main
// window repaints.
#pragma once
#include <string>
#include <vector>

#include "platform/base/codepage.h"
#include "player/app/commands/command_services.h"

namespace kov {

class CInstalledFonts : public IFontInstaller {
 public:
  explicit CInstalledFonts(CodePage codePage = SystemCodePage()) : m_codePage(std::move(codePage)) {}
  ~CInstalledFonts() override;

  bool InstallFontFile(std::string_view path) override;
  // Removes every font added so far, in the order added; run at close and before another
  // project is read.
  void RemoveInstalledFonts() override;

  const std::vector<std::string>& Paths() const { return m_paths; }

 private:
  CodePage m_codePage;
  std::vector<std::string> m_paths;
  std::vector<int> m_ids;
};

}  // namespace kov
