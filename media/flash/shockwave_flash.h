// The Flash control: a web view whose page runs the bundled Flash player. Calls cross to
// the page as script calls and come back through a web channel. Calls made before the
// page is ready wait, in order; a load takes the settings in effect when it is sent, so
// the settings given right after LoadMovie apply to that load. Getters answer from what
// the page last reported, updated at once by the control's own calls; they never wait
// for the page.
#pragma once
#include <QJsonArray>
#include <QPointer>
#include <string>
#include <vector>

#include "media/flash/flash_control.h"

class QWebEngineView;

namespace kov {

class FlashChannelBridge;

class CShockwaveFlash : public IFlashControl {
 public:
  // Makes the view inside `host`, filling it.
  explicit CShockwaveFlash(QWidget& host);
  ~CShockwaveFlash() override;
  CShockwaveFlash(const CShockwaveFlash&) = delete;
  CShockwaveFlash& operator=(const CShockwaveFlash&) = delete;

  QWidget* Widget() override;
  void LoadMovie(int layer, const std::string& url) override;
  void SetPlaying(bool playing) override;
  bool IsPlaying() const override { return m_playing; }
  int TotalFrames() const override { return m_totalFrames; }
  std::string BGColor() const override;
  std::string Movie() const override { return m_movie; }
  std::string Scale() const override { return "showAll"; }
  std::string Quality2() const override { return m_quality; }
  void SetQuality2(const std::string& quality) override { m_quality = quality; }
  void SetLoop(bool /*loop*/) override {}
  void SetMenu(bool menu) override { m_menu = menu; }
  void SetBackgroundColor(int rgb) override { m_backgroundColor = rgb; }

  // From the page.
  void OnReady();
  void OnReport(bool playing, int totalFrames, const std::string& backgroundColor);
  void OnFSCommand(const std::string& command, const std::string& argument);
  void OnFlushPosted();

 private:
  struct Call {
    QString name;
    QJsonArray args;
    bool load = false;
    // A local movie may send FSCommands; one from the network may not script the page.
    bool local = false;
  };
  void Queue(Call call);
  void Flush();

  QPointer<QWebEngineView> m_view;
  QPointer<FlashChannelBridge> m_bridge;
  bool m_ready = false;
  bool m_flushPosted = false;
  std::vector<Call> m_calls;
  std::string m_movie;
  std::string m_quality = "HIGH";
  bool m_menu = true;
  int m_backgroundColor = -1;
  bool m_playing = false;
  int m_totalFrames = 0;
  std::string m_reportedColor;
};

// The program's control factory: a CShockwaveFlash.
std::unique_ptr<IFlashControl> MakeShockwaveFlash(QWidget& host);

}  // namespace kov
