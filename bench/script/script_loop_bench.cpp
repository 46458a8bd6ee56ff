// One script loop run by the executor and by Lua 5.4 with globals, in the same run: a
// counted For over 1,000,000 passes with arithmetic, an array of 1,000 elements rewritten
// and a string appended in a rarely taken If branch. Target: the executor's run at most
// 5 times Lua's.
#include <benchmark/benchmark.h>

#include <lua.hpp>
#include <string>

#include "bench/support/ratio_reporter.h"
#include "platform/base/dialog_service.h"
#include "script/expr_evaluator.h"
#include "script/script.h"
#include "script/script_executor.h"
#include "tests/support/fake_expr_services.h"

namespace kov {
namespace {

// j is i modulo 1000: i = 2500 gives 2500 - 2 * 1000 = 500. So a has indices 0 to 999, and the If
// branch runs 1,000 times. x adds up the first million odd numbers, which is 1,000,000 squared, or
// 1e12.
constexpr const char* kScript =
    "x = 0\n"
    "s$ = ''\n"
    "For i = 1 To 1000000\n"
    "x = x + i * 2 - 1\n"
    "j = i - int(i / 1000) * 1000\n"
    "a[j] = x\n"
    "If (j = 0) Then\n"
    "s$ = s$ + 'k'\n"
    "End\n"
    "Next i\n";

// The same steps as kScript; keep the two in line, since both runs are checked against the same
// results. No variable is declared local, so apart from the loop counter each access goes through
// the globals table.
constexpr const char* kLua =
    "x = 0\n"
    "s = ''\n"
    "a = {}\n"
    "for i = 1, 1000000 do\n"
    "  x = x + i * 2 - 1\n"
    "  j = i - math.floor(i / 1000) * 1000\n"
    "  a[j] = x\n"
    "  if j == 0 then\n"
    "    s = s .. 'k'\n"
    "  end\n"
    "end\n";

// Answers at once, so a message box cannot stop the run to wait for a user.
class SilentDialogs : public IDialogService {
 public:
  int MessageBox(std::string_view, std::string_view, unsigned) override { return kIdOk; }
};

// A window with a page and nothing on it.
class BenchHost : public IScriptHost {
 public:
  explicit BenchHost(CExprEvaluator& ev) : m_ev(ev) {}
  bool HasWindow() const override { return true; }
  bool HasCurrentPage() const override { return true; }
  std::string ExpandVariableName(std::string_view text) override { return std::string(text); }
  CPage* FindPage(std::string_view) override { return nullptr; }
  CPageObject* FindObjectByName(std::string_view, bool) override { return nullptr; }
  void InvalidateRect(const Rect&, bool) override {}
  void InvalidateClient(bool) override {}
  bool PumpMessages() override { return true; }
  bool PumpMessagesUntil(Clock::time_point) override { return true; }
  void OnOK() override {}
  IDialogService& Dialogs() override { return m_dialogs; }
  CExprEvaluator& Evaluator() override { return m_ev; }

 private:
  CExprEvaluator& m_ev;
  SilentDialogs m_dialogs;
};

void BM_ExecutorLoop(benchmark::State& state) {
  FakeExprFunctions functions;
  for (auto _ : state) {
    // Everything is made anew in each pass, so parsing is timed too, as compiling is on the Lua
    // side. The host keeps a reference to ev, so ev must be declared before it and outlive it.
    CExprEvaluator ev(ExprEnvironment{&functions, nullptr, nullptr});
    BenchHost host(ev);
    CScriptExecutor executor(host);
    CScript script;
    script.ParseText(kScript, false,
                     ScriptParseContext{nullptr, ExprEnvironment{&functions, nullptr, nullptr}});
    script.m_ownerName = "Loop";
    benchmark::DoNotOptimize(executor.RunScript(script));
    std::string s;
    ev.GetStringVariable("s$", s);
    double x = 0;
    ev.GetNumberVariable("x", x);
    // The final values prove that the whole loop ran. Comparing doubles exactly is fine: all sums
    // are whole numbers up to 1e12, well below 2^53.
    if (s.size() != 1000 || x != 1e12) state.SkipWithError("the script computed something else");
  }
}

void BM_LuaLoop(benchmark::State& state) {
  for (auto _ : state) {
    // A fresh state in each pass, so no globals survive from the last one. Opening the libraries,
    // compiling and closing are part of the time.
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    // On failure luaL_dostring leaves its message on top of the stack, at index -1.
    if (luaL_dostring(L, kLua) != LUA_OK) state.SkipWithError(lua_tostring(L, -1));
    lua_getglobal(L, "s");
    size_t n = 0;
    lua_tolstring(L, -1, &n);
    // Pushes x above s, so index -1 now means x; the length of s has to be read before this.
    lua_getglobal(L, "x");
    if (n != 1000 || lua_tonumber(L, -1) != 1e12) state.SkipWithError("the Lua loop computed something else");
    lua_close(L);
  }
}

BENCHMARK(BM_ExecutorLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LuaLoop)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kov

int main(int argc, char** argv) {
  return kov::RunBenchmarksWithRatios(argc, argv, {{"BM_ExecutorLoop", "BM_LuaLoop"}});
}
