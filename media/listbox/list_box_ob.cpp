/*
 * Script calls enter through CListBoxOb, which changes the items by way of ListBoxModel, so that
 * the view hears of the change. User actions take the other way: ListBoxView catches the Qt event
 * and calls its owner, which runs a script through IListBoxEvents. A script can free the list, so
 * code that goes on after one checks the view and its owner first. While m_notify is false,
 * selection changes made by the code itself run no script. Create must come first; without a view
 * the list operations do nothing, though some still answer true.
 */
#include "media/listbox/list_box_ob.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QScrollBar>
#include <QTreeView>
#include <QUrl>
#include <algorithm>

#include "media/windowed/windowed_objects.h"
#include "platform/base/list_file.h"
#include "platform/base/strings.h"
#include "platform/base/winpath.h"
#include "platform/qt/font_mapping.h"
#include "player/pages/object_fields.h"
#include "player/pages/page_object.h"

namespace kov {

namespace {

// The classic 16-pixel scroll bar the column rules count with, whatever the style.
class ClassicScrollBarStyle : public QProxyStyle {
 public:
  // Only the bar's extent is fixed; other metrics come from the base style. LayoutColumns
  // subtracts kListScrollBarWidth, so a bar drawn at another width would cover part of the length
  // column or leave a gap.
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (metric == PM_ScrollBarExtent) return kListScrollBarWidth;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

// QWidget::setStyle takes no ownership, which is why one shared object can serve the view and both
// its scroll bars.
QStyle* ClassicStyle() {
  // One for the process, owned by the application so that it outlives every widget.
  static QPointer<QStyle> style;
  // The QPointer turns null when the application deletes the style, so a later call makes a new
  // one instead of returning a dangling pointer.
  if (!style) {
    style = new ClassicScrollBarStyle;
    style->setParent(QCoreApplication::instance());
  }
  return style.data();
}

// A COLORREF keeps red in its lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255.
QColor ToQColor(COLORREF c) {
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

}  // namespace

// Owns the items and hands them out as const, so changes go through the methods below, which send
// the notices the view needs. A change without its notice would leave the view with a stale row
// count or stale text.
class ListBoxModel : public QAbstractTableModel {
 public:
  ListBoxModel(QObject* parent, CodePage codePage)
      : QAbstractTableModel(parent), m_codePage(std::move(codePage)) {}

