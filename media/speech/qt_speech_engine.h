// The speech engine over Qt TextToSpeech (speech-dispatcher, the desktop's speech service
// with the user's voices, else flite). Qt's say() cuts off the text being spoken, so the
// texts wait in a queue of our own and the next is said when the engine is ready again.
#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTextToSpeech>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/speech_service.h"

namespace kov {

// The engines tried, in order, when KOV_TTS_ENGINE names none.
std::vector<std::string> SpeechEngineCandidates();

// The first candidate engine that sets up (its state after construction is not a back-end
// error), with its default voice; null when none does. KOV_TTS_ENGINE names the one engine
// to try instead.
std::unique_ptr<ISpeechEngine> CreateSpeechEngine();

class QtSpeechEngine final : public QObject, public ISpeechEngine {
 public:
  // Null when the engine does not set up.
  static std::unique_ptr<QtSpeechEngine> Create(const QString& engineName);
  ~QtSpeechEngine() override;

  void Say(std::u16string_view text) override;
  void Stop() override;
  void Pause() override;
  void Resume() override;
  void SetPitch(double pitch) override;
  void SetRate(double rate) override;
  double Pitch() const override;
  double Rate() const override;
  SpeechState State() const override;

  const QString& EngineName() const { return m_engineName; }
  // The Qt engine underneath (replaced when it is made again after an error).
  QTextToSpeech* Backend() const { return m_tts.get(); }

 private:
  explicit QtSpeechEngine(QString engineName);
  bool MakeBackend();
  void OnStateChanged(QTextToSpeech::State state);
  void SayNext();

  QString m_engineName;
  std::unique_ptr<QTextToSpeech> m_tts;
  std::deque<QString> m_queue;
  bool m_handedOver = false;  // a text was given to the engine and has not ended yet
  bool m_paused = false;
  double m_pitch = 0;
  double m_rate = 0;
};

}  // namespace kov
