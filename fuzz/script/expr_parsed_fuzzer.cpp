// Evaluates each line twice on two evaluators that start alike: one through the scanner,
// one through a parsed form kept for the line. Values, error states and the variables
// they leave must be the same; any difference stops the run. The first byte of each line
// picks number or condition mode.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "script/expr_evaluator.h"
#include "tests/support/fake_expr_services.h"

namespace {

void Setup(kov::CExprEvaluator& ev) {
  ev.SetNumberVariable("i", 2);
  ev.SetNumberVariable("x", 1e300);
  ev.SetNumberVariable("a[2]", 7);
  ev.SetStringVariable("s$", "abc");
}

bool Same(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

void Check(bool same, const char* what, std::string_view line) {
  if (same) return;
  std::fprintf(stderr, "parsed form differs from the scanner (%s) on: %.*s\n", what,
               static_cast<int>(line.size()), line.data());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kov::FakeExprFunctions functions;
  kov::FakePathMacros macros;
  const kov::ExprEnvironment environment{&functions, &macros, nullptr};
  kov::CExprEvaluator scanned(environment);
  kov::CExprEvaluator parsed(environment);
  Setup(scanned);
  Setup(parsed);

  std::string_view input(reinterpret_cast<const char*>(data), size);
  while (!input.empty()) {
    const size_t end = input.find('\n');
    std::string_view line = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    if (line.empty()) continue;
    const bool condition = static_cast<unsigned char>(line[0]) % 2 == 1;
    line.remove_prefix(1);
    kov::ExprCache cache;
    for (int pass = 0; pass < 2; ++pass) {
      const double a = condition ? scanned.EvaluateCondition(line) : scanned.EvaluateNumber(line);
      const double b = condition ? parsed.EvaluateCondition(line, cache) : parsed.EvaluateNumber(line, cache);
      Check(Same(a, b), "value", line);
      Check(scanned.HasError() == parsed.HasError(), "error flag", line);
      Check(scanned.GetErrorCode() == parsed.GetErrorCode(), "error code", line);
      Check(scanned.GetErrorText() == parsed.GetErrorText(), "error text", line);
      Check(scanned.GetErrorContext() == parsed.GetErrorContext(), "error context", line);
    }
  }
  const kov::VariableStore& x = scanned.Variables();
  const kov::VariableStore& y = parsed.Variables();
  Check(x.Size() == y.Size(), "variable count", "");
  for (size_t i = 0; i < x.Size(); ++i) {
    Check(x.At(i).m_name == y.At(i).m_name && Same(x.At(i).m_number, y.At(i).m_number) &&
              x.At(i).m_text == y.At(i).m_text,
          "variables", x.At(i).m_name);
  }
  return 0;
}
