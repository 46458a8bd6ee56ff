#include "tests/support/recording_dialog_service.h"

namespace kov {

int RecordingDialogService::MessageBox(std::string_view text, std::string_view caption, unsigned style) {
  boxes.push_back({std::string(text), std::string(caption), style});
  const int answer = NextAnswer();
  return answer == kTimedOut ? kIdOk : answer;
}

int RecordingDialogService::MessageBoxWithTimeout(std::string_view text, std::string_view caption,
                                                  unsigned style, int timeoutMs, bool& timedOut) {
  boxes.push_back({std::string(text), std::string(caption), style, timeoutMs});
  const int answer = NextAnswer();
  timedOut = answer == kTimedOut && timeoutMs > 0;
  return answer == kTimedOut ? kIdOk : answer;
}

int RecordingDialogService::NextAnswer() {
  if (m_answers.empty()) return kIdOk;
  const int answer = m_answers.front();
  m_answers.pop_front();
  return answer;
}

std::vector<std::string> RecordingDialogService::Texts() const {
  std::vector<std::string> texts;
  for (const RecordedMessageBox& box : boxes) texts.push_back(box.text);
  return texts;
}

}  // namespace kov
