// FindObjectByName for a plain name, "page::object", a "CBK_" name and an indexed name,
// each against CPage::FindObject of the name it resolves to on the page that holds it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/support/ratio_reporter.h"
#include "player/app/object_lookup.h"
#include "player/document/project_loader.h"
#include "script/expr_evaluator.h"
#include "writers/document_record_writer.h"

namespace kov {
namespace {

// Builds one project in memory, loads it once, and times FindObjectByName on four forms of name
// next to CPage::FindObject on the page that holds the object. Both sides reach the same document
// and variables through Doc(), so whichever benchmark runs first builds them. The fetch happens
// before the timed loops, which leaves only the lookup in the measurement. main pairs the
// benchmarks by their registered names, so renaming a function means changing its string there
// too.
constexpr int kObjects = 50;

ObjectRecordSpec Named(std::string name) {
  ObjectRecordSpec o;
  o.kind = 2;
  o.name = std::move(name);
  o.right = 20;
  o.bottom = 20;
  return o;
}

struct Document {
  Document() {
    WindowSettingsSpec s;
    s.document.pages = {NamedPage("Intro"), NamedPage("Other")};
    for (int i = 0; i < kObjects; ++i) {
      s.document.pages[0].objects.push_back(Named("Button" + std::to_string(i)));
      s.document.pages[1].objects.push_back(Named("Item" + std::to_string(i)));
    }
    // Follows the 50 buttons on page 0, so it is the last object of that page.
    s.document.pages[0].objects.push_back(Named("CBK_Status"));
    for (int i = 0; i < 10; ++i) {
      s.document.masterLayer.objects.push_back(Named("Layer" + std::to_string(i)));
      s.document.masterPage.objects.push_back(Named("Back" + std::to_string(i)));
    }
    LoadedProject loaded = LoadProject(ProjectStreamBytes(30, s), ProjectLoadOptions{});
    doc = std::move(loaded.document);
    // Picks position 0 ("Intro") only when loading left no current page; the plain, CBK_ and
    // indexed names all belong to objects on that page.
    if (!doc->GetCurrentPage()) doc->GotoPageByPosition(0);
    // With i at 40, "Button[i]" stands for "Button40", the name BM_FindIndexed looks up directly.
    variables.SetNumberVariable("i", 40);
  }
  std::unique_ptr<CPageManager> doc;
  CExprEvaluator variables;
};

Document& Doc() {
  static Document d;
  return d;
}

void Lookup(benchmark::State& state, const char* reference) {
  Document& d = Doc();
  for (auto _ : state) benchmark::DoNotOptimize(FindObjectByName(*d.doc, d.variables, reference, true));
  // Checked once after the loop, so a reference that resolves to nothing is reported without
  // adding a test to each timed pass.
  if (!FindObjectByName(*d.doc, d.variables, reference, true)) state.SkipWithError("found nothing");
}

void Direct(benchmark::State& state, int page, const char* name, bool ignoreCase) {
  // Indexes the pages in the order they were added: 0 is "Intro", 1 is "Other".
  const CPage& p = *Doc().doc->Pages()[static_cast<size_t>(page)];
  for (auto _ : state) benchmark::DoNotOptimize(p.FindObject(name, ignoreCase));
  if (!p.FindObject(name, ignoreCase)) state.SkipWithError("found nothing");
}

void BM_LookupPlain(benchmark::State& s) {
  Lookup(s, "Button40");
}
void BM_FindPlain(benchmark::State& s) {
  Direct(s, 0, "Button40", false);
}
void BM_LookupPageObject(benchmark::State& s) {
  Lookup(s, "Other::Item40");
}
void BM_FindPageObject(benchmark::State& s) {
  // The one direct search that ignores case; the other three pass false.
  Direct(s, 1, "Item40", true);
}
void BM_LookupStatus(benchmark::State& s) {
  Lookup(s, "CBK_Status");
}
void BM_FindStatus(benchmark::State& s) {
  Direct(s, 0, "CBK_Status", false);
}
void BM_LookupIndexed(benchmark::State& s) {
  Lookup(s, "Button[i]");
}
void BM_FindIndexed(benchmark::State& s) {
  Direct(s, 0, "Button40", false);
}

BENCHMARK(BM_LookupPlain);
BENCHMARK(BM_FindPlain);
BENCHMARK(BM_LookupPageObject);
BENCHMARK(BM_FindPageObject);
BENCHMARK(BM_LookupStatus);
BENCHMARK(BM_FindStatus);
BENCHMARK(BM_LookupIndexed);
BENCHMARK(BM_FindIndexed);

}  // namespace
}  // namespace kov

int main(int argc, char** argv) {
  return kov::RunBenchmarksWithRatios(argc, argv,
                                      {{"BM_LookupPlain", "BM_FindPlain"},
                                       {"BM_LookupPageObject", "BM_FindPageObject"},
                                       {"BM_LookupStatus", "BM_FindStatus"},
                                       {"BM_LookupIndexed", "BM_FindIndexed"}});
}
