// Arbitrary bytes as a web link and as an object reference (evaluated and not) over one
// document with pages, master page and master layer objects and a few variables.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "player/app/link_action.h"
#include "player/app/object_lookup.h"
#include "player/document/project_loader.h"
#include "script/expr_evaluator.h"
#include "writers/document_record_writer.h"

namespace {

// Left and top keep their defaults; only the name differs between the objects made here.
kov::ObjectRecordSpec Named(std::string name) {
  kov::ObjectRecordSpec o;
  o.kind = 2;
  o.name = std::move(name);
  o.right = 20;
  o.bottom = 20;
  return o;
}

// Writes a project and loads it back, so the lookups run on a document made by the real loader. If
// loading fails, document stays null and each input returns at once.
struct Fixture {
  Fixture() {
    kov::WindowSettingsSpec s;
    s.document.pages = {kov::NamedPage("Intro"), kov::NamedPage("Other")};
    // One name ends in the lowest 32-bit integer, a limit case for code that reads a number from a
    // name.
    for (const char* name : {"Btn1", "Btn-2147483648", "Logo", "Row0", "CBK_x"}) {
      s.document.pages[0].objects.push_back(Named(name));
    }
    s.document.pages[1].objects.push_back(Named("Start"));
    s.document.masterLayer.objects.push_back(Named("CBK_EXIT"));
    s.document.masterPage.objects.push_back(Named("Back"));
    const std::vector<uint8_t> bytes = kov::ProjectStreamBytes(30, s);
    kov::LoadedProject loaded = kov::LoadProject(bytes, kov::ProjectLoadOptions{});
    document = std::move(loaded.document);
    // Makes the first page current if loading left none.
    if (document && !document->GetCurrentPage()) document->GotoPageByPosition(0);
    variables.SetNumberVariable("i", 1.5);
    // 1.5 is not whole and 1e300 is far beyond any integer type, so both test how a number becomes
    // part of a name.
    variables.SetNumberVariable("big", 1e300);
    // Names the object put on the master layer above, so a reference through this variable has a
    // real target.
    variables.SetStringVariable("name$", "Master Layer::CBK_EXIT");
  }
  std::unique_ptr<kov::CPageManager> document;
  kov::CExprEvaluator variables;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built on the first call and shared by all later inputs.
  static Fixture fixture;
  if (!fixture.document) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const kov::LinkAction link = kov::ParseLinkAction(text);
  if (link.kind == kov::LinkKind::Script) {
    // The search starts at index 1, so a separator at the very start does not count: "a::x" is
    // looked up, "::x" is not.
    if (link.text.find("::", 1) != std::string::npos) fixture.document->FindObject(link.text);
  }
  for (bool evaluate : {true, false}) {
    if (kov::CPageObject* o = kov::FindObjectByName(*fixture.document, fixture.variables, text, evaluate)) {
      // The object is one of the document's: its name is readable.
      volatile size_t n = o->m_name.size();
      (void)n;
    }
  }
  (void)kov::ExpandVariableName(fixture.variables, text);
  return 0;
}
