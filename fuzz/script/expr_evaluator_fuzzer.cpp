// Evaluates arbitrary expressions on one evaluator, line by line, so variables written
// by one line are read by the next. The first byte of each line picks the mode: number,
// condition, a string expression assigned to s$, or one compared with s$. The functions
// are the player's own over fake answers of the window; the text-file functions work on
// four files of a private folder, whatever name the expression gives.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "script/expr_builtin_functions.h"
#include "script/expr_evaluator.h"
#include "tests/support/fake_expr_queries.h"
#include "tests/support/fake_expr_services.h"

namespace {

// Made on first use and removed at exit; never destroyed, so the exit handler can use it.
const std::string& ScratchFolder() {
  static const std::string* folder = [] {
    auto* path = new std::string((std::filesystem::temp_directory_path() / "kov-expr-fuzz-XXXXXX").string());
    if (!mkdtemp(path->data())) std::abort();
    std::atexit([] { std::filesystem::remove_all(ScratchFolder()); });
    return path;
  }();
  return *folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kov::FakeExprQueries queries;
  queries.objects["Pic"].picture = kov::ExprPictureValues{{64, 48}, {32, 16}, 1, {5, 7}};
  queries.objects["Vid"].video = kov::ExprVideoValues{};
  kov::FakeSystemInfo system;
  kov::ExprFunctionServices services;
  services.queries = &queries;
  services.system = &system;
  services.nativePath = [](std::string_view name) {
    return ScratchFolder() + "/f" + std::to_string(std::hash<std::string_view>{}(name) % 4);
  };
  kov::ExprBuiltinFunctions functions(services);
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
