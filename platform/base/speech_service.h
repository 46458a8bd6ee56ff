// Text-to-speech as the player sees it: one engine with a queue of texts, and the service
// that finds and sets up an engine. The media module implements both over the desktop's
// speech back ends; the null versions stand for a machine with no engine, and tests hand
// in fakes.
#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace kov {

enum class SpeechState {
  kReady,     // idle, the queue empty
  kSpeaking,  // a text is being spoken (more may wait)
  kPaused,    // paused in the middle of a text, or with texts waiting
  kError,     // the engine cannot speak (no back end, no audio device)
};

// The engine's own units for pitch and rate: -1 (lowest, slowest) to +1, 0 the voice's
// default.
inline constexpr double kSpeechMin = -1.0;
inline constexpr double kSpeechMax = 1.0;

class ISpeechEngine {
 public:
  virtual ~ISpeechEngine() = default;
  // Queues a plain text (Unicode) and returns at once; texts are spoken in the order they
  // were said. An engine that failed while speaking tries again with this text.
  virtual void Say(std::u16string_view text) = 0;
  // Ends the text being spoken and empties the queue.
  virtual void Stop() = 0;
  // Holds the text being spoken and the queue; Resume goes on where Pause stopped.
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  // In [kSpeechMin, kSpeechMax]; values outside are clamped.
  virtual void SetPitch(double pitch) = 0;
  virtual void SetRate(double rate) = 0;
  virtual double Pitch() const = 0;
  virtual double Rate() const = 0;
  virtual SpeechState State() const = 0;
};

class ISpeechService {
 public:
  virtual ~ISpeechService() = default;
  // Whether any text-to-speech engine is present on this machine at all.
  virtual bool IsEngineInstalled() = 0;
  // The first engine that sets up, with its default voice; null when none does.
  virtual std::unique_ptr<ISpeechEngine> CreateEngine() = 0;
  // The small window shown while an engine sets up: shown and painted at once, gone on
  // HideWaitWindow.
  virtual void ShowWaitWindow() = 0;
  virtual void HideWaitWindow() = 0;
};

class NullSpeechService final : public ISpeechService {
 public:
  bool IsEngineInstalled() override { return false; }
  std::unique_ptr<ISpeechEngine> CreateEngine() override { return nullptr; }
  void ShowWaitWindow() override {}
  void HideWaitWindow() override {}
};

}  // namespace kov
