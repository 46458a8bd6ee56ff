// The project document: the pages (the first is the start page), the current page, the
// name of the page last left, the master page drawn under every page and the master layer
// drawn over it, the window shape (polygon and mask), the embedded files, and the panorama
// view. It reads its own record, moves between pages and resolves "page::object"
// references.
//
// The main window owns one document for the whole run. A project is read into a new
// document, and only a complete read moves its content into the main window's one
// (ReplaceProject), so a page change in progress never loses the object it runs on.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/archive_reader.h"
#include "platform/base/rect.h"
#include "player/document/document_host.h"
#include "player/document/embedded_file_store.h"
#include "player/document/page_runtime.h"
#include "player/document/record_read_context.h"
#include "player/pages/page.h"

namespace kov {

class Dc;
class IInteractionHost;
class PaintPass;

inline constexpr std::string_view kMasterPageName = "Master Page 000";
inline constexpr std::string_view kMasterLayerName = "Master Layer 000";
inline constexpr std::string_view kLastPageTarget = "LASTPAGE";
inline constexpr int kMaskTolerance = 5;

enum class PagePosition : int { First = 0, Last = 1, Previous = 2, Next = 3 };

class CPageManager {
 public:
  // Pages are made with `programFolder` (the transition window's folder); embedded files
  // are extracted through `extraction` (none: not extracted).
  explicit CPageManager(std::string programFolder = {}, std::shared_ptr<ExtractedFiles> extraction = nullptr);
  ~CPageManager();
  CPageManager(const CPageManager&) = delete;
  CPageManager& operator=(const CPageManager&) = delete;

  // The document record. Archive errors and RecordCorruptException pass to the caller,
  // which ends the load.
  void Serialize(ArchiveReader& ar, RecordReadContext& ctx);
  void SerializePolygon(ArchiveReader& ar);

  // Takes the project of `loaded` (pages, current page, master page and layer, window
  // shape, embedded files, page count); `loaded` gets this document's old project and
  // frees it when it goes. What belongs to the run stays: the previous page's name, the
  // master set-up flag, the panorama view, the drawing size, the main window.
  void ReplaceProject(CPageManager& loaded);

  CPage* GetCurrentPage() const { return m_currentPage; }

  // The pages that take the mouse, topmost first: master layer, current page (when
  // there is one), master page.
  std::vector<CPage*> InputPages() const;
  // The press goes down that order until a page returns an object; the pages it did not
  // reach forget any earlier press (page_manager_input.cpp).
  CPageObject* HitTest(IInteractionHost& wnd, int x, int y);
  CPageObject* HitTestHover(IInteractionHost& wnd, unsigned keyFlags, int x, int y, bool runHoverScripts);
  void DeleteAllPages();
  void CreatePluginObjects();
  void ResetMouseStates();

  // 1 when the current page changed: position 0 first, 1 last, 2 previous, 3 next.
  int GotoPageByPosition(int position);
  // 1 when a page of that name was found; "LASTPAGE" names the page last left.
  int GotoPage(std::string_view name, bool ignoreCase);
  std::optional<size_t> FindPageNode(const CPage* page) const;

  // "object" on the current page, or "page::object"; null when either is missing.
  CPageObject* FindObject(std::string_view reference);
  // The page part of such a reference (the current page without "::"); null when none.
  CPage* FindPage(std::string_view reference);

  // The document's part of showing the current page; `mainWindow` may be null.
  void OnPageShown(IDocumentHost* mainWindow);

  // While a main window exists, leave scripts run through it.
  void SetMainWindow(IDocumentHost* mainWindow) { m_mainWindow = mainWindow; }
  IDocumentHost* MainWindow() const { return m_mainWindow; }
  void SetPageRuntime(IPageRuntime* runtime) { m_runtime = runtime; }

  const std::vector<std::unique_ptr<CPage>>& Pages() const { return m_pages; }
  CPage& MasterPage() const { return *m_masterPage; }
  CPage& MasterLayer() const { return *m_masterLayer; }
  int32_t PageCount() const { return m_pageCount; }
  const std::string& PreviousPageName() const { return m_previousPageName; }
  CEmbeddedFileStore& FileStore() const { return *m_fileStore; }

  const std::vector<Point>& WindowPolygon() const { return m_windowPolygon; }
  // The window-shape mask: one byte a pixel, rows top first; empty when none.
  const std::vector<uint8_t>& Mask() const { return m_mask; }
  int32_t MaskWidth() const { return m_maskWidth; }
  int32_t MaskHeight() const { return m_maskHeight; }
  int MaskTolerance() const { return m_maskTolerance; }
  bool MasterSetUp() const { return m_masterSetUp; }

  IPanoramaView* PanoramaView() const { return m_panoramaView.get(); }
  void SetPanoramaView(std::unique_ptr<IPanoramaView> view) { m_panoramaView = std::move(view); }

  Size DrawingSize() const { return m_drawingSize; }

  // Painting (kov_pages_draw, document_paint.cpp): the background unless skipped, then
  // the objects of the master page, the current page and, with layers, the master layer.
  void DrawPages(Dc& target, const Dc& visibility, bool withLayers, bool skipBackground, PaintPass& pass);
  void SetDrawingSize(Size size) { m_drawingSize = size; }

 private:
  std::unique_ptr<CPage> NewPage() const;
  // The master page and layer carry these names whatever their records say.
  void NameMasterPages();
  // Leaving the current page, whatever follows: deactivated, videos stopped.
  void DeactivateCurrentPage();
  // Runs the current page's leave script; false when the script replaced or emptied the
  // page list, so that `target` can no longer be trusted.
  bool RunLeaveScriptKeeps(const CPage* target);
  CPage* SelectSpecialPage(std::string_view pagePart, bool lowerCaseToo) const;

  std::string m_programFolder;
  std::unique_ptr<IPanoramaView> m_panoramaView;
  int32_t m_pageCount = 2;
  std::vector<uint8_t> m_mask;
  int32_t m_maskWidth = 0;
  int32_t m_maskHeight = 0;
  int m_maskTolerance = kMaskTolerance;
  bool m_masterSetUp = false;
  std::vector<std::unique_ptr<CPage>> m_pages;
  CPage* m_currentPage = nullptr;
  std::string m_previousPageName;
  std::unique_ptr<CPage> m_masterPage;
  std::unique_ptr<CPage> m_masterLayer;
  std::unique_ptr<CEmbeddedFileStore> m_fileStore;
  std::vector<Point> m_windowPolygon;
  Size m_drawingSize;
  IDocumentHost* m_mainWindow = nullptr;
  IPageRuntime* m_runtime = nullptr;
  // Counts every change of the page list, so that a page change can tell whether a leave
  // script opened another project or deleted the pages under it.
  uint64_t m_pageListGeneration = 0;
};

}  // namespace kov
