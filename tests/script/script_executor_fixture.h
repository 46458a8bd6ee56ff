// A main window for the executor tests: the host interface over recorded calls, named
// scripts that commands can run, replace and delete, and a handful of command handlers
// written the way the real ones will be (through the dispatch table only).
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/strings.h"
#include "platform/base/wait_service.h"
#include "script/expr_evaluator.h"
#include "script/script.h"
#include "script/script_executor.h"
#include "script/split_arguments.h"
#include "tests/support/fake_expr_services.h"
#include "tests/support/recording_dialog_service.h"

namespace kov {

struct Invalidation {
  Rect rect;  // empty for the whole client area
  bool whole = false;
  bool erase = false;
  friend bool operator==(const Invalidation&, const Invalidation&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const Invalidation& i) {
  if (i.whole) return os << "client";
  return os << "(" << i.rect.left << "," << i.rect.top << "," << i.rect.right << "," << i.rect.bottom << ")";
}

// Handles no events; counts the pumps and lets a test act during them (as event handlers
// would), and answers false once `closeRequested` is set.
class FakeWaitService : public IWaitService {
 public:
  bool PumpOnce() override {
    ++pumps;
    if (onPump) onPump();
    return !closeRequested;
  }
  bool PumpUntil(Clock::time_point, const bool& stop) override {
    ++pumps;
    if (onPump) onPump();
    stopSeen = stop;
    return !closeRequested;
  }
  int pumps = 0;
  bool closeRequested = false;
  bool stopSeen = false;
  std::function<void()> onPump;
};

class FakeScriptHost : public IScriptHost {
 public:
  bool HasWindow() const override { return hasWindow; }
  bool HasCurrentPage() const override { return hasCurrentPage; }

  std::string ExpandVariableName(std::string_view text) override {
    const std::string t = Trim(text);
    std::string value;
    const size_t dollar = t.find('$');
    if (dollar != std::string::npos && dollar > 0 && evaluator.GetStringVariable(t, value)) return value;
    return std::string(text);
  }
  CPage* FindPage(std::string_view reference) override {
    pageLookups.emplace_back(reference);
    return reference.starts_with("Page2::") ? Sentinel<CPage>(0) : nullptr;
  }
  CPageObject* FindObjectByName(std::string_view reference, bool evaluateIndex) override {
    objectLookups.push_back(std::string(reference) + (evaluateIndex ? "" : " (unevaluated)"));
    return reference.empty() || reference == "none" ? nullptr : Sentinel<CPageObject>(1);
  }

  void InvalidateRect(const Rect& rect, bool erase) override {
    invalidations.push_back({rect, false, erase});
  }
  void InvalidateClient(bool erase) override { invalidations.push_back({{}, true, erase}); }

  bool PumpMessages() override { return executor->PumpMessages(wait); }
  bool PumpMessagesUntil(Clock::time_point deadline) override {
    return executor->PumpMessagesUntil(wait, deadline);
  }
  void OnOK() override {
    ++okCalls;
    executor->StopScripts();
  }
  IDialogService& Dialogs() override { return dialogs; }
  CExprEvaluator& Evaluator() override { return evaluator; }
  void OnOutermostRunEnded() override {
    if (onOutermostRunEnded) onOutermostRunEnded();
  }

  // Addresses that stand for pages and objects; the executor only passes them on.
  template <typename T>
  static T* Sentinel(int i) {
    static char slots[2];
    return reinterpret_cast<T*>(&slots[i]);
  }

  bool hasWindow = true;
  bool hasCurrentPage = true;
  FakeExprFunctions functions;
  CExprEvaluator evaluator{ExprEnvironment{&functions, nullptr, nullptr}};
  RecordingDialogService dialogs;
  FakeWaitService wait;
  CScriptExecutor* executor = nullptr;
  std::vector<Invalidation> invalidations;
  std::vector<std::string> pageLookups;
  std::vector<std::string> objectLookups;
  int okCalls = 0;
  std::function<void()> onOutermostRunEnded;
};

class ExecutorTest : public ::testing::Test {
 public:
  ExecutorTest() : executor(host) {
    host.executor = &executor;
    RegisterCommands();
  }

  // Parses a script (lines separated by "|") without reporting; the parse must succeed.
  std::unique_ptr<CScript> Parse(const std::string& text, const std::string& owner = "Owner") {
    auto script = std::make_unique<CScript>();
    std::string lines = text;
    ReplaceAll(lines, "|", "\n");
    RecordingDialogService quiet;
    script->ParseText(lines, true,
                      ScriptParseContext{&quiet, ExprEnvironment{&host.functions, nullptr, nullptr}});
    // Unbalanced If/End and For/Next are what some tests are about; nothing else may fail.
    for (const std::string& box : quiet.Texts())
      EXPECT_TRUE(box.starts_with("Expected '")) << text << ": " << box;
    script->m_ownerName = owner;
    return script;
  }
  // Adds a named script that RunScript("name") and the other test commands reach.
  CScript& Add(const std::string& name, const std::string& text) {
    scripts[name] = Parse(text, name);
    return *scripts[name];
  }
  int Run(const std::string& text) {
    main = Parse(text);
    return executor.RunScript(*main);
  }
  double Number(const std::string& name) {
    double v = 0;
    EXPECT_TRUE(host.evaluator.GetNumberVariable(name, v)) << name;
    return v;
  }
  bool Exists(const std::string& name) { return host.evaluator.Variables().Find(name) != nullptr; }

