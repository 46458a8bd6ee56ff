/*
 * Holds the folders and file names behind the path macros and makes them reachable through one
 * global pointer. DiscoverFolders collects the folders before the object exists, and the
 * constructor takes them as given. PathMacroValues then bundles them with the current and project
 * files for the macro table. A change of project file must go through SetProjectFile, which also
 * marks that table stale.
 */
#include "player/app/player_app.h"

#include <fstream>
#include <sstream>

#include "player/app/player_dlg.h"
#include "player/document/private_temp_folder.h"

namespace kov {

namespace {

CPlayerApp* g_app = nullptr;

// The mounts table writes a blank, a tab, a line feed and a backslash in a name as \040,
// \011, \012 and \134.
std::string UnescapeMountField(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    // Three characters must follow the backslash. For "\040" the digits "040" are octal for 32, a
    // blank; i moves on by 3 and the loop's own step passes the fourth character.
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string digits = field.substr(i + 1, 3);
      if (digits.find_first_not_of("01234567") == std::string::npos) {
        out += static_cast<char>(std::stoi(digits, nullptr, 8));
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

std::string ReadAll(const char* path) {
  std::ifstream in(path);
  std::ostringstream text;
  // A file that cannot be opened gives an empty text, which FirstOpticalMount answers with an
  // empty mount point.
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::string FirstOpticalMount(const std::string& mountsTable) {
  std::istringstream lines(mountsTable);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string device, mountPoint, type;
    // Lines with fewer than three fields are passed over.
    if (!(fields >> device >> mountPoint >> type)) continue;
    if (type == "iso9660" || type == "udf") return UnescapeMountField(mountPoint);
  }
  return {};
}

CPlayerApp::CPlayerApp(PlayerAppFolders folders) : m_folders(std::move(folders)) {
  g_app = this;
  m_directXVersion = GetDirectXVersion();
}

CPlayerApp::~CPlayerApp() {
  // Clears the pointer only if it is still this object's, so a newer instance stays reachable.
  if (g_app == this) g_app = nullptr;
}

CPlayerApp* CPlayerApp::Instance() {
  return g_app;
}

PlayerAppFolders CPlayerApp::DiscoverFolders(const IProfileSettings* settings) {
  PlayerAppFolders folders;
  folders.programFile = CurrentProgramFile();
  const PrivateTempFolders temp = OpenPrivateTempFolders();
  folders.tempFolder = temp.temp;
  folders.embeddedFolder = temp.embedded;
  if (settings) {
    folders.windowsFolder = settings->GetProfileString(kPlayerSettingsSection, "Windows", "");
    folders.systemFolder = settings->GetProfileString(kPlayerSettingsSection, "System", "");
    folders.cdDrive = settings->GetProfileString(kPlayerSettingsSection, "CD", "");
  }
  // A drive named in the settings wins; the mounts table is read only when there is none.
  if (folders.cdDrive.empty()) folders.cdDrive = FirstOpticalMount(ReadAll("/proc/mounts"));
  return folders;
}

PathMacroSources CPlayerApp::PathMacroValues() const {
  PathMacroSources s;
  s.projectFile = ProjectFile();
  s.cdDrive = m_folders.cdDrive;
  s.currentFile = m_currentFile;
  s.embedded = m_folders.embeddedFolder;
  s.windowsFolder = m_folders.windowsFolder;
  s.systemFolder = m_folders.systemFolder;
  s.tempFolder = m_folders.tempFolder;
  return s;
}

std::string CPlayerApp::ProjectFile() const {
  // The program file is kept in UTF-8 and is converted, while m_projectFile is already project
  // text.
  return m_projectFile.empty() ? SystemCodePage().FromUtf8(m_folders.programFile) : m_projectFile;
}

void CPlayerApp::SetProjectFile(std::string file) {
  m_projectFile = std::move(file);
  // Without this the "<SrcDir>" and "<SrcDrive>" of the previous project would stay in use.
  InvalidatePathMacros();
}

}  // namespace kov
