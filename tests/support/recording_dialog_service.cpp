/*
 * Each call first logs its arguments in a public list, then takes its answer from the front of a
 * queue, so a test must queue answers in the order the dialogs will come up. Both kinds of message
 * box draw on one answer queue, and GetFileName and ChooseFile share the file names.
 */
#include "tests/support/recording_dialog_service.h"

namespace kov {

int RecordingDialogService::MessageBox(std::string_view text, std::string_view caption, unsigned style) {
  boxes.push_back({std::string(text), std::string(caption), style});
  const int answer = NextAnswer();
  // The time-out marker is used up here as well, and becomes OK because this box has no time
  // limit.
  return answer == kTimedOut ? kIdOk : answer;
}

int RecordingDialogService::MessageBoxWithTimeout(std::string_view text, std::string_view caption,
                                                  unsigned style, int timeoutMs, bool& timedOut) {
  boxes.push_back({std::string(text), std::string(caption), style, timeoutMs});
  const int answer = NextAnswer();
  // Set on each call, so an old true never lingers. A queued time-out with timeoutMs 5000 gives
  // true; with 0 it gives false, and both return OK.
  timedOut = answer == kTimedOut && timeoutMs > 0;
  return answer == kTimedOut ? kIdOk : answer;
}

int RecordingDialogService::NextAnswer() {
  if (m_answers.empty()) return kIdOk;
  const int answer = m_answers.front();
  m_answers.pop_front();
  return answer;
}

namespace {

// A queued nullopt and an empty queue both return nullopt, but the queued one is also removed, so
// later answers move up.
template <typename T>
std::optional<T> Next(std::deque<std::optional<T>>& queue) {
  if (queue.empty()) return std::nullopt;
  std::optional<T> answer = std::move(queue.front());
  queue.pop_front();
  return answer;
}

}  // namespace

std::optional<std::string> RecordingDialogService::GetFileName(FileDialogMode mode, std::string_view filter,
                                                               std::string_view defaultName) {
  fileRequests.push_back({mode, std::string(filter), std::string(defaultName)});
  return Next(m_fileNames);
}

std::optional<FileDialogChoice> RecordingDialogService::ChooseFile(FileDialogMode mode,
                                                                   std::string_view filter,
                                                                   std::string_view defaultName) {
  std::optional<std::string> path = GetFileName(mode, filter, defaultName);
  int index = 0;
  // The index is popped before the cancel check, so a cancelled dialog uses one up too: with names
  // {nullopt, "a"} and indexes {2, 3}, the first call cancels and drops 2, the second returns "a"
  // with 3.
  if (!m_filterIndexes.empty()) {
    index = m_filterIndexes.front();
    m_filterIndexes.pop_front();
  }
  if (!path) return std::nullopt;
  return FileDialogChoice{std::move(*path), index};
}

std::optional<std::string> RecordingDialogService::BrowseForFolder(std::string_view title,
                                                                   std::string_view initialFolder) {
  // The strings are built in place: std::string's conversion from string_view is explicit, so
  // push_back with braces would not compile.
  folderRequests.emplace_back(title, initialFolder);
  return Next(m_folders);
}

std::optional<PrintDialogResult> RecordingDialogService::ChoosePrinter(const PrintDialogOptions& options) {
  printRequests.push_back(options);
  return Next(m_printers);
}

std::optional<LOGFONT> RecordingDialogService::ChooseFont(const std::optional<LOGFONT>& initial) {
  fontDialogStarts.push_back(initial);
  if (m_fonts.empty()) return std::nullopt;
  std::optional<LOGFONT> font = m_fonts.front();
  m_fonts.pop_front();
  return font;
}

std::optional<COLORREF> RecordingDialogService::ChooseColor(COLORREF initial) {
  colorDialogStarts.push_back(initial);
  if (m_colors.empty()) return std::nullopt;
  std::optional<COLORREF> color = m_colors.front();
  m_colors.pop_front();
  return color;
}

std::vector<std::string> RecordingDialogService::Texts() const {
  // Built from boxes, so Clear() empties this list too.
  std::vector<std::string> texts;
  for (const RecordedMessageBox& box : boxes) texts.push_back(box.text);
  return texts;
}

}  // namespace kov