  // Test commands, each through the table as a real command would be:
  // DisplayValue("", expr)   logs the value of expr
  // Message(text, "")        logs the expanded target
  // RunScript(name)          runs the named script
  // MoveObject(x, "l,t,w,h") adds that rectangle to the dirty rectangle
  // Pause(x)                 pumps once; ends the run when the wait is over
  // PageTimer(x, "ms")       waits through PumpMessagesUntil
  // SetObjectParam(name, t)  gives the named script the records of t (";" between lines)
  // RunScriptCode(v$, owner) runs the text of v$ (";" between lines) as a temporary script owned by
  //                          `owner`, then deletes it
  // DeleteObject(name)       deletes the named script once no run is in progress
  // Exit()                   raises the stop-script flag
  // StopTTS()                StopScripts, then ClearStopScript (as a page entry during a wait)
  // RunZEQ(x, "")            ends the run keeping the running flag; with text: hands over
  void RegisterCommands() {
    auto& c = executor.Commands();
    c.Set(29, [this](ScriptCommandContext& ctx) {
      log.push_back(CExprEvaluator::FormatNumber(host.evaluator.EvaluateNumber(ctx.record.m_argument)));
      return ScriptCommandOutcome::kContinue;
    });
    c.Set(30, [this](ScriptCommandContext& ctx) {
      log.push_back(ctx.expandedTarget);
      return ScriptCommandOutcome::kContinue;
    });
    c.Set(35, [this](ScriptCommandContext& ctx) {
      auto it = scripts.find(ctx.expandedTarget);
      if (it != scripts.end()) runResults.push_back(ctx.executor.RunScript(*it->second));
      return ScriptCommandOutcome::kContinue;
    });
    c.Set(84, [](ScriptCommandContext& ctx) {
      const SplitParts<4> p = SplitArguments<4>(ctx.record.m_argument);
      if (p.count != 4) return ScriptCommandOutcome::kContinue;
      const int l = ParseInt(p.parts[0]), t = ParseInt(p.parts[1]);
      UnionRect(ctx.dirty, ctx.dirty, Rect{l, t, l + ParseInt(p.parts[2]), t + ParseInt(p.parts[3])});
      return ScriptCommandOutcome::kContinue;
    });
    c.Set(86, [](ScriptCommandContext& ctx) {
      if (ctx.executor.IsStopScriptSet() || !ctx.host.PumpMessages())
        return ScriptCommandOutcome::kInterrupted;
      return ScriptCommandOutcome::kContinue;
    });
    c.Set(28, [](ScriptCommandContext& ctx) {
      const auto deadline =
          IScriptHost::Clock::now() + std::chrono::milliseconds(ParseInt(ctx.record.m_argument));
      if (ctx.executor.IsStopScriptSet() || !ctx.host.PumpMessagesUntil(deadline)) {
        return ScriptCommandOutcome::kInterrupted;
      }
      return ScriptCommandOutcome::kContinue;
    });
    c.Set(244, [this](ScriptCommandContext& ctx) {
      std::string text = ctx.record.m_argument;
      ReplaceAll(text, ";", "\n");
      scripts.at(ctx.expandedTarget)->ParseText(text, false, {});
      // The record being executed belongs to the replaced list; it must still be readable.
      log.push_back("replaced by " + ctx.record.m_argument);
      return ScriptCommandOutcome::kContinue;
    });
    c.Set(248, [this](ScriptCommandContext& ctx) {
      std::string text = ctx.expandedTarget;
      ReplaceAll(text, ";", "|");
      auto temporary = Parse(text, ctx.record.m_argument);
      ctx.executor.RunScript(*temporary);
      return ScriptCommandOutcome::kContinue;
    });
    c.Set(249, [this](ScriptCommandContext& ctx) {
      pendingDeletes.push_back(ctx.expandedTarget);
      return ScriptCommandOutcome::kContinue;
    });
    c.Set(12, [](ScriptCommandContext& ctx) {
      ctx.executor.SetStopScript();
      return ScriptCommandOutcome::kContinue;
    });
    c.Set(58, [](ScriptCommandContext& ctx) {
      ctx.executor.StopScripts();
      ctx.executor.ClearStopScript();
      return ScriptCommandOutcome::kContinue;
    });
    c.Set(5, [this](ScriptCommandContext& ctx) {
      if (ctx.record.m_argument.empty()) return ScriptCommandOutcome::kEndRun;
      ctx.executor.StopScripts();
      pendingSwitch = ctx.record.m_argument;
      ctx.executor.ClearScriptRunning();
      return ScriptCommandOutcome::kEndRun;
    });
    host.onOutermostRunEnded = [this] {
      for (const std::string& name : pendingDeletes) scripts.erase(name);
      pendingDeletes.clear();
    };
  }

  FakeScriptHost host;
  CScriptExecutor executor;
  std::unique_ptr<CScript> main;
  std::map<std::string, std::unique_ptr<CScript>> scripts;
  std::vector<std::string> log;
  std::vector<int> runResults;
  std::vector<std::string> pendingDeletes;
  std::string pendingSwitch;
};

}  // namespace kov
