// Parses arbitrary script texts with the report on, so every message is built, and
// with the functions and path macros a real parse is given.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/base/dialog_service.h"
#include "script/script.h"
#include "tests/support/fake_expr_services.h"

namespace {

class CountingDialogs : public kov::IDialogService {
 public:
  int MessageBox(std::string_view text, std::string_view, unsigned) override {
    m_bytes += text.size();
    return kov::kIdOk;
  }

 private:
  size_t m_bytes = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CountingDialogs dialogs;
  kov::FakeExprFunctions functions;
  kov::FakePathMacros macros;
  kov::ScriptParseContext context{&dialogs, kov::ExprEnvironment{&functions, &macros, nullptr}};
  kov::CScript script;
  script.ParseText(std::string_view(reinterpret_cast<const char*>(data), size), true, context);
  kov::CScript copy;
  copy.CopyFrom(script);
  return 0;
}
