// Test-only dialog service: records every message box and answers with a queued button,
// or OK when the queue is empty; records every file, folder and print dialog and answers
// each with its queued result, or cancel when its queue is empty. No dialog is shown.
#pragma once
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/dialog_service.h"

namespace kov {

struct RecordedMessageBox {
  std::string text;
  std::string caption;
  unsigned style = 0;
  int timeoutMs = 0;
};

class RecordingDialogService : public IDialogService {
 public:
  int MessageBox(std::string_view text, std::string_view caption, unsigned style) override;
  // Answers as queued; a queued time-out answers 1 and reports it.
  int MessageBoxWithTimeout(std::string_view text, std::string_view caption, unsigned style, int timeoutMs,
                            bool& timedOut) override;
  std::optional<std::string> GetFileName(FileDialogMode mode, std::string_view filter,
                                         std::string_view defaultName) override;
  std::optional<std::string> BrowseForFolder(std::string_view title, std::string_view initialFolder) override;
  // The queued file name, chosen under the queued filter (the first when none is queued).
  std::optional<FileDialogChoice> ChooseFile(FileDialogMode mode, std::string_view filter,
                                             std::string_view defaultName) override;
  std::optional<PrintDialogResult> ChoosePrinter(const PrintDialogOptions& options) override;

  // std::nullopt answers with cancel.
  void QueueFileName(std::optional<std::string> path) { m_fileNames.push_back(std::move(path)); }
  void QueueFolder(std::optional<std::string> path) { m_folders.push_back(std::move(path)); }
  void QueueFilterIndex(int index) { m_filterIndexes.push_back(index); }
  void QueuePrinter(std::optional<PrintDialogResult> choice) { m_printers.push_back(std::move(choice)); }

  // The texts of every box so far, in order.
  std::vector<std::string> Texts() const;
  void QueueAnswer(int button) { m_answers.push_back(button); }
  // The next box with a time-out times out (a box without one answers OK).
  void QueueTimeout() { m_answers.push_back(kTimedOut); }
  void Clear() { boxes.clear(); }

  // The font and colour dialogs answer with the queued choice (nothing: cancel), or cancel
  // when the queue is empty; what they were started from is recorded.
  std::optional<LOGFONT> ChooseFont(const std::optional<LOGFONT>& initial) override;
  std::optional<COLORREF> ChooseColor(COLORREF initial) override;
  void QueueFont(std::optional<LOGFONT> font) { m_fonts.push_back(font); }
  void QueueColor(std::optional<COLORREF> color) { m_colors.push_back(color); }
  std::vector<std::optional<LOGFONT>> fontDialogStarts;
  std::vector<COLORREF> colorDialogStarts;

  std::vector<RecordedMessageBox> boxes;
  struct FileRequest {
    FileDialogMode mode;
    std::string filter;
    std::string defaultName;
  };
  std::vector<FileRequest> fileRequests;
  std::vector<std::pair<std::string, std::string>> folderRequests;  // title, initial folder
  std::vector<PrintDialogOptions> printRequests;

 private:
  static constexpr int kTimedOut = -1;
  int NextAnswer();
  std::deque<int> m_answers;
  std::deque<std::optional<std::string>> m_fileNames;
  std::deque<std::optional<std::string>> m_folders;
  std::deque<int> m_filterIndexes;
  std::deque<std::optional<PrintDialogResult>> m_printers;
  std::deque<std::optional<LOGFONT>> m_fonts;
  std::deque<std::optional<COLORREF>> m_colors;
};

}  // namespace kov
