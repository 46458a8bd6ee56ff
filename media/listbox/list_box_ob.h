// The window of a list box object: a three-column report list (row number, title,
// length) over the object's items, which scripts fill, sort, select and read and the user
// selects, double-clicks and drops files on. Each of those user actions runs one of the
// object's scripts through the main window.
//
// The list is a QTreeView over a table model that holds the items, so row k always shows
// item k. It lies inside the plain host window, which the painter clips; a list without
// a scroll bar is made wider than its host by the bar, so the bar lies outside.
#pragma once
#include <QPointer>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "media/listbox/list_items.h"
#include "media/windowed/host_window.h"
#include "platform/base/codepage.h"
#include "platform/base/logfont.h"
#include "player/pages/object_companions.h"

class QTreeView;
class QFont;

namespace kov {

class CPageObject;
class CScript;
class Rand15;
class ListBoxModel;
class ListBoxView;
class IWindowedKind;

// What a list box reaches of the main window.
class IListBoxEvents {
 public:
  virtual ~IListBoxEvents() = default;
  // Runs one of the object's scripts with its owner name set to the object's name. The
  // script may leave the page, which frees the list meanwhile.
  virtual void RunObjectScript(CPageObject& object, CScript& script) = 0;
  // The current page closes its open menu objects at `point` (page-view coordinates).
  virtual void CloseMenusAt(Point point) = 0;
  virtual void ShowMessage(std::string_view text) = 0;
  // Where Shuffle draws from (the scripts' random numbers).
  virtual Rand15& Random() = 0;
};

// The window styles the object asks for.
struct ListBoxStyle {
  bool border = false;
  bool noScrollBar = false;
  bool clientEdge = false;
  bool modalFrame = false;
  bool staticEdge = false;
};

// The classic vertical scroll bar width the column rules count with.
inline constexpr int kListScrollBarWidth = 16;

class CListBoxOb : public IListBoxWindow, public CWindowedHostBase {
 public:
  CListBoxOb(CPageObject& owner, IListBoxEvents& events, CodePage codePage = SystemCodePage());
  ~CListBoxOb() override;

  // Makes the window at `placed` (parent coordinates), hidden until shown. True.
  bool Create(const Rect& placed, QWidget* parent, const ListBoxStyle& style, bool hasFont,
              const LOGFONT& font);
  void Destroy();

  // IListBoxWindow.
  void AddItem(std::string_view title) override;
  bool AddItemEx(std::string_view title, std::string_view value, std::string_view length) override;
  bool AddItems(std::string_view text, char separator) override;
  bool LoadListFile(std::string_view path) override;
  void LayoutColumns() override;
  void DeleteItem(int n) override;
  void DeleteAllItems() override;
  void SelectItem(int n, bool deselect) override;
  void MoveSelectedItem(int n) override;
  void Shuffle() override;
  void SortItems(int mode) override;
  int GetItems(std::string& values, std::string* numbers, char separator, bool selectedOnly) override;
  ListBoxOptions& Options() override { return m_options; }
  void ApplyDropAcceptance() override;
  void ApplyColors() override;
  void Redraw() override;
  void RepaintNow() override;
  LOGFONT& Font() override { return m_fontDescription; }
  void ApplyFont() override;

  // What the window shows and holds, for its callers' checks.
  QTreeView* View() const;
  const CListItems& Items() const;
  int SelectedRow() const { return m_selectedRow; }
  bool Created() const { return m_created; }
  const ListColumnMetrics& Metrics() const { return m_metrics; }
  int ColumnWidth(int column) const;
  // The text a row shows in a column (0 number, 1 title, 2 length), as code-page bytes.
  std::string RowText(int row, int column) const;
  std::vector<int> SelectedRows() const;

  // The view's events.
  void OnRowsSelected(const std::vector<int>& rows);
  void OnDoubleClick(Point viewPoint);
  void OnFilesDropped(const std::vector<std::string>& paths);
  void OnFocusChanged(bool in);

 private:
  struct FocusGuard;
  void MeasureFont();
  void SetListFont();
  void RunScript(CScript& script);
  void ScrollTo(int row);
  void SetRowSelected(int row, bool selected, bool focused);

  CPageObject& m_owner;
  IListBoxEvents& m_events;
  CodePage m_codePage;
  ListBoxOptions m_options;
  LOGFONT m_fontDescription;
  bool m_hasFont = false;
  bool m_created = false;
  bool m_scrollBarHidden = false;
  bool m_notify = true;
  int m_selectedRow = -1;
  ListColumnMetrics m_metrics;
  QPointer<ListBoxView> m_view;
  ListBoxModel* m_model = nullptr;  // the view's child
};

// The list box's show operations for the windowed objects: made at the first show of a
// visible object with the object's settings, destroyed at page leave. The kind keeps
// `events` for the lists it makes.
std::unique_ptr<IWindowedKind> MakeListBoxKind(std::unique_ptr<IListBoxEvents> events, CodePage codePage);

}  // namespace kov
