/*
 * Keeps the page list of a project and moves m_currentPage, a plain pointer into m_pages, between
 * its entries. Both Goto methods follow one path: deactivate the current page, find the target,
 * note the name being left, run the leave script, then switch. That script can replace the project
 * through ReplaceProject or empty the list, so m_pageListGeneration is compared before the target
 * is used. Activating the new page is a separate step, OnPageShown. Runtime and main window may
 * both be null, and their steps are then skipped.
 */
#include "player/document/page_manager.h"

#include <utility>

#include "platform/base/numbers.h"
#include "platform/base/strings.h"
#include "player/pages/object_kind.h"

namespace kov {

namespace {

constexpr int kFirstMasterVersion = 3;
constexpr int kFirstFileStoreVersion = 7;
constexpr size_t kPointBytes = 8;

constexpr std::string_view kPageNameVariable = "CBK_PageName";
constexpr std::string_view kErrorVariable = "CBK_Error";
constexpr std::string_view kAppFileNameObject = "CBK_AppFileName";

}  // namespace

CPageManager::CPageManager(std::string programFolder, std::shared_ptr<ExtractedFiles> extraction)
    : m_programFolder(std::move(programFolder)),
      m_masterPage(NewPage()),
      m_masterLayer(NewPage()),
      m_fileStore(std::make_unique<CEmbeddedFileStore>(std::move(extraction))) {
  NameMasterPages();
}

CPageManager::~CPageManager() = default;

std::unique_ptr<CPage> CPageManager::NewPage() const {
  return std::make_unique<CPage>(m_programFolder);
}

// Used again before each lookup by reference, because reading the two pages' records in Serialize
// comes after the names were set there.
void CPageManager::NameMasterPages() {
  m_masterPage->m_name = kMasterPageName;
  m_masterLayer->m_name = kMasterLayerName;
}

void CPageManager::Serialize(ArchiveReader& ar, RecordReadContext& ctx) {
  // Clears m_currentPage along with the pages, so a read that throws on its first page leaves no
  // dangling pointer. A count of zero or less reads no page and the current page stays null.
  DeleteAllPages();
  m_masterPage = NewPage();
  m_masterLayer = NewPage();
  NameMasterPages();

  m_pageCount = ar.ReadInt();
  // Pages are made one at a time as their records are read, so a count the stream cannot
  // hold ends in the archive's end-of-file error, never in a large reservation.
  for (int32_t i = 0; i < m_pageCount; ++i) {
    auto page = NewPage();
    page->Serialize(ar, ctx);
    m_pages.push_back(std::move(page));
    // The pointer stays good while m_pages grows: the vector moves its unique_ptrs, not the pages
    // they own.
    if (i == 0) m_currentPage = m_pages.front().get();
  }
  SerializePolygon(ar);
  if (ar.Version() >= kFirstMasterVersion) {
    m_masterPage->Serialize(ar, ctx);
    m_masterLayer->Serialize(ar, ctx);
  }
  // Read and dropped, as are the five ints further down: the fields after them are found only by
  // reading in stream order.
  for (int i = 0; i < 3; ++i) ar.ReadString();
  if (ar.ReadInt() != 0) {
    m_mask.clear();
    m_maskWidth = ar.ReadInt();
    m_maskHeight = ar.ReadInt();
    const int32_t bytes = ar.ReadInt();
    // Checked before the cast, since -1 as a size_t would ask for the largest possible length.
    if (bytes < 0) throw ArchiveException(ArchiveException::Cause::BadLength, ar.Position());
    m_mask = ar.ReadBytes(static_cast<size_t>(bytes));
  }
  for (int i = 0; i < 5; ++i) ar.ReadInt();
  if (ar.Version() >= kFirstFileStoreVersion) m_fileStore->Serialize(ar, ctx);
}

void CPageManager::SerializePolygon(ArchiveReader& ar) {
  m_windowPolygon.clear();
  const int32_t n = ar.ReadInt();
  if (n <= 0) return;
  // Each point is two 4-byte ints, so 1000 points need 8000 bytes; the check comes before the
  // reserve so that a false count does not cause a huge allocation.
  ar.RequireItems(static_cast<uint64_t>(n), kPointBytes);
  m_windowPolygon.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    Point p;
    p.x = ar.ReadInt();
    p.y = ar.ReadInt();
    m_windowPolygon.push_back(p);
  }
}

