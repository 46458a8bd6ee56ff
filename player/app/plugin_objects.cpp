/*
 * Fills a PluginSetup from the main window and creates the plug-in object with it. Its target
 * lookup has two stages: a name is resolved once to a page and an object id, and the function
 * returned then reads that object's current rectangle at each call. These functions hold the
 * dialog and its document by reference, so both must outlive them.
 */
#include "player/app/plugin_objects.h"

#include <vector>

#include "media/plugin/plugin_setup.h"
#include "platform/base/winpath.h"
#include "player/app/path_macros.h"
#include "player/app/player_dlg.h"
#include "player/app/player_window.h"
#include "player/document/page_manager.h"
#include "player/pages/page.h"
#include "player/pages/page_object.h"

namespace kov {

namespace {

bool HoldsPage(const CPageManager& document, const CPage* page) {
  if (page == &document.MasterPage() || page == &document.MasterLayer()) return true;
  for (const auto& p : document.Pages()) {
    if (p.get() == page) return true;
  }
  return false;
}

// The page of the document that holds `object`.
const CPage* PageOf(const CPageManager& document, const CPageObject& object) {
  std::vector<const CPage*> pages{&document.MasterLayer(), &document.MasterPage()};
  for (const auto& p : document.Pages()) pages.push_back(p.get());
  for (const CPage* page : pages) {
    // The address decides, not the id alone: if two pages each had an object 7, only the page
    // holding this very object would match.
    if (page->FindObjectById(object.m_id) == &object) return page;
  }
  return nullptr;
}

}  // namespace

void CreatePluginObject(CPlayerDlg& dlg, CPageObject& object) {
  PluginSetup setup;
  setup.programFolder = FolderPart(dlg.ProgramFile());
  setup.expandPathMacros = [](std::string_view text) { return ExpandPathMacros(text); };
  setup.codePage = dlg.TextCodePage();
  // winId() creates the native window if there is none yet.
  if (PlayerWindow* window = dlg.Window()) setup.mainWindow = static_cast<uintptr_t>(window->winId());
  setup.findTarget = [&dlg](std::string_view name) -> std::function<std::optional<Rect>()> {
    CPageObject* target = dlg.FindObjectByName(name, true);
    if (target == nullptr) return {};
    CPageManager& document = dlg.Document();
    const CPage* page = PageOf(document, *target);
    if (page == nullptr) return {};
    // Found again at every call: a script may delete the object, or the project go.
    return [&document, page, id = target->m_id]() -> std::optional<Rect> {
      // The stored page pointer may dangle by now, so it is only compared with the document's
      // pages until one of them matches; after that it can be followed.
      if (!HoldsPage(document, page)) return std::nullopt;
      const CPageObject* o = page->FindObjectById(id);
      if (o == nullptr) return std::nullopt;
      return o->m_rect;
    };
  };
  CreatePlugin(object, setup);
}

}  // namespace kov
