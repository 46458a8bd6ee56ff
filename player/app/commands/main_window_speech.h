// The main window's text-to-speech: the engine (none until set-up succeeds), the two flags
// (speech available, speech started), and the pitch and speed the engine reported at
// set-up. The engine goes with this object, which the main window owns.
#pragma once
#include <memory>
#include <optional>
#include <string_view>

#include "platform/base/codepage.h"
#include "platform/base/dialog_service.h"
#include "platform/base/speech_service.h"

namespace kov {

inline constexpr std::string_view kNoSpeechEngineMessage =
    "You don't have Text-to-Speech engine Installed.\nThe TTS features will be disabled.";

// The script's pitch (47 to 200) and speed (30 to 449) in the engine's -1 ... +1:
// piecewise linear through (47, -1), (100, 0), (200, +1) and (30, -1), (170, 0),
// (449, +1). Out of range: nothing.
std::optional<double> PitchToEngine(int pitch);
std::optional<double> SpeedToEngine(int speed);

class MainWindowSpeech {
 public:
  MainWindowSpeech(ISpeechService& service, IDialogService& dialogs, CodePage codePage);
  ~MainWindowSpeech();
  MainWindowSpeech(const MainWindowSpeech&) = delete;
  MainWindowSpeech& operator=(const MainWindowSpeech&) = delete;

  bool IsSpeechEngineInstalled();
  // Sets the engine up once; when none is found, says so once and speech stays off.
  void InitSpeech();
  // Hands the text (code-page bytes) to the engine and returns at once; nothing without
  // an engine.
  void Speak(std::string_view text);

  // The engine, or null before a successful set-up.
  ISpeechEngine* Engine() const { return m_engine.get(); }
  bool Available() const { return m_available; }
  bool Started() const { return m_started; }
  double PitchAtSetUp() const { return m_pitchAtSetUp; }
  double SpeedAtSetUp() const { return m_speedAtSetUp; }

 private:
  ISpeechService& m_service;
  IDialogService& m_dialogs;
  CodePage m_codePage;
  std::unique_ptr<ISpeechEngine> m_engine;
  // Read when the engine is made, and kept only for what it was.
  double m_pitchAtSetUp = 0;
  double m_speedAtSetUp = 0;
  bool m_available = true;
  bool m_started = false;
};

}  // namespace kov
