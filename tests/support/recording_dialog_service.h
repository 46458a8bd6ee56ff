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
  int timeoutMs = 0;
};

class RecordingDialogService : public IDialogService {
 public:
  int MessageBox(std::string_view text, std::string_view caption, unsigned style) override;
  // Answers as queued; a queued time-out answers 1 and reports it.
  int MessageBoxWithTimeout(std::string_view text, std::string_view caption, unsigned style, int timeoutMs,
                            bool& timedOut) override;

  // The texts of every box so far, in order.
  std::vector<std::string> Texts() const;
  void QueueAnswer(int button) { m_answers.push_back(button); }
  // The next box with a time-out times out (a box without one answers OK).
  void QueueTimeout() { m_answers.push_back(kTimedOut); }
  void Clear() { boxes.clear(); }

  std::vector<RecordedMessageBox> boxes;

 private:
  static constexpr int kTimedOut = -1;
  int NextAnswer();
  std::deque<int> m_answers;
};

}  // namespace kov
