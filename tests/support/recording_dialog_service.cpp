#include "tests/support/recording_dialog_service.h"

namespace kov {

int RecordingDialogService::MessageBox(std::string_view text, std::string_view caption, unsigned style) {
  boxes.push_back({std::string(text), std::string(caption), style});
  if (m_answers.empty()) return kIdOk;
  const int answer = m_answers.front();
  m_answers.pop_front();
  return answer;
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
  std::vector<std::string> texts;
  for (const RecordedMessageBox& box : boxes) texts.push_back(box.text);
  return texts;
}

}  // namespace kov
