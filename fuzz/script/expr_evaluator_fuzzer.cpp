// Evaluates arbitrary expressions on one evaluator, line by line, so variables written
// by one line are read by the next. The first byte of each line picks the mode: number,
// condition, a string expression assigned to s$, or one compared with s$.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "script/expr_evaluator.h"
#include "tests/support/fake_expr_services.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kov::FakeExprFunctions functions;
  kov::FakePathMacros macros;
  kov::FakeExprOwner owner;
  owner.songs = {"a.mp3", "b.mp3"};
  kov::CExprEvaluator ev(kov::ExprEnvironment{&functions, &macros, nullptr});
  ev.SetOwner(&owner);
  ev.SetNumberVariable("i", 2);
  ev.SetNumberVariable("a[2]", 7);
  ev.SetStringVariable("s$", "abc");
  ev.SetStringVariable("CBK_PageName", "Home");

  std::string_view input(reinterpret_cast<const char*>(data), size);
  while (!input.empty()) {
    const size_t end = input.find('\n');
    std::string_view line = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    if (line.empty()) continue;
    const char mode = line[0];
    line.remove_prefix(1);
    switch (static_cast<unsigned char>(mode) % 4) {
      case 0:
        ev.EvaluateNumber(line);
        break;
      case 1:
        ev.EvaluateCondition(line);
        break;
      case 2:
        ev.EvaluateNumber("s$=" + std::string(line));
        break;
      default:
        ev.EvaluateCondition("s$>" + std::string(line));
        break;
    }
    if (ev.HasError()) {
      volatile size_t n = ev.GetErrorText().size() + ev.GetErrorContext().size();
      (void)n;
    }
    std::string text;
    ev.GetStringVariable(std::string(line.substr(0, 16)), text);
  }
  return 0;
}
