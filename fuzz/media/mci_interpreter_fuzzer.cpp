// Outside MCI command strings, one a line, through the interpreter over fake media graphs,
// as scripts send them (MCICommand) and as an MCI media object sends them (MCIObject).
// Lines beginning with "!" drive the fake back end: "!end NAME" ends a device's media,
// "!pos NAME N" moves its position (100-ns units), "!obj COMMAND" is a media object's
// command. Every answer fits the answer buffer, and a failure answers empty.
#include <QApplication>
#include <QCoreApplication>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "media/mci/mci_interpreter.h"
#include "platform/base/numbers.h"
#include "platform/base/wait_service.h"
#include "player/pages/page_object.h"
#include "tests/support/fake_media_graph.h"

namespace {

// Each pump ends at once; a wait that needs more gives up after a few.
class ShortWait : public kov::IWaitService {
 public:
  bool PumpOnce() override { return true; }
  bool PumpUntil(Clock::time_point, const bool&) override { return ++pumps % 8 != 0; }
  int pumps = 0;
};

struct Fixture {
  Fixture() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "mci_fuzzer";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QApplication>(argc, argv);
    parent = std::make_unique<QWidget>();
    dir = std::filesystem::temp_directory_path() / ("kov_mci_fuzz_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const char* file : {"clip.avi", "song.wav", "broken.avi", "slow.avi", "My Clip.avi"})
      std::ofstream(dir / file) << "x";
    graphs.sourceFor = [](kov::test::FakeMediaSource& source, const std::string& path) {
      source = {};
      if (path.ends_with(".wav")) {
        source.hasVideo = false;
        source.frameRate = 0;
      }
      if (path.ends_with("broken.avi")) source.openCode = kov::kMediaNotPlayable;
      if (path.ends_with("slow.avi")) source.deferOpen = true;
    };
  }

  std::unique_ptr<QApplication> app;
  std::unique_ptr<QWidget> parent;
  std::filesystem::path dir;
  kov::test::FakeMediaGraphs graphs;
};

void Check(int result, const std::string& answer) {
  if (answer.size() >= kov::kMciAnswerBufferSize) std::abort();
  if (result != 0 && !answer.empty()) std::abort();
}

// Never destroyed: its widgets must not outlive Qt's own statics at exit.
Fixture& TheFixture() {
  static Fixture* fixture = [] {
    auto* made = new Fixture;
    std::atexit([] { std::filesystem::remove_all(TheFixture().dir); });
    return made;
  }();
  return *fixture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fixture& fixture = TheFixture();
  if (size > 4096) return 0;
  ShortWait wait;
  kov::MciServices services;
  services.graphs = fixture.graphs.Factory();
  services.wait = &wait;
  services.resolvePath = [&fixture](std::string_view element) { return (fixture.dir / element).string(); };
  services.findWindow = [&fixture](uint64_t handle) { return handle == 7 ? fixture.parent.get() : nullptr; };
  auto mci = std::make_unique<kov::MciInterpreter>(std::move(services));
  kov::CPageObject object;
  object.m_kind = kov::ObjectKind::MCIMEDIA;
  object.m_name = "Movie";
  object.m_text = "clip.avi";
  object.m_rect = {10, 10, 170, 130};

  const std::string_view text(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    std::string answer;
    if (line.starts_with("!end ")) {
      if (auto* g = static_cast<kov::test::FakeMediaGraph*>(mci->GraphOf(line.substr(5)))) g->DeliverEnd();
    } else if (line.starts_with("!pos ")) {
      const std::string_view rest = line.substr(5);
      const size_t blank = rest.rfind(' ');
      if (blank != std::string_view::npos) {
        if (auto* g = static_cast<kov::test::FakeMediaGraph*>(mci->GraphOf(rest.substr(0, blank))))
          g->position = kov::ParseInt(rest.substr(blank + 1));
      }
    } else if (line.starts_with("!obj ")) {
      object.MciCommand(*mci, nullptr, 7, line.substr(5));
    } else {
      const int result = mci->SendString(line, answer);
      Check(result, answer);
    }
  }
  mci.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  fixture.graphs.made.clear();
  return 0;
}
