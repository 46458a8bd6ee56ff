// A Flash control for tests: records what the host asks of it and answers from fields the
// test sets; its window is a plain child of the host window.
#pragma once
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "media/flash/flash_control.h"

namespace kov::test {

// Kept apart from the control because the host frees the control, and a test reads the counts
// afterwards. The log must outlive each control, whose destructor still writes to it.
struct FakeFlashControlLog {
  std::vector<std::string> loads;
  std::vector<std::string> calls;
  int made = 0;
  int freed = 0;
};

class FakeFlashControl : public IFlashControl {
 public:
  // The widget belongs to the host window as its Qt child, so the destructor only counts and does
  // not delete it.
  FakeFlashControl(QWidget& host, FakeFlashControlLog& log) : m_log(log), m_widget(new QWidget(&host)) {
    ++log.made;
  }
  ~FakeFlashControl() override { ++m_log.freed; }
  QWidget* Widget() override { return m_widget; }
  // Loading starts playback, so a movie that should stand still needs a SetPlaying(false) after
  // the load. Loads go to their own list and do not appear among the calls.
  void LoadMovie(int /*layer*/, const std::string& url) override {
    m_log.loads.push_back(url);
    movie = url;
    playing = true;
  }
  void SetPlaying(bool p) override {
    playing = p;
    m_log.calls.push_back(p ? "play" : "stop");
  }
  bool IsPlaying() const override { return playing; }
  int TotalFrames() const override { return totalFrames; }
  std::string BGColor() const override { return "#FF0000"; }
  std::string Movie() const override { return movie; }
  std::string Scale() const override { return "showAll"; }
  std::string Quality2() const override { return quality; }
  void SetQuality2(const std::string& q) override {
    quality = q;
    m_log.calls.push_back("quality " + q);
  }
  void SetLoop(bool l) override { m_log.calls.push_back(l ? "loop on" : "loop off"); }
  void SetMenu(bool m) override { m_log.calls.push_back(m ? "menu on" : "menu off"); }
  void SetBackgroundColor(int rgb) override {
    backgroundColor = rgb;
    m_log.calls.push_back("background " + std::to_string(rgb));
  }

  bool playing = false;
  int totalFrames = 7;
  int backgroundColor = -2;
  std::string movie;
  std::string quality = "HIGH";

 private:
  FakeFlashControlLog& m_log;
  QWidget* m_widget;
};

// The factory keeps references to the log and to the caller's pointer, so both must outlive it.
// The pointer is set to the newest control without owning it, and dangles once the host frees that
// control. It may be null when the test needs no access.
inline FlashControlFactory FakeFlashControls(FakeFlashControlLog& log, FakeFlashControl** last = nullptr) {
  return [&log, last](QWidget& host) -> std::unique_ptr<IFlashControl> {
    auto control = std::make_unique<FakeFlashControl>(host, log);
    if (last) *last = control.get();
    return control;
  };
}

}  // namespace kov::test
