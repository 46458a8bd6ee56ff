// Script texts handed over from inside an embedded component's event (a movie's "KOV"
// command) are not run there: they wait here, first in first out, and each posted
// WM_RUN_QUEUED_SCRIPT event runs one of them from the main window's event loop, nested
// in whatever runs at that moment. The queue has no size limit; texts never run are
// dropped with the main window.
#pragma once
#include <deque>
#include <string>
#include <string_view>

namespace kov {

class CScriptExecutor;

// The private message that asks the main window to run the oldest queued text.
inline constexpr unsigned WM_RUN_QUEUED_SCRIPT = 0x8C6;

class CDeferredScriptQueue {
 public:
  void Enqueue(std::string_view text) { m_texts.emplace_back(text); }
  // Parses the oldest text (problems reported in message boxes; failing lines become
  // remarks and the rest still runs) and runs it with no owner name. The run's result, or
  // 1 when the queue is empty or no target is set.
  int RunNext();
  // The executor of the main window, set once the window is initialised.
  void SetTarget(CScriptExecutor* executor) { m_target = executor; }
  size_t Size() const { return m_texts.size(); }

 private:
  std::deque<std::string> m_texts;
  CScriptExecutor* m_target = nullptr;
};

}  // namespace kov
