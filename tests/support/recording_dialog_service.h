// Test-only dialog service: records every message box and answers with a queued button,
// or OK when the queue is empty. No box is ever shown.
#pragma once
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/dialog_service.h"

namespace kov {

struct RecordedMessageBox {
  std::string text;
  std::string caption;
  unsigned style = 0;
};

class RecordingDialogService : public IDialogService {
 public:
  int MessageBox(std::string_view text, std::string_view caption, unsigned style) override;

  // The texts of every box so far, in order.
  std::vector<std::string> Texts() const;
  void QueueAnswer(int button) { m_answers.push_back(button); }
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

 private:
  std::deque<int> m_answers;
  std::deque<std::optional<LOGFONT>> m_fonts;
  std::deque<std::optional<COLORREF>> m_colors;
};

}  // namespace kov