  // A valid parent is a row, and rows have no children; answering the count there would make the
  // tree view nest the list inside itself.
  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(m_items.Count());
  }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 3; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || static_cast<size_t>(index.row()) >= m_items.Count()) return {};
    if (role == Qt::DisplayRole) {
      // Items stay as code-page bytes and turn into UTF-16 only for display, so scripts read back
      // the bytes they stored.
      const std::string text = Text(index.row(), index.column());
      return QString::fromStdU16String(m_codePage.ToUtf16(text));
    }
    if (role == Qt::TextAlignmentRole) {
      return static_cast<int>((index.column() == 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    return {};
  }
  std::string Text(int row, int column) const {
    const ListItem& item = m_items.At(static_cast<size_t>(row));
    switch (column) {
      case 0:
        // The number comes from the position, not from the item, so after a sort or shuffle the
        // column still counts 1, 2, 3 from the top.
        return RowNumberText(static_cast<size_t>(row));
      case 1:
        return item.title;
      default:
        return item.length;
    }
  }
  // Sends no notice to the view; SetListFont, the caller, repaints the viewport afterwards.
  void SetCodePage(CodePage codePage) { m_codePage = std::move(codePage); }

  const CListItems& Items() const { return m_items; }
  void Append(ListItem item) {
    const int row = static_cast<int>(m_items.Count());
    beginInsertRows({}, row, row);
    m_items.Add(std::move(item));
    endInsertRows();
  }
  // The row must exist: the notice goes out before CListItems::Remove does its own range check.
  // DeleteItem checks it first.
  void Remove(int row) {
    beginRemoveRows({}, row, row);
    m_items.Remove(static_cast<size_t>(row));
    endRemoveRows();
    // The rows after it are numbered afresh.
    if (row < rowCount({})) emit dataChanged(index(row, 0), index(rowCount({}) - 1, 0));
  }
  // The items trade places but the selection stays on the row positions, so MoveSelectedItem has
  // to move the selection itself.
  void Swap(int a, int b) {
    m_items.Swap(static_cast<size_t>(a), static_cast<size_t>(b));
    emit dataChanged(index(a, 0), index(a, 2));
    emit dataChanged(index(b, 0), index(b, 2));
  }
  // For changes that touch the whole list. The model reset makes the view drop its selection and
  // current row, and a selection model that is reset emits no selection signal, so no selection
  // script runs.
  template <typename F>
  void Reorder(F f) {
    beginResetModel();
    f(m_items);
    endResetModel();
  }

 private:
  CListItems m_items;
  CodePage m_codePage;
};

// The owner is a plain pointer that CListBoxOb clears in Destroy and in its destructor, so the
// handlers here test it before use: the view belongs to the host window and may get events after
// its owner has let go.
class ListBoxView : public QTreeView {
 public:
  explicit ListBoxView(QWidget* parent) : QTreeView(parent) {}
  CListBoxOb* owner = nullptr;
  int extraWidth = 0;  // the hidden scroll bar's strip

 protected:
  // `selected` holds just the newly selected cells, three for a row, so column 0 stands for the
  // row and it is reported once. Rows are sorted so that scripts run from the top down. The owner
  // is called last because a script may free this view.
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override {
    QTreeView::selectionChanged(selected, deselected);
    std::vector<int> rows;
    for (const QModelIndex& i : selected.indexes())
      if (i.column() == 0) rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    if (owner && !rows.empty()) owner->OnRowsSelected(rows);
  }
  // The base class handles the click first, so the selection is up to date when the owner looks at
  // it. The guarded pointer covers a view that goes away during that handling.
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    QPointer<ListBoxView> self(this);
    const QPoint at = event->position().toPoint();
    QTreeView::mouseDoubleClickEvent(event);
    if (self && owner && event->button() == Qt::LeftButton) owner->OnDoubleClick(Point{at.x(), at.y()});
  }
  void dragEnterEvent(QDragEnterEvent* event) override {
    if (owner && owner->Options().acceptDroppedFiles && event->mimeData()->hasUrls())
      event->acceptProposedAction();
    else
      event->ignore();
  }
  // Qt asks again at every move, and the item view's own answer depends on the model accepting
  // drops, which this one does not offer. The option is read afresh, so a change by a script
  // counts at once.
  void dragMoveEvent(QDragMoveEvent* event) override {
    if (owner && owner->Options().acceptDroppedFiles && event->mimeData()->hasUrls())
      event->acceptProposedAction();
    else
      event->ignore();
  }
  void dropEvent(QDropEvent* event) override {
    if (!owner || !owner->Options().acceptDroppedFiles || !event->mimeData()->hasUrls()) {
      event->ignore();
      return;
    }
    std::vector<std::string> paths;
    // Links that are not local files are left out. The strings are UTF-8 here; OnFilesDropped
    // converts them to the code page.
    for (const QUrl& url : event->mimeData()->urls())
      if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
    // Accepted before the owner is called, since the script it runs may free the view.
    event->acceptProposedAction();
    owner->OnFilesDropped(paths);
  }
  void focusInEvent(QFocusEvent* event) override {
    QTreeView::focusInEvent(event);
    if (owner) owner->OnFocusChanged(true);
  }
  void focusOutEvent(QFocusEvent* event) override {
    QTreeView::focusOutEvent(event);
    if (owner) owner->OnFocusChanged(false);
  }
};

namespace {

// Keeps the list the host window's size, plus the strip of a hidden scroll bar.
class FollowHostSize : public QObject {
 public:
  FollowHostSize(QWidget* host, ListBoxView* view) : QObject(host), m_view(view) {}
  // Returns false so that the host still handles its own resize. With a hidden bar, a host 200
  // wide gets a list 218 wide, and the 18 extra pixels fall outside the host's edge.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize && m_view) {
      auto* host = static_cast<QWidget*>(watched);
      m_view->setGeometry(0, 0, host->width() + m_view->extraWidth, host->height());
    }
    return false;
  }

