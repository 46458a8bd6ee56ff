/*
 * Edits a list of file paths in a modal dialog and writes such lists to disk. The path vector is
 * the one source of truth: removing, clearing, opening and dropping change it first and then
 * rebuild the whole list view from it. The view's rows carry only the index of their path, so the
 * two must not be changed apart. Text is held in code-page bytes and becomes UTF-16 only for
 * display.
 */
#include "media/listbox/play_list_dlg.h"

#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSaveFile>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/base/dialog_service.h"
#include "platform/base/list_file.h"
#include "platform/base/winpath.h"

namespace kov {

// The results of the single writes need no check: QSaveFile remembers a failed write, and commit()
// then returns false and leaves the old file in place. The entries go out as the bytes they are
// held in; only the target's own path is converted.
bool SaveM3lFile(std::string_view path, const std::vector<std::string>& paths, const CodePage& codePage) {
  QSaveFile file(QString::fromStdString(NativePath(path, codePage)));
  if (!file.open(QIODevice::WriteOnly)) return false;
  for (const std::string& p : paths) {
    file.write(p.data(), static_cast<qint64>(p.size()));
    file.write("\r\n", 2);
  }
  return file.commit();
}

// An empty optional means Cancel, which a caller must tell apart from an empty vector: that is an
// OK on a list with nothing left in it.
std::optional<std::vector<std::string>> EditPlayList(QWidget* parent, IDialogService& dialogs,
                                                     const CodePage& codePage,
                                                     const std::vector<std::string>& paths) {
  CPlayListDlg editor(parent, dialogs, codePage);
  editor.SetPaths(paths);
  if (editor.exec() != QDialog::Accepted) return std::nullopt;
  return editor.Paths();
}

CPlayListDlg::CPlayListDlg(QWidget* parent, IDialogService& dialogs, CodePage codePage)
    : QDialog(parent), m_dialogs(dialogs), m_codePage(std::move(codePage)) {
  setWindowTitle(QStringLiteral("Playlist"));
  setAcceptDrops(true);
  m_list = new QListWidget(this);
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The view refuses drops so that a drop over it goes on to the dialog, whose dropEvent handles
  // the files.
  m_list->setAcceptDrops(false);
  m_remove = new QPushButton(QStringLiteral("&Remove"), this);
  m_clear = new QPushButton(QStringLiteral("&Clear"), this);
  m_open = new QPushButton(QStringLiteral("&Open list..."), this);
  m_save = new QPushButton(QStringLiteral("&Save list..."), this);
  // Without this a focused side button would take the Enter key from OK.
  for (QPushButton* b : {m_remove, m_clear, m_open, m_save}) b->setAutoDefault(false);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  m_ok = buttons->button(QDialogButtonBox::Ok);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(m_remove, &QPushButton::clicked, this, [this] { Remove(); });
  connect(m_clear, &QPushButton::clicked, this, [this] { Clear(); });
  connect(m_open, &QPushButton::clicked, this, [this] { OpenList(); });
  connect(m_save, &QPushButton::clicked, this, [this] { SaveList(); });

  auto* side = new QVBoxLayout;
  for (QPushButton* b : {m_remove, m_clear, m_open, m_save}) side->addWidget(b);
  side->addStretch();
  auto* top = new QHBoxLayout;
  top->addWidget(m_list, 1);
  top->addLayout(side);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addWidget(buttons);
  resize(520, 360);
}

void CPlayListDlg::SetPaths(std::vector<std::string> paths) {
  m_paths = std::move(paths);
  RefillList();
}

// Rebuilds all rows, so the selection and the current item are lost. Every change of m_paths must
// end here, or the stored row indices go stale.
void CPlayListDlg::RefillList() {
  // The list view scrolls sideways as far as its widest entry by itself.
  m_list->clear();
  for (size_t i = 0; i < m_paths.size(); ++i) {
    auto* item = new QListWidgetItem(QString::fromStdU16String(m_codePage.ToUtf16(m_paths[i])), m_list);
    item->setData(Qt::UserRole, static_cast<qulonglong>(i));
  }
}

// Takes out the path of the current item, one for each call, and does nothing while no row is
// selected.
void CPlayListDlg::Remove() {
  if (m_list->selectedItems().isEmpty()) return;
  QListWidgetItem* caret = m_list->currentItem();
  if (!caret) return;
  const auto index = static_cast<size_t>(caret->data(Qt::UserRole).toULongLong());
  if (index < m_paths.size()) m_paths.erase(m_paths.begin() + static_cast<std::ptrdiff_t>(index));
  RefillList();
}

void CPlayListDlg::Clear() {
  m_paths.clear();
  RefillList();
}

// A file that cannot be opened leaves the list as it was. One that is too big empties it after a
// message, and any other result replaces the list with the entries read.
void CPlayListDlg::OpenList() {
  const std::optional<FileDialogChoice> choice =
      m_dialogs.ChooseFile(FileDialogMode::kOpen, kPlayListOpenFilter, kPlayListDefaultName);
  if (!choice) return;
  // The filter chosen is the format; the third names none, so the file's name decides.
  const std::string_view type = choice->filterIndex == 0 ? "M3L" : choice->filterIndex == 1 ? "M3U" : "";
  ListFileOptions options;
  options.keepEmptyPlainLines = false;
  ListFileResult file = ReadListFile(choice->path, type, options, m_codePage, false);
  if (file.status == ListFileStatus::kCannotOpen) return;
  m_paths.clear();
  if (file.status == ListFileStatus::kTooBig) {
    m_dialogs.ShowMessage(kListFileTooBig);
  } else {
    m_paths = std::move(file.entries);
  }
  RefillList();
}

// An empty list is not saved, and no file name is asked for.
void CPlayListDlg::SaveList() {
  if (m_paths.empty()) return;
  const std::optional<std::string> path =
      m_dialogs.GetFileName(FileDialogMode::kSave, kPlayListSaveFilter, kPlayListDefaultName);
  if (!path) return;
  SaveM3lFile(*path, m_paths, m_codePage);
}

void CPlayListDlg::AddDroppedFiles(const std::vector<std::string>& paths) {
  m_paths.insert(m_paths.end(), paths.begin(), paths.end());
  RefillList();
}

void CPlayListDlg::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CPlayListDlg::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CPlayListDlg::dropEvent(QDropEvent* event) {
  std::vector<std::string> paths;
  // URLs that name no local file are skipped, so a drop of web links alone adds nothing.
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) paths.push_back(m_codePage.FromUtf16(url.toLocalFile().toStdU16String()));
  event->acceptProposedAction();
  AddDroppedFiles(paths);
}

}  // namespace kov
