// A media graph for the video window's tests: what the open finds is set beforehand, the
// open's outcome comes at once or when the test says, and every call is logged.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "media/video/media_graph.h"

namespace kov::test {

// The constructor copies this into the graph, so changing the original afterwards does not reach a
// graph already made; change that graph's own `source` instead.
struct FakeMediaSource {
  int32_t openCode = 0;     // the open's outcome
  bool deferOpen = false;   // the outcome waits for FinishOpen
  bool frameOnOpen = true;  // the first frame is ready with the outcome
  bool hasVideo = true;
  bool hasAudio = true;
  bool seekable = true;
  Size nativeSize{160, 120};
  int64_t durationMs = 2000;
  double frameRate = 25.0;
  uint8_t red = 255, green = 0, blue = 0;  // every frame's colour
};

// Open settles the source, then either reports at once or leaves that to FinishOpen. Run, Rest and
// Stop only log and set `running`; nothing here moves `position` with time, so the end comes when
// the test calls DeliverEnd.
class FakeMediaGraph : public IMediaGraph {
 public:
  FakeMediaGraph(IMediaGraphListener& listener, FakeMediaSource source)
      : m_listener(listener), source(source) {}

  void Open(const std::string& path) override {
    log.push_back("open " + path);
    openedPath = path;
    // Runs before `deferOpen` is read, so the hook can choose by path whether this open waits,
    // fails or succeeds.
    if (sourceFor) sourceFor(source, path);
    if (!source.deferOpen) FinishOpen();
  }
  void FinishOpen() {
    // Set before the listener is told, so a listener that asks for the frame inside OnOpenFinished
    // gets it. With a non-zero `openCode` no frame appears.
    if (source.openCode == 0 && source.frameOnOpen) frame = true;
    m_listener.OnOpenFinished(source.openCode);
  }
  void DeliverFirstFrame() {
    frame = true;
    m_listener.OnFirstFrame();
  }
  void DeliverEnd() {
    // Positions are in units of 100 ns: the default 2000 ms gives 20000000. `running` is left as
    // it was.
    position = source.durationMs * 10000;
    m_listener.OnEndOfMedia();
  }

  bool HasVideo() const override { return source.hasVideo; }
  bool HasAudio() const override { return source.hasAudio; }
  bool IsSeekable() const override { return source.seekable; }
  Size NativeSize() const override { return source.nativeSize; }
  int64_t DurationMs() const override { return source.durationMs; }
  double FrameRate() const override { return source.frameRate; }
  bool HasFrame() const override { return frame; }

  bool Run() override {
    log.push_back("run");
    running = true;
    return true;
  }
  bool Rest() override {
    log.push_back("rest");
    running = false;
    return true;
  }
  bool Stop() override {
    log.push_back("stop");
    running = false;
    return true;
  }
  int64_t Position() const override { return position; }
  bool SetPosition(int64_t p) override {
    log.push_back("position " + std::to_string(p));
    position = p;
    return true;
  }
  double Rate() const override { return rate; }
  bool SetRate(double r) override {
    // Written as a negation so that NaN is refused along with zero and negative rates; the old
    // rate then stays.
    if (!(r > 0)) return false;
    rate = r;
    return true;
  }
  bool SetMuted(bool m) override {
    muted = m;
    return true;
  }
  std::optional<GraphFrame> CurrentFrame() const override {
    if (!source.hasVideo || !frame) return std::nullopt;
    GraphFrame f;
    f.header.biWidth = source.nativeSize.cx;
    // A negative height marks the rows as running from the top down.
    f.header.biHeight = -source.nativeSize.cy;
    f.header.biBitCount = 32;
    // Four bytes a pixel with no row padding: 160 x 120 gives 76800 bytes. The cast comes first so
    // that the product is not computed in int.
    f.bits.resize(static_cast<size_t>(source.nativeSize.cx) * source.nativeSize.cy * 4);
    for (size_t i = 0; i < f.bits.size(); i += 4) {
      f.bits[i] = source.blue;
      f.bits[i + 1] = source.green;
      f.bits[i + 2] = source.red;
    }
    return f;
  }
  void SetVideoArea(int width, int height) override { area = {width, height}; }

  IMediaGraphListener& m_listener;
  FakeMediaSource source;
  // When set, the open finds what it says of the path.
  std::function<void(FakeMediaSource&, const std::string&)> sourceFor;
  std::vector<std::string> log;
  std::string openedPath;
  bool frame = false;
  bool running = false;
  bool muted = false;
  double rate = 1.0;
  int64_t position = 0;
  Size area;
};

// Makes fake graphs from `source` and remembers the latest (null after it is freed).
struct FakeMediaGraphs {
  FakeMediaSource source;
  std::function<void(FakeMediaSource&, const std::string&)> sourceFor;
  // In order of creation. A freed graph's entry turns null but keeps its place, so indexes stay
  // valid.
  std::vector<FakeMediaGraph*> made;
  int alive = 0;

  MediaGraphFactory Factory() {
    // The lambda holds `this`, so this object must outlive the factory and the graphs, whose
    // destructors write to it. `source` and `sourceFor` are read at each call, so a change affects
    // the next graph.
    return [this](IMediaGraphListener& listener, QWidget*) -> std::unique_ptr<IMediaGraph> {
      struct Counted : FakeMediaGraph {
        Counted(IMediaGraphListener& l, FakeMediaSource s, FakeMediaGraphs& o)
            : FakeMediaGraph(l, s), owner(o) {
          ++owner.alive;
        }
        ~Counted() override {
          --owner.alive;
          for (auto*& g : owner.made)
            if (g == this) g = nullptr;
        }
        FakeMediaGraphs& owner;
      };
      auto graph = std::make_unique<Counted>(listener, source, *this);
      graph->sourceFor = sourceFor;
      made.push_back(graph.get());
      return graph;
    };
  }
  // Null also when the latest graph was freed while an earlier one is still alive.
  FakeMediaGraph* Last() const { return made.empty() ? nullptr : made.back(); }
};

}  // namespace kov::test
