// The main window as a video window's tests see it: every call is logged, event actions
// and pumps run hooks the test sets, and the open dialog answers from a queue.
#pragma once
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "media/video/video_host.h"
#include "platform/base/wait_service.h"
#include "player/pages/page_object.h"

namespace kov::test {

// Each pump runs the test's hook once (if any) and returns.
class HookedWaitService : public IWaitService {
 public:
  bool PumpOnce() override { return true; }
  // Neither the deadline nor the flag is looked at: the call returns at once, so a caller waiting
  // on the flag has to loop. False means quit, or more than 1000 pumps over this object's life.
  bool PumpUntil(Clock::time_point, const bool&) override {
    ++pumps;
    if (pumps > 1000) return false;  // an open that never ends must not hang the test
    if (onPump) {
      // Taken out and cleared before it runs, so a hook can set `onPump` again for the next pump
      // without losing it. The explicit null is needed because a moved-from std::function has no
      // specified content.
      auto hook = std::move(onPump);
      onPump = nullptr;
      hook();
    }
    // Read after the hook, so a hook that sets `quit` ends this same pump.
    return !quit;
  }
  std::function<void()> onPump;
  bool quit = false;
  int pumps = 0;
};

// `log` keeps actions, timer changes and variable updates in one sequence, so a test can check
// their order against each other. Repaints, focus, errors and invalidated rectangles are kept
// apart and have no place in that order.
class FakeVideoHost : public IVideoHost {
 public:
  void DoObjectAction(int event, CPageObject& object) override {
    actions.push_back(event);
    log.push_back("action " + std::to_string(event));
    // Called after recording, so actions that the hook itself sets off are logged behind the one
    // that caused them.
    if (onAction) onAction(event, object);
  }
  void SetErrorVariable(int32_t code) override { errors.push_back(code); }
  void SetVideoTimer(bool running) override {
    timerRunning = running;
    log.push_back(running ? "timer set" : "timer killed");
  }
  void UpdateVideoInfoVariables() override { log.push_back("info"); }
  void UpdateVideoTimeVariables() override { log.push_back("time"); }
  void SetPlayingMediaObject(CPageObject* object) override { playing = object; }
  void RepaintNow() override { ++repaints; }
  void InvalidateRect(const Rect& rect) override { invalidated.push_back(rect); }
  void TakeKeyboardFocus() override { ++focus; }
  void ClearPressedObject() override { ++pressedCleared; }
  void ChangeFullScreenCount(int delta) override {
    fullScreenCount += delta;
    // Held at zero, so a surplus decrease is forgotten: from 0, -1 and then +1 ends at 1.
    if (fullScreenCount < 0) fullScreenCount = 0;
  }
  std::string ExpandPathMacros(const std::string& text) override {
    std::string out = text;
    const std::string macro = "<SrcDir>";
    // Searching backwards from position 0 matches only at the very start. With `srcDir` "/show",
    // "<SrcDir>/a.avi" becomes "/show/a.avi"; a macro further along stays as it is.
    if (out.rfind(macro, 0) == 0) out = srcDir + out.substr(macro.size());
    return out;
  }
  std::string NativePath(const std::string& path) override {
    std::string out = path;
    for (char& c : out)
      if (c == '\\') c = '/';
    return out;
  }
  std::optional<std::string> ChooseOpenFile(const OpenFileRequest& request) override {
    dialogs.push_back(request);
    // With no answers queued the result is the same as for a queued nullopt: no file chosen.
    if (dialogAnswers.empty()) return std::nullopt;
    auto answer = dialogAnswers.front();
    dialogAnswers.pop_front();
    return answer;
  }
  IWaitService& Wait() override { return wait; }
  std::optional<double> EvaluateNumber(const std::string& text) override {
    if (text.empty()) return -1.0;
    // Plain numbers only, with no expressions: "12.5" gives 12.5, while text that does not begin
    // with a number makes std::stod throw.
    return std::stod(text);
  }

  std::vector<int> actions;
  std::vector<std::string> log;
  std::vector<int32_t> errors;
  std::vector<Rect> invalidated;
  std::vector<OpenFileRequest> dialogs;
  std::deque<std::optional<std::string>> dialogAnswers;
  std::function<void(int, CPageObject&)> onAction;
  HookedWaitService wait;
  // Not owned; it holds whatever pointer the last call passed, null included.
  CPageObject* playing = nullptr;
  bool timerRunning = false;
  int repaints = 0;
  int focus = 0;
  int pressedCleared = 0;
  int fullScreenCount = 0;
  std::string srcDir;
};

}  // namespace kov::test
