// Runs arbitrary script text through the executor with a window that has a page and no
// objects. Stored scripts reach the executor unchecked, so every record sequence must run
// to an end without a fault; the window goes away after a bounded number of runs and
// pumps, which ends endless and very long loops.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/dialog_service.h"
#include "script/expr_evaluator.h"
#include "script/script.h"
#include "script/script_executor.h"
#include "tests/support/fake_expr_services.h"

namespace {

class Dialogs : public kov::IDialogService {
 public:
  int MessageBox(std::string_view, std::string_view, unsigned style) override {
    return (style & 0x0F) == kov::kMbYesNo ? kov::kIdYes : kov::kIdOk;
  }
};

class Host : public kov::IScriptHost {
 public:
  explicit Host(kov::CExprEvaluator& ev) : m_ev(ev) {}
  bool HasWindow() const override { return ++m_runs < 5000; }
  bool HasCurrentPage() const override { return true; }
  std::string ExpandVariableName(std::string_view text) override { return std::string(text); }
  kov::CPage* FindPage(std::string_view) override { return nullptr; }
  kov::CPageObject* FindObjectByName(std::string_view, bool) override { return nullptr; }
  void InvalidateRect(const kov::Rect&, bool) override {}
  void InvalidateClient(bool) override {}
  bool PumpMessages() override { return ++m_pumps < 100; }
  bool PumpMessagesUntil(Clock::time_point) override { return PumpMessages(); }
  void OnOK() override {}
  kov::IDialogService& Dialogs() override { return m_dialogs; }
  kov::CExprEvaluator& Evaluator() override { return m_ev; }

 private:
  kov::CExprEvaluator& m_ev;
  ::Dialogs m_dialogs;
  mutable int m_runs = 0;
  int m_pumps = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kov::FakeExprFunctions functions;
  kov::CExprEvaluator ev(kov::ExprEnvironment{&functions, nullptr, nullptr});
  Host host(ev);
  kov::CScriptExecutor executor(host);
  kov::CScript script;
  script.ParseText(std::string_view(reinterpret_cast<const char*>(data), size), false, {});
  script.m_ownerName = "Fuzz";
  executor.RunScript(script);
  return 0;
}
