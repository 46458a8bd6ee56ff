// Test-only dialog service: records every message box and answers with a queued button,
// or OK when the queue is empty. No box is ever shown.
#pragma once
#include <deque>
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

  std::vector<RecordedMessageBox> boxes;

 private:
  std::deque<int> m_answers;
};

}  // namespace kov