// m_currentPage has to travel with m_pages, as it points into that list. Both generations go up,
// so a page change waiting on a leave script in either document sees that its list was exchanged.
void CPageManager::ReplaceProject(CPageManager& loaded) {
  std::swap(m_pageCount, loaded.m_pageCount);
  std::swap(m_mask, loaded.m_mask);
  std::swap(m_maskWidth, loaded.m_maskWidth);
  std::swap(m_maskHeight, loaded.m_maskHeight);
  std::swap(m_pages, loaded.m_pages);
  std::swap(m_currentPage, loaded.m_currentPage);
  std::swap(m_masterPage, loaded.m_masterPage);
  std::swap(m_masterLayer, loaded.m_masterLayer);
  std::swap(m_fileStore, loaded.m_fileStore);
  std::swap(m_windowPolygon, loaded.m_windowPolygon);
  ++m_pageListGeneration;
  ++loaded.m_pageListGeneration;
}

void CPageManager::DeleteAllPages() {
  m_currentPage = nullptr;
  m_pages.clear();
  ++m_pageListGeneration;
}

void CPageManager::CreatePluginObjects() {
  if (!m_runtime) return;
  for (const auto& page : m_pages)
    for (const auto& object : page->m_objects)
      if (object->m_kind == ObjectKind::PLUGIN) m_runtime->CreatePlugin(*object);
}

void CPageManager::ResetMouseStates() {
  if (!m_runtime) return;
  if (m_currentPage) m_runtime->ResetMouseState(*m_currentPage);
  m_runtime->ResetMouseState(*m_masterPage);
  m_runtime->ResetMouseState(*m_masterLayer);
}

// Compares addresses only and never follows `page`, so it can be asked about a page that may have
// been deleted. A null page is not found.
std::optional<size_t> CPageManager::FindPageNode(const CPage* page) const {
  for (size_t i = 0; i < m_pages.size(); ++i)
    if (m_pages[i].get() == page) return i;
  return std::nullopt;
}

void CPageManager::DeactivateCurrentPage() {
  if (!m_currentPage || !m_runtime) return;
  m_runtime->Deactivate(*m_currentPage);
  m_runtime->StopAllVideos(*m_currentPage);
}

bool CPageManager::RunLeaveScriptKeeps(const CPage* target) {
  if (!m_mainWindow || !m_currentPage) return true;
  // The address test alone is not enough: a page of a newly read project may lie where the old
  // target was. With no window or no current page no script runs and the target holds.
  const uint64_t generation = m_pageListGeneration;
  m_mainWindow->RunLeaveScript(*m_currentPage);
  return generation == m_pageListGeneration && FindPageNode(target).has_value();
}

// Returns 0 when there is no such neighbour: with three pages and the last one current, Next fails
// the test 2 + 1 < 3. The current page has been deactivated by then all the same. Without a
// current page only First and Last can find a target.
int CPageManager::GotoPageByPosition(int position) {
  DeactivateCurrentPage();
  if (m_pages.empty()) return 0;
  const std::optional<size_t> at = FindPageNode(m_currentPage);
  CPage* target = nullptr;
  switch (static_cast<PagePosition>(position)) {
    case PagePosition::First:
      target = m_pages.front().get();
      break;
    case PagePosition::Last:
      target = m_pages.back().get();
      break;
    case PagePosition::Previous:
      // The test for 0 also keeps the unsigned index from wrapping round.
      if (at && *at > 0) target = m_pages[*at - 1].get();
      break;
    case PagePosition::Next:
      if (at && *at + 1 < m_pages.size()) target = m_pages[*at + 1].get();
      break;
  }
  if (!target) return 0;
  if (m_currentPage) {
    if (target != m_currentPage && m_runtime) m_runtime->DeleteBackgroundBitmap(*m_currentPage);
    // Noted before the leave script runs, since the page may be gone afterwards; the name
    // therefore changes even when the script stops the move.
    m_previousPageName = m_currentPage->m_name;
  }
  if (target == m_currentPage) return 0;
  if (!RunLeaveScriptKeeps(target)) return 0;
  m_currentPage = target;
  return 1;
}

