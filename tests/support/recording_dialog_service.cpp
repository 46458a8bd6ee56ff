#include "tests/support/recording_dialog_service.h"

namespace kov {

int RecordingDialogService::MessageBox(std::string_view text, std::string_view caption, unsigned style) {
  boxes.push_back({std::string(text), std::string(caption), style});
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
