// Everything the file, dialog, clipboard, printing and system commands need, owned in one
// place for the main window: the clipboard, the window frame, private fonts, printing, the
// song list and the services record, made from what the main window provides.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "imaging/rgb_image.h"
#include "player/app/commands/command_services.h"
#include "player/app/commands/installed_fonts.h"

class QWidget;

namespace kov {

class IDialogService;
class ScriptDispatchTable;

struct FileCommandSetup {
  QWidget* window = nullptr;  // the main window
  IDialogService* dialogs = nullptr;
  IProfileSettings* settings = nullptr;
  IStatusObjects* statusObjects = nullptr;
  ICommandObjects* objects = nullptr;
  std::function<void()> discardPendingPlacement;
  // PrintText, PrintPage and PrintRect (CommandPrinting); none prints nothing.
  std::unique_ptr<ICommandPrinting> printing;
  std::function<std::string()> currentFile;
  std::function<void(const std::string&)> setCurrentFile;
  std::function<std::string(std::string_view)> expandPathMacros;
  std::function<void(bool)> waitCursor;
  CodePage codePage = SystemCodePage();
};

class CFileCommandSet {
 public:
  explicit CFileCommandSet(FileCommandSetup setup);
  ~CFileCommandSet();
  CFileCommandSet(const CFileCommandSet&) = delete;
  CFileCommandSet& operator=(const CFileCommandSet&) = delete;

  // Registers the commands (RegisterFileCommands) over the services held here.
  void Register(ScriptDispatchTable& table);

  // The project's profile section for SaveVariable and LoadVariable ("KOV" until set).
  void SetProfileSection(std::string section) { m_services.profileSection = std::move(section); }
  // At close and before another project is read.
  void RemoveInstalledFonts() { m_fonts.RemoveInstalledFonts(); }
  SongList& Songs() { return m_songs; }
  CommandServices& Services() { return m_services; }

 private:
  struct Parts;
  std::unique_ptr<Parts> m_parts;
  CInstalledFonts m_fonts;
  SongList m_songs;
  CommandServices m_services;
};

}  // namespace kov
