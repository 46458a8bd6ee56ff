// Expression evaluation and variable access. The ratio that matters: reading a[i] among
// 100,000 variables against the same among 100 (target: at most 2), since every script
// loop over an array does this once per pass.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/ratio_reporter.h"
#include "script/expr_evaluator.h"
#include "tests/support/fake_expr_services.h"

namespace kov {
namespace {

void BM_EvaluateExpression(benchmark::State& state) {
  FakeExprFunctions functions;
  CExprEvaluator ev(ExprEnvironment{&functions, nullptr, nullptr});
  ev.SetNumberVariable("a", 3);
  ev.SetNumberVariable("b", 4.5);
  ev.SetStringVariable("s$", "abc");
  const std::vector<std::string> expressions = {
      "x = (a + 2) * b - a / 3",
      "(a > 2) & (b <= 4.5) | (x = 7)",
      "y = int(a * 1.5) + 2^3",
      "t$ = s$ + 'def' + s$",
  };
  size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ev.EvaluateNumber(expressions[k]));
    k = (k + 1) % expressions.size();
  }
  state.SetItemsProcessed(state.iterations());
}

// A script loop's body: read element i, write another variable.
void BM_ArrayElementAccess(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  CExprEvaluator ev;
  for (int i = 0; i < n; ++i) ev.SetNumberVariable("a[" + std::to_string(i) + "]", i);
  int i = 0;
  for (auto _ : state) {
    ev.SetNumberVariable("i", i);
    benchmark::DoNotOptimize(ev.EvaluateNumber("x = a[i] + 1"));
    if (++i == n) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_EvaluateExpression)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_ArrayElementAccess)->Arg(100)->Arg(100000)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace kov

int main(int argc, char** argv) {
  return kov::RunBenchmarksWithRatios(argc, argv,
                                      {{"BM_ArrayElementAccess/100000", "BM_ArrayElementAccess/100"}});
}