 private:
  QPointer<ListBoxView> m_view;
};

}  // namespace

// Gives the list the keyboard focus for the time of an operation and hands it back to
// the window that had it, when the list did not.
struct CListBoxOb::FocusGuard {
  // Both widgets are held by guarded pointers because SelectItem runs a script while the guard is
  // alive, and that script may destroy either of them.
  explicit FocusGuard(QWidget* list) : view(list) {
    if (!view) return;
    hadFocus = view->hasFocus();
    before = QApplication::focusWidget();
    if (!hadFocus) view->setFocus(Qt::OtherFocusReason);
  }
  ~FocusGuard() {
    // Nothing to hand back when the list has gone or had the focus all along. If no widget had the
    // focus before, the list simply gives it up.
    if (!view || hadFocus) return;
    if (before)
      before->setFocus(Qt::OtherFocusReason);
    else
      view->clearFocus();
  }
  QPointer<QWidget> view;
  QPointer<QWidget> before;
  bool hadFocus = false;
};

CListBoxOb::CListBoxOb(CPageObject& owner, IListBoxEvents& events, CodePage codePage)
    : m_owner(owner), m_events(events), m_codePage(std::move(codePage)) {}

// The view is the host window's child, not this object's, so its way back is cut before the
// members go.
CListBoxOb::~CListBoxOb() {
  if (m_view) m_view->owner = nullptr;
}

QTreeView* CListBoxOb::View() const {
  return m_view.data();
}

// The shared empty list lets callers hold a reference even when there is no window. The view is
// tested first because m_model is a plain pointer that lives only as long as the view.
const CListItems& CListBoxOb::Items() const {
  static const CListItems kNone;
  return m_view && m_model ? m_model->Items() : kNone;
}

