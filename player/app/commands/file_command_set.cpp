/*
 * Assembles the services record that the file commands work through, from the pieces the main
 * window supplies, and registers the commands over it by reference, so this object must outlive
 * the table's use.
 */
#include "player/app/commands/file_command_set.h"

#include "platform/qt/services/qt_clipboard_service.h"
#include "player/app/commands/command_window.h"
#include "player/app/commands/file_commands.h"

namespace kov {

struct CFileCommandSet::Parts {
  QtClipboardService clipboard;
  CommandWindow window;
  std::unique_ptr<ICommandPrinting> printing;
};

CFileCommandSet::CFileCommandSet(FileCommandSetup setup) : m_fonts(setup.codePage) {
  // Built before the record is filled, because the record takes raw pointers into Parts, which
  // stays at one heap address.
  m_parts.reset(new Parts{QtClipboardService(setup.codePage),
                          CommandWindow(setup.window, std::move(setup.discardPendingPlacement)),
                          std::move(setup.printing)});
  m_services.settings = setup.settings;
  m_services.clipboard = &m_parts->clipboard;
  m_services.window = &m_parts->window;
  m_services.statusObjects = setup.statusObjects;
  m_services.objects = setup.objects;
  m_services.printing = m_parts->printing.get();
  m_services.fonts = &m_fonts;
  m_services.songList = &m_songs;
  m_services.currentFile = std::move(setup.currentFile);
  m_services.setCurrentFile = std::move(setup.setCurrentFile);
  m_services.expandPathMacros = std::move(setup.expandPathMacros);
  m_services.waitCursor = std::move(setup.waitCursor);
  m_services.codePage = setup.codePage;
}

// Defined here because unique_ptr needs the complete Parts type to delete it.
CFileCommandSet::~CFileCommandSet() = default;

void CFileCommandSet::Register(ScriptDispatchTable& table) {
  RegisterFileCommands(table, m_services);
}

}  // namespace kov
