#include "player/app/commands/installed_fonts.h"

#include <QFontDatabase>

#include "platform/base/winpath.h"

namespace kov {

CInstalledFonts::~CInstalledFonts() {
  RemoveInstalledFonts();
}

bool CInstalledFonts::InstallFontFile(std::string_view path) {
  const int id = QFontDatabase::addApplicationFont(QString::fromStdString(NativePath(path, m_codePage)));
  if (id < 0) return false;
  m_paths.emplace_back(path);
  m_ids.push_back(id);
  return true;
}

void CInstalledFonts::RemoveInstalledFonts() {
  // Each font is removed once; a second call finds nothing left to remove.
  for (int id : m_ids) QFontDatabase::removeApplicationFont(id);
  m_ids.clear();
}

}  // namespace kov