bool CListBoxOb::Create(const Rect& placed, QWidget* parent, const ListBoxStyle& requested, bool hasFont,
                        const LOGFONT& font) {
  ListBoxStyle style = requested;
  // The client edge gives way to a border, or to a modal frame: client edge with modal frame gives
  // a frame of 3, not 5.
  if ((style.clientEdge && style.modalFrame) || style.border) style.clientEdge = false;
  QWidget* host = CreateHostWindow(parent, placed);
  // The answer is true even without a host window; m_view stays null and m_created false.
  if (!host) return true;
  auto* view = new ListBoxView(host);
  view->owner = this;
  m_view = view;
  // The view is the model's parent and deletes it, so m_model is good exactly while the view
  // lives.
  m_model = new ListBoxModel(view, m_codePage);
  view->setStyle(ClassicStyle());
  // A style set on a widget does not pass to its children, so the bars, whose width matters here,
  // get it separately.
  view->verticalScrollBar()->setStyle(ClassicStyle());
  view->horizontalScrollBar()->setStyle(ClassicStyle());
  view->setModel(m_model);
  view->setHeaderHidden(true);
  view->setRootIsDecorated(false);
  view->setItemsExpandable(false);
  // Equal heights also let LayoutColumns take row 0 as the measure for the whole list.
  view->setUniformRowHeights(true);
  view->setAllColumnsShowFocus(true);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(m_options.multiSelection ? QAbstractItemView::ExtendedSelection
                                                  : QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setTextElideMode(Qt::ElideRight);
  // Stretching would widen the length column beyond its computed width, and a minimum section size
  // above zero would widen the 2-pixel columns that stand for hidden numbers and lengths.
  view->header()->setStretchLastSection(false);
  view->header()->setSectionResizeMode(QHeaderView::Fixed);
  view->header()->setMinimumSectionSize(0);
  // The edges add up: border with modal frame gives 1 + 3 = 4, drawn sunken. A total of 1, from a
  // border or a static edge alone, is drawn plain.
  const int frame = (style.border ? 1 : 0) + (style.clientEdge ? 2 : 0) + (style.staticEdge ? 1 : 0) +
                    (style.modalFrame ? 3 : 0);
  if (frame == 0) {
    view->setFrameStyle(QFrame::NoFrame);
  } else {
    view->setFrameStyle(QFrame::Panel | (frame == 1 ? QFrame::Plain : QFrame::Sunken));
    view->setLineWidth(frame);
  }
  // The bar is not switched off but pushed past the host's right edge: 16 + 2 = 18 extra pixels.
  // The filter installed below keeps that strip when the host is resized.
  if (requested.noScrollBar) {
    m_scrollBarHidden = true;
    view->extraWidth = kListScrollBarWidth + 2;
  }
  view->setGeometry(0, 0, host->width() + view->extraWidth, host->height());
  host->installEventFilter(new FollowHostSize(host, view));
  view->show();

  m_fontDescription = font;
  m_hasFont = hasFont;
  // Without a font of its own the object gets this fixed description, and `font` is ignored.
  if (!hasFont) {
    m_fontDescription = LOGFONT{};
    m_fontDescription.lfHeight = 10;
    m_fontDescription.lfWeight = 400;
    m_fontDescription.lfCharSet = 0;            // ANSI
    m_fontDescription.lfPitchAndFamily = 0x20;  // Swiss
    m_fontDescription.SetFaceName("MS Sans Serif");
  }
  // The order matters: MeasureFont reads the font that SetListFont puts on the view, and
  // LayoutColumns reads the metrics that MeasureFont stores.
  SetListFont();
  MeasureFont();
  ApplyColors();
  LayoutColumns();
  ApplyDropAcceptance();
  m_created = true;
  return true;
}

// The owner is cleared first, so events sent while the window comes down, such as a loss of focus,
// do not reach this object. The items go with the model; until another Create, Items gives the
// empty list.
void CListBoxOb::Destroy() {
  if (m_view) m_view->owner = nullptr;
  FreeHostWindow();
  m_view.clear();
  m_model = nullptr;
  m_created = false;
}

// The mapped font brings its own code page, so the same stored bytes may show as other characters.
// m_codePage, used for list files and dropped paths, stays as it was.
void CListBoxOb::SetListFont() {
  if (!m_view) return;
  const FontMapping mapping = MapLogFont(m_fontDescription);
  m_model->SetCodePage(mapping.codePage);
  m_view->setFont(mapping.font);
  m_view->viewport()->update();
}

// Uses the widest digit so that any number fits. With digits 6 wide and dot and colon 3 wide,
// numberBase is 11, shortLength 3 + 24 + 12 = 39 and longLength 6 + 36 + 8 = 50: room for four
// digits and one colon, or six digits and two.
void CListBoxOb::MeasureFont() {
  if (!m_view) return;
  const QFontMetrics fm(m_view->font());
  int digit = 0;
  for (char c = '0'; c <= '9'; ++c) digit = std::max(digit, fm.horizontalAdvance(QChar(c)));
  const int colon = fm.horizontalAdvance(QChar(':'));
  m_metrics.numberBase = fm.horizontalAdvance(QChar('.')) + 8;
  m_metrics.digit = digit;
  m_metrics.placeholderLength = fm.horizontalAdvance(QString::fromLatin1(kUnknownLength.data(), 5)) + 16;
  m_metrics.shortLength = colon + 4 * digit + 12;
  m_metrics.longLength = 2 * colon + 6 * digit + 8;
}

void CListBoxOb::ApplyColors() {
  if (!m_view) return;
  QPalette palette = m_view->palette();
  palette.setColor(QPalette::Base, ToQColor(m_options.backgroundColor));
  palette.setColor(QPalette::Window, ToQColor(m_options.backgroundColor));
  palette.setColor(QPalette::Text, ToQColor(m_options.textColor));
  m_view->setPalette(palette);
}

void CListBoxOb::Redraw() {
  if (m_view) m_view->viewport()->update();
}

// Paints before returning, where Redraw only asks for a paint once control is back in the event
// loop.
void CListBoxOb::RepaintNow() {
  if (m_view) m_view->viewport()->repaint();
}

// The column metrics stay as measured in Create; the row height in LayoutColumns follows the new
// font.
void CListBoxOb::ApplyFont() {
  SetListFont();
}

// In a scroll area the drag events arrive at the viewport, so the view's own flag is not enough.
void CListBoxOb::ApplyDropAcceptance() {
  if (!m_view) return;
  m_view->setAcceptDrops(m_options.acceptDroppedFiles);
  m_view->viewport()->setAcceptDrops(m_options.acceptDroppedFiles);
}

// Gathers the measures for LayoutColumnWidths and applies its answer. For a view 300 by 200 with
// frame 2 and rows 14 high, 196 / 14 gives 14 rows a page; 15 items bring the bar, so the client
// width is 300 - 4 - 16 = 280.
void CListBoxOb::LayoutColumns() {
  if (!m_view) return;
  ColumnLayoutInput in;
  const size_t count = m_model->Items().Count();
  const int frame = m_view->frameWidth();
  const int height = m_view->height() - 2 * frame;
  // An empty list has no row to measure, so the font height stands in; the floor of 1 prevents a
  // division by zero.
  const int rowHeight =
      std::max(1, count > 0 ? m_view->sizeHintForRow(0) : QFontMetrics(m_view->font()).height());
  in.rowsPerPage = std::max(0, height / rowHeight);
  in.count = count;
  // The client area leaves out the vertical bar when the rows do not fit.
  in.clientWidth =
      m_view->width() - 2 * frame - (count > static_cast<size_t>(in.rowsPerPage) ? kListScrollBarWidth : 0);
  in.scrollBarWidth = kListScrollBarWidth;
  in.ownerHidden = m_owner.m_hidden != 0;
  in.scrollBarHidden = m_scrollBarHidden;
  in.hideNumbers = m_options.hideNumbers;
  in.hideLengths = m_options.hideLengths;
  in.longLengths = m_model->Items().LongLengths();
  in.metrics = m_metrics;
  const ColumnWidths widths = LayoutColumnWidths(in);
  // In a very narrow window the computed widths can be negative.
  m_view->setColumnWidth(0, std::max(0, widths.number));
  m_view->setColumnWidth(1, std::max(0, widths.title));
  m_view->setColumnWidth(2, std::max(0, widths.length));
  m_view->viewport()->update();
}

int CListBoxOb::ColumnWidth(int column) const {
  return m_view ? m_view->columnWidth(column) : 0;
}

// Skips empty titles. The item has no value of its own, so GetItems gives its title. The add calls
// do not lay out the columns; that is left to the caller, who can do it once after many items.
void CListBoxOb::AddItem(std::string_view title) {
  if (title.empty() || !m_view) return;
  m_model->Append(ListItem{std::string(title), std::string(kUnknownLength), {}});
}

// The answer tells whether the title was usable, not whether a row was added: with no window it is
// still true.
bool CListBoxOb::AddItemEx(std::string_view title, std::string_view value, std::string_view length) {
  if (title.empty()) return false;
  if (m_view) m_model->Append(ListItem{std::string(title), std::string(length), std::string(value)});
  return true;
}

// A title counts when a separator ends it, the form GetItems writes. Empty parts are dropped by
// AddItem.
bool CListBoxOb::AddItems(std::string_view text, char separator) {
  if (text.empty()) return false;
  for (std::string_view part : SeparatedParts(text, separator)) AddItem(part);
  return true;
}

bool CListBoxOb::LoadListFile(std::string_view path) {
  if (path.find('.') == std::string_view::npos) return false;
  ListFileOptions options;
  options.keepEmptyPlainLines = false;
  const ListFileResult file = ReadListFile(path, "", options, m_codePage);
  // Of the failures only this one is shown to the user; the others just answer false.
  if (file.status == ListFileStatus::kTooBig) {
    m_events.ShowMessage(kListFileTooBig);
    return false;
  }
  if (file.status != ListFileStatus::kRead) return false;
  for (const std::string& entry : file.entries) AddItemEx(entry, {}, {});
  return true;
}

// Rows count from 1 here, and -1 empties the list. Other numbers outside the list delete nothing.
// The layout follows because fewer rows may need no bar or one digit less.
void CListBoxOb::DeleteItem(int n) {
  if (!m_view) return;
  if (n == -1) {
    DeleteAllItems();
  } else if (n >= 1 && static_cast<size_t>(n) <= m_model->Items().Count()) {
    m_model->Remove(n - 1);
  }
  LayoutColumns();
}

void CListBoxOb::DeleteAllItems() {
  if (m_view) m_model->Reorder([](CListItems& items) { items.Clear(); });
}

void CListBoxOb::ScrollTo(int row) {
  if (m_view) m_view->scrollTo(m_model->index(row, 0));
}

// Changes the selection model directly, which bypasses the view's selection mode, so the one-row
// rule is kept here by adding Clear. NoUpdate moves the current row without touching the
// selection. The caller must have checked m_view.
void CListBoxOb::SetRowSelected(int row, bool selected, bool focused) {
  QItemSelectionModel* selection = m_view->selectionModel();
  const QModelIndex index = m_model->index(row, 0);
  QItemSelectionModel::SelectionFlags flags =
      (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows;
  // One selected row at most, as the list allows.
  if (selected && !m_options.multiSelection) flags |= QItemSelectionModel::Clear;
  selection->select(index, flags);
  if (focused) selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

void CListBoxOb::SelectItem(int n, bool deselect) {
  if (!m_view) return;
  FocusGuard focus(m_view);
  const int rows = static_cast<int>(m_model->Items().Count());
  QItemSelectionModel* selection = m_view->selectionModel();
  // Selecting or clearing the whole list runs no script and forgets the last selected row. With
  // single selection, a request to select everything selects nothing.
  if (n == -1) {
    m_notify = false;
    if (deselect) {
      selection->clearSelection();
    } else if (m_options.multiSelection && rows > 0) {
      selection->select(QItemSelection(m_model->index(0, 0), m_model->index(rows - 1, 2)),
                        QItemSelectionModel::Select);
    }
    m_notify = true;
    m_selectedRow = -1;
    return;
  }
  if (n < 1 || n > rows) return;
  const int row = n - 1;
  ScrollTo(row);
  const bool selected = selection->isRowSelected(row, {});
  // Goes on only if the row's state has to change: a selected row when deselecting, an unselected
  // one when selecting. Otherwise the script does not run.
  if (selected != deselect) return;
  // The view's report is silenced so that the script runs once, from the call below. That call
  // also covers deselecting, which the view does not report to its owner. It comes last because
  // the script may free the list.
  m_notify = false;
  SetRowSelected(row, !deselect, focus.hadFocus);
  m_notify = true;
  m_selectedRow = row;
  RunScript(m_owner.Script(ListBoxFields::kSelectionScript));
}

std::vector<int> CListBoxOb::SelectedRows() const {
  std::vector<int> rows;
  if (!m_view) return rows;
  for (const QModelIndex& i : m_view->selectionModel()->selectedRows(0)) rows.push_back(i.row());
  // The selection model lists rows in the order they were selected, so they are sorted into list
  // order.
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Trades places with the item at `n` rather than shifting those between: with B selected in A B C
// D, moving to 4 gives A D C B. It needs exactly one selected row and runs no script.
void CListBoxOb::MoveSelectedItem(int n) {
  if (!m_view) return;
  const std::vector<int> selected = SelectedRows();
  const int rows = static_cast<int>(m_model->Items().Count());
  if (selected.size() != 1 || n < 1 || n > rows || n - 1 == selected[0]) return;
  FocusGuard focus(m_view);
  const int from = selected[0];
  const int to = n - 1;
  m_model->Swap(from, to);
  m_notify = false;
  SetRowSelected(from, false, false);
  SetRowSelected(to, true, focus.hadFocus);
  m_notify = true;
  m_selectedRow = to;
  ScrollTo(to);
}

void CListBoxOb::Shuffle() {
  if (!m_view) return;
  Rand15& random = m_events.Random();
  m_model->Reorder([&random](CListItems& items) { items.Shuffle(random); });
}

void CListBoxOb::SortItems(int mode) {
  // A bad mode is stopped here because the reset in Reorder would drop the selection even if the
  // sort did nothing.
  if (!m_view || mode < 0 || mode > 3) return;
  m_model->Reorder([mode](CListItems& items) { items.Sort(mode); });
}

// Appends to the strings without clearing them and ends every entry, the last too, with the
// separator: rows 0 and 2 add "1|3|" to `numbers` when the separator is a bar.
int CListBoxOb::GetItems(std::string& values, std::string* numbers, char separator, bool selectedOnly) {
  if (!m_view) return 0;
  std::vector<int> rows;
  if (selectedOnly) {
    rows = SelectedRows();
  } else {
    rows.resize(m_model->Items().Count());
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<int>(i);
  }
  for (int row : rows) {
    const ListItem& item = m_model->Items().At(static_cast<size_t>(row));
    values += item.value.empty() ? item.title : item.value;
    values += separator;
    if (numbers) {
      *numbers += std::to_string(row + 1);
      *numbers += separator;
    }
  }
  return static_cast<int>(rows.size());
}

std::string CListBoxOb::RowText(int row, int column) const {
  if (!m_view || row < 0 || static_cast<size_t>(row) >= m_model->Items().Count()) return {};
  return m_model->Text(row, column);
}

void CListBoxOb::RunScript(CScript& script) {
  m_events.RunObjectScript(m_owner, script);
}

void CListBoxOb::OnRowsSelected(const std::vector<int>& rows) {
  if (!m_notify) return;
  // A local copy, because this object itself may be gone after a script. The test in the loop
  // reads the view before any member. If rows 2, 3 and 4 were selected and the first script leaves
  // three items, the loop stops at row 3.
  QPointer<ListBoxView> view(m_view);
  for (int row : rows) {
    // A script may have freed the list or emptied it meanwhile.
    if (!view || view->owner != this || static_cast<size_t>(row) >= m_model->Items().Count()) return;
    m_selectedRow = row;
    ScrollTo(row);
    RunScript(m_owner.Script(ListBoxFields::kSelectionScript));
  }
}

void CListBoxOb::OnDoubleClick(Point viewPoint) {
  // The selection decides, not the row under the mouse.
  if (!m_view || SelectedRows().empty()) return;
  QWidget* pageView = HostWindow() ? HostWindow()->parentWidget() : nullptr;
  const QPoint inParent =
      pageView ? m_view->mapTo(pageView, QPoint(viewPoint.x, viewPoint.y)) : QPoint(viewPoint.x, viewPoint.y);
  QPointer<ListBoxView> view(m_view);
  // Menus want page-view coordinates, hence the mapping above. The list is checked again
  // afterwards, before its script runs.
  m_events.CloseMenusAt(Point{inParent.x(), inParent.y()});
  if (!view || view->owner != this) return;
  RunScript(m_owner.Script(ListBoxFields::kDoubleClickScript));
}

void CListBoxOb::OnFilesDropped(const std::vector<std::string>& utf8Paths) {
  for (const std::string& utf8 : utf8Paths) {
    // A path cut at 260 characters would name nothing, so long ones are added whole.
    const std::string path = m_codePage.FromUtf8(utf8);
    // Names without a dot are passed over. The path serves as both title and value, and the length
    // stays blank.
    if (path.find('.') != std::string::npos) AddItemEx(path, path, {});
  }
  // Runs once for the whole drop, even if no path was added.
  RunScript(m_owner.m_pressScript);
}

void CListBoxOb::OnFocusChanged(bool /*in*/) {
  // The focused row is drawn by the view only while it has the focus.
  if (m_view) m_view->viewport()->update();
}

namespace {

class ListBoxKind : public IWindowedKind {
 public:
  // The lists made here keep a reference to these events, so the kind must outlive them.
  ListBoxKind(std::unique_ptr<IListBoxEvents> events, CodePage codePage)
      : m_events(std::move(events)), m_codePage(std::move(codePage)) {}

  void Make(CPageObject& object, QWidget& parent) override {
    auto list = std::make_unique<CListBoxOb>(object, *m_events, m_codePage);
    // Options are filled in before Create, which reads the selection mode, the colours and the
    // drop setting from them.
    ListBoxOptions& o = list->Options();
    o.multiSelection = object.Word(ListBoxFields::kMultiSelection) != 0;
    o.backgroundColor = object.Color(ListBoxFields::kBackgroundColor);
    o.textColor = object.Color(ListBoxFields::kTextColor);
    o.hideLengths = object.Param(ListBoxFields::kHideLengths) > 0;
    o.hideNumbers = object.Param(ListBoxFields::kHideNumbers) > 0;
    o.acceptDroppedFiles = object.Param(ListBoxFields::kAcceptDroppedFiles) > 0;
    o.idTags = object.Param(ListBoxFields::kIdTags) > 0;
    o.accurateMpegLengths = object.Param(ListBoxFields::kAccurateMpegLengths) > 0;
    ListBoxStyle style;
    // Any nonzero border value counts, while the settings tested with > 0 treat a negative value
    // as off.
    style.border = object.Param(ListBoxFields::kBorder) != 0;
    style.noScrollBar = object.Param(ListBoxFields::kScrollBar) == 0;
    style.clientEdge = object.FlagWord(ListBoxFields::kClientEdge) != 0;
    style.modalFrame = object.FlagWord(ListBoxFields::kModalFrame) != 0;
    style.staticEdge = object.FlagWord(ListBoxFields::kStaticEdge) != 0;
    CListBoxOb* made = list.get();
    object.m_listWindow = std::move(list);
    made->Create(PlacedRect(object), &parent, style, object.Param(ListBoxFields::kOwnFont) != 0,
                 object.m_font);
    made->ShowHostWindow(object.m_hidden == 0);
  }

  bool Leave(CPageObject& object) override {
    // Takes down the window but leaves the list object with its page object, where later calls
    // find no view. An object without a list also answers true.
    if (auto* list = dynamic_cast<CListBoxOb*>(object.m_listWindow.get())) list->Destroy();
    return true;
  }

 private:
  std::unique_ptr<IListBoxEvents> m_events;
  CodePage m_codePage;
};

}  // namespace

std::unique_ptr<IWindowedKind> MakeListBoxKind(std::unique_ptr<IListBoxEvents> events, CodePage codePage) {
  return std::make_unique<ListBoxKind>(std::move(events), std::move(codePage));
}

}  // namespace kov
