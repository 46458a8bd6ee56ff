#include "player/app/commands/main_window_speech.h"

#include <utility>

namespace kov {
namespace {

// Linear from (lo, -1) through (mid, 0) to (hi, +1); the end points are exact.
std::optional<double> ThroughThreePoints(int v, int lo, int mid, int hi) {
  if (v < lo || v > hi) return std::nullopt;
  if (v == lo) return kSpeechMin;
  if (v == hi) return kSpeechMax;
  if (v <= mid) return static_cast<double>(v - mid) / (mid - lo);
  return static_cast<double>(v - mid) / (hi - mid);
}

}  // namespace

std::optional<double> PitchToEngine(int pitch) {
  return ThroughThreePoints(pitch, 47, 100, 200);
}
std::optional<double> SpeedToEngine(int speed) {
  return ThroughThreePoints(speed, 30, 170, 449);
}

MainWindowSpeech::MainWindowSpeech(ISpeechService& service, IDialogService& dialogs, CodePage codePage)
    : m_service(service), m_dialogs(dialogs), m_codePage(std::move(codePage)) {}

MainWindowSpeech::~MainWindowSpeech() = default;

bool MainWindowSpeech::IsSpeechEngineInstalled() {
  return m_service.IsEngineInstalled();
}

void MainWindowSpeech::InitSpeech() {
  if (!m_available || m_started) return;
  m_service.ShowWaitWindow();
  // No COM to initialise here: starting cannot fail, and happens once.
  m_started = true;
  if (!m_engine) {
    m_engine = m_service.CreateEngine();
    if (m_engine) {
      m_pitchAtSetUp = m_engine->Pitch();
      m_speedAtSetUp = m_engine->Rate();
    } else {
      m_available = false;
      // The box is modal: the wait window must not stay on top of it.
      m_service.HideWaitWindow();
      m_dialogs.ShowMessage(kNoSpeechEngineMessage);
      return;
    }
  }
  m_service.HideWaitWindow();
}

void MainWindowSpeech::Speak(std::string_view text) {
  if (!m_engine) return;
  // Texts of any length are spoken whole; the engine takes Unicode.
  m_engine->Say(m_codePage.ToUtf16(text));
}

}  // namespace kov
