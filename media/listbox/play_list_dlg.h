// The song list's editor: a modal dialog over a copy of the list, where entries are
// removed or cleared, files dropped on the dialog are added, and list files are opened
// and saved (M3L: each path followed by "\r\n"). The caller reads the list back after OK.
#pragma once
#include <QDialog>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/codepage.h"

class QListWidget;
class QPushButton;

namespace kov {

class IDialogService;

inline constexpr std::string_view kPlayListOpenFilter =
    "M3L Files (*.m3l)|*.m3l|M3U Files (*.m3u)|*.m3u|All Files (*.*)|*.*||";
inline constexpr std::string_view kPlayListSaveFilter = "M3L Files (*.m3l)|*.m3l|All Files (*.*)|*.*||";
inline constexpr std::string_view kPlayListDefaultName = "*.tch";

// Writes `paths` as an M3L file, each followed by "\r\n", replacing the file only once all
// of it is written. False when it cannot be written (nothing shown).
bool SaveM3lFile(std::string_view path, const std::vector<std::string>& paths, const CodePage& codePage);

class CPlayListDlg;

// Shows the editor modally over `parent` with `paths`: the edited list after OK, nothing
// after Cancel.
std::optional<std::vector<std::string>> EditPlayList(QWidget* parent, IDialogService& dialogs,
                                                     const CodePage& codePage,
                                                     const std::vector<std::string>& paths);

class CPlayListDlg : public QDialog {
 public:
  CPlayListDlg(QWidget* parent, IDialogService& dialogs, CodePage codePage = SystemCodePage());

  void SetPaths(std::vector<std::string> paths);
  const std::vector<std::string>& Paths() const { return m_paths; }
  QListWidget* List() const { return m_list; }
  QPushButton* RemoveButton() const { return m_remove; }
  QPushButton* ClearButton() const { return m_clear; }
  QPushButton* OpenButton() const { return m_open; }
  QPushButton* SaveButton() const { return m_save; }
  QPushButton* OkButton() const { return m_ok; }

  void RefillList();
  void Remove();
  void Clear();
  void OpenList();
  void SaveList();
  // Paths as code-page text, appended in the order given.
  void AddDroppedFiles(const std::vector<std::string>& paths);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  IDialogService& m_dialogs;
  CodePage m_codePage;
  std::vector<std::string> m_paths;
  QListWidget* m_list = nullptr;
  QPushButton* m_remove = nullptr;
  QPushButton* m_clear = nullptr;
  QPushButton* m_open = nullptr;
  QPushButton* m_save = nullptr;
  QPushButton* m_ok = nullptr;
};

}  // namespace kov
