// Paragraph wrapping: a 100 KB text of ordinary words with one 20 KB word laid out and
// drawn through the paragraph layout, against one GetTextExtentPoint32 per word of the
// same text (the least any wrapping must measure).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <memory>
#include <string>

#include "bench/support/ratio_reporter.h"
#include "platform/base/rand15.h"
#include "platform/qt/dc.h"
#include "player/pages/draw/dc_text_canvas.h"
#include "player/pages/paragraph_layout.h"

namespace kov {
namespace {

// The fixed seed gives the same text on each call, so both benchmarks work on the same words.
// Ordinary words have 2 to 9 letters. The loops stop after a whole word, so the text ends slightly
// over 100 KB.
std::string Text() {
  std::string text;
  Rand15 rand(7);
  while (text.size() < 40 * 1024) {
    const int length = 2 + rand.Next() % 8;
    for (int i = 0; i < length; ++i) text += static_cast<char>('a' + rand.Next() % 26);
    text += ' ';
  }
  // One word of 20,480 letters, far wider than the 380-pixel layout.
  text += std::string(20 * 1024, 'w') + ' ';
  while (text.size() < 100 * 1024) {
    const int length = 2 + rand.Next() % 8;
    for (int i = 0; i < length; ++i) text += static_cast<char>('a' + rand.Next() % 26);
    text += rand.Next() % 10 == 0 ? "\r\n" : " ";
  }
  return text;
}

std::unique_ptr<Dc> Surface() {
  auto dc = std::make_unique<Dc>(Bitmap::Create(400, 300, Bitmap::Format::TrueColor));
  LOGFONT lf;
  lf.lfHeight = -13;
  // In GDI terms a negative height asks for characters 13 pixels high, not for a line cell of 13.
  lf.SetFaceName("Arial");
  dc->SelectFont(Font(lf));
  return dc;
}

void BM_WrapParagraph(benchmark::State& state) {
  const std::string text = Text();
  auto dc = Surface();
  DcParagraphCanvas canvas(*dc);
  size_t lines = 0;
  for (auto _ : state) {
    // A new layout in each pass, so splitting, measuring and drawing are all timed and nothing
    // carries over.
    CParagraphLayout layout;
    layout.SetText(text);
    layout.SetWidth(380);
    layout.SetHeight(280);
    layout.Draw(canvas, 1);
    lines = layout.Lines().size();
  }
  state.counters["lines"] = static_cast<double>(lines);
}

void BM_MeasureEachWord(benchmark::State& state) {
  // The layout only splits the text here, before timing starts, so both sides agree on what a word
  // is and the loop times measuring alone.
  CParagraphLayout words;
  words.SetText(Text());
  auto dc = Surface();
  for (auto _ : state) {
    int64_t sum = 0;
    for (size_t i = 0; i < words.WordCount(); ++i) sum += dc->GetTextExtentPoint32(words.Word(i)).cx;
    benchmark::DoNotOptimize(sum);
  }
}

BENCHMARK(BM_WrapParagraph)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeasureEachWord)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kov

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QGuiApplication app(argc, argv);
  // The names need the suffix that MeasureProcessCPUTime adds, or no ratio is printed.
  return kov::RunBenchmarksWithRatios(argc, argv,
                                      {{"BM_WrapParagraph/process_time", "BM_MeasureEachWord/process_time"}});
}