// Unlike GotoPageByPosition, naming the current page counts as a change: its leave script runs and
// the result is 1. Of pages with equal names the first in the list is taken.
int CPageManager::GotoPage(std::string_view name, bool ignoreCase) {
  DeactivateCurrentPage();
  // The special target is compared before any lowering, so "lastpage" is looked up as an ordinary
  // page name even with ignoreCase.
  std::string wanted(name == kLastPageTarget ? std::string_view(m_previousPageName) : name);
  if (ignoreCase) wanted = ToLowerAscii(wanted);
  CPage* target = nullptr;
  for (const auto& page : m_pages) {
    if ((ignoreCase ? ToLowerAscii(page->m_name) : page->m_name) == wanted) {
      target = page.get();
      break;
    }
  }
  if (!target) return 0;
  if (m_currentPage) {
    if (target != m_currentPage && m_runtime) m_runtime->DeleteBackgroundBitmap(*m_currentPage);
    m_previousPageName = m_currentPage->m_name;
  }
  if (!RunLeaveScriptKeeps(target)) return 0;
  m_currentPage = target;
  return 1;
}

// `lowerCaseToo` widens only the short spellings: "MASTER PAGE" is then accepted, while the names
// ending in 000 must match exactly.
CPage* CPageManager::SelectSpecialPage(std::string_view pagePart, bool lowerCaseToo) const {
  const std::string lower = lowerCaseToo ? ToLowerAscii(pagePart) : std::string();
  if (pagePart == kMasterPageName || pagePart == "Master Page" || (lowerCaseToo && lower == "master page"))
    return m_masterPage.get();
  if (pagePart == kMasterLayerName || pagePart == "Master Layer" || (lowerCaseToo && lower == "master layer"))
    return m_masterLayer.get();
  return nullptr;
}

CPageObject* CPageManager::FindObject(std::string_view reference) {
  NameMasterPages();
  // The first "::" divides the reference: "Menu::Start" splits at 4, giving page "Menu" and object
  // "Start" from position 6. Later colons stay in the object name.
  const size_t split = reference.find("::");
  CPage* page = nullptr;
  std::string_view objectName = reference;
  if (split == std::string_view::npos) {
    page = m_currentPage;
  } else {
    const std::string_view pagePart = reference.substr(0, split);
    objectName = reference.substr(split + 2);
    // The master names are tried first, so an ordinary page with one of those names is not reached
    // through a reference.
    page = SelectSpecialPage(pagePart, true);
    if (!page) {
      const std::string lower = ToLowerAscii(pagePart);
      for (const auto& p : m_pages) {
        if (ToLowerAscii(p->m_name) == lower) {
          page = p.get();
          break;
        }
      }
    }
  }
  return page ? page->FindObject(objectName, true) : nullptr;
}

// Page names must match in case here, unlike in FindObject. Without "::" the text of the reference
// plays no part: the current page's name is looked up instead.
CPage* CPageManager::FindPage(std::string_view reference) {
  NameMasterPages();
  const size_t split = reference.find("::");
  if (split == std::string_view::npos && !m_currentPage) return nullptr;
  const std::string pagePart(split == std::string_view::npos ? std::string_view(m_currentPage->m_name)
                                                             : reference.substr(0, split));
  if (CPage* special = SelectSpecialPage(pagePart, false)) return special;
  for (const auto& p : m_pages)
    if (p->m_name == pagePart) return p.get();
  return nullptr;
}

void CPageManager::OnPageShown(IDocumentHost* mainWindow) {
  if (!m_masterSetUp) {
    if (m_runtime) {
      m_runtime->ShowChildWindows(*m_masterPage, *this);
      m_runtime->ShowChildWindows(*m_masterLayer, *this);
    }
    m_masterSetUp = true;
  }
  // The old view has to go before activation, because a panorama object makes a new one only while
  // the document holds none.
  m_panoramaView.reset();
  if (!m_currentPage) return;
  if (m_runtime) m_runtime->Activate(*m_currentPage, *this);
  // Activation may run scripts; the page is looked at again afterwards.
  if (!mainWindow || !m_currentPage) return;

  const std::string pageName = m_currentPage->m_name;
  mainWindow->SetStringVariable(kPageNameVariable, pageName);
  const std::pair<std::string_view, std::string> texts[] = {
      {kPageNameVariable, pageName},
      {kErrorVariable, FormatInt(TruncateToInt(mainWindow->GetNumberVariable(kErrorVariable)))},
      {kAppFileNameObject, mainWindow->ProgramFileName()},
  };
  for (const auto& [objectName, text] : texts) {
    CPageObject* object = mainWindow->FindObjectByName(objectName);
    if (!object) continue;
    object->m_text = text;
    // Invalidated before the recalculation, which may change m_rect: the old area must be
    // repainted as well as the new one.
    mainWindow->InvalidateRect(object->m_rect);
    if (mainWindow->RecalcTextRect(*object)) mainWindow->InvalidateRect(object->m_rect);
  }
}

}  // namespace kov
