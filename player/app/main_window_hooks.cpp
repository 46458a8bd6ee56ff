/*
 * Default object lookup, showing, hiding and deletion for hooks that do not override them, working
 * directly on the document and its pages.
 */
#include "player/app/main_window_hooks.h"

#include <optional>

#include "player/document/page_manager.h"

namespace kov {

namespace {

constexpr std::string_view kStatusPrefix = "CBK_";

}  // namespace

CPageObject* IMainWindowHooks::FindObjectByName(CPageManager& document, std::string_view reference) {
  // substr clamps to the length, so a reference shorter than the prefix, even an empty one,
  // compares unequal and takes the general lookup.
  if (reference.substr(0, kStatusPrefix.size()) == kStatusPrefix) {
    if (CPageObject* o = document.MasterLayer().FindObject(reference, false)) return o;
    if (CPageObject* o = document.MasterPage().FindObject(reference, false)) return o;
    CPage* page = document.GetCurrentPage();
    return page ? page->FindObject(reference, false) : nullptr;
  }
  return document.FindObject(reference);
}

void IMainWindowHooks::ShowObject(CPage& page, CPageObject& object) {
  page.ShowObject(nullptr, &object, false, false);
}

void IMainWindowHooks::HideObject(CPage& /*page*/, CPageObject& object) {
  object.m_hidden = 1;
}

// An object that is not in this page's list is left alone; otherwise `object` dangles once the
// erase is done.
void IMainWindowHooks::DeleteObject(CPage& page, CPageObject& object) {
  if (const std::optional<size_t> node = page.FindNode(&object)) {
    page.m_objects.erase(page.m_objects.begin() + static_cast<std::ptrdiff_t>(*node));
  }
}

}  // namespace kov
