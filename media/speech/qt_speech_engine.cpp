#include "media/speech/qt_speech_engine.h"

#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <utility>

namespace kov {

std::vector<std::string> SpeechEngineCandidates() {
  if (const char* pinned = std::getenv("KOV_TTS_ENGINE"); pinned && *pinned) return {pinned};
  return {"speechd", "flite"};
}

std::unique_ptr<ISpeechEngine> CreateSpeechEngine() {
  const QStringList present = QTextToSpeech::availableEngines();
  for (const std::string& name : SpeechEngineCandidates()) {
    const QString engine = QString::fromStdString(name);
    // Qt falls back to another engine when asked for one it does not have.
    if (!present.contains(engine)) continue;
    if (auto made = QtSpeechEngine::Create(engine)) return made;
  }
  return nullptr;
}

QtSpeechEngine::QtSpeechEngine(QString engineName) : m_engineName(std::move(engineName)) {}

QtSpeechEngine::~QtSpeechEngine() {
  if (!m_tts) return;
  m_tts->disconnect(this);
  const QTextToSpeech::State state = m_tts->state();
  if (state != QTextToSpeech::Speaking && state != QTextToSpeech::Paused) return;
  // An engine that speaks on a thread of its own (flite) ends the text there; deleting it
  // before that thread has stopped speaking crashes its audio output. So the stop is
  // waited for, at most two seconds.
  QEventLoop loop;
  QObject::connect(m_tts.get(), &QTextToSpeech::stateChanged, &loop, [&loop](QTextToSpeech::State now) {
    if (now != QTextToSpeech::Speaking && now != QTextToSpeech::Paused) loop.quit();
  });
  QTimer::singleShot(2000, &loop, &QEventLoop::quit);
  m_tts->stop();
  if (m_tts->state() == QTextToSpeech::Speaking || m_tts->state() == QTextToSpeech::Paused)
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

std::unique_ptr<QtSpeechEngine> QtSpeechEngine::Create(const QString& engineName) {
  std::unique_ptr<QtSpeechEngine> engine(new QtSpeechEngine(engineName));
  if (!engine->MakeBackend()) return nullptr;
  engine->m_pitch = engine->m_tts->pitch();
  engine->m_rate = engine->m_tts->rate();
  return engine;
}

bool QtSpeechEngine::MakeBackend() {
  if (m_tts) m_tts->disconnect(this);
  m_tts = std::make_unique<QTextToSpeech>(m_engineName);
  if (m_tts->state() == QTextToSpeech::Error) return false;
  QObject::connect(m_tts.get(), &QTextToSpeech::stateChanged, this, &QtSpeechEngine::OnStateChanged);
  return true;
}

void QtSpeechEngine::Say(std::u16string_view text) {
  if (text.empty()) return;
  // An engine that failed (lost its audio device, say) gets one more chance with a fresh
  // back end, keeping the voice settings.
  if (m_tts->state() == QTextToSpeech::Error) {
    m_handedOver = false;
    if (!MakeBackend()) return;
    m_tts->setPitch(m_pitch);
    m_tts->setRate(m_rate);
  }
  m_queue.emplace_back(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
  SayNext();
}

void QtSpeechEngine::SayNext() {
  if (m_handedOver || m_paused || m_queue.empty()) return;
  QString text = std::move(m_queue.front());
  m_queue.pop_front();
  m_handedOver = true;
  m_tts->say(text);
}

void QtSpeechEngine::OnStateChanged(QTextToSpeech::State state) {
  switch (state) {
    case QTextToSpeech::Ready:
      m_handedOver = false;
      SayNext();
      break;
    case QTextToSpeech::Error:
      // Nothing is reported once the engine is set up; what waited is dropped.
      m_handedOver = false;
      m_queue.clear();
      break;
    default:
      break;
  }
}

void QtSpeechEngine::Stop() {
  m_queue.clear();
  m_paused = false;
  if (m_handedOver) m_tts->stop();
  m_handedOver = false;
}

void QtSpeechEngine::Pause() {
  if (m_paused) return;
  m_paused = true;
  if (m_handedOver) m_tts->pause();
}

void QtSpeechEngine::Resume() {
  if (!m_paused) return;
  m_paused = false;
  if (m_handedOver && m_tts->state() == QTextToSpeech::Paused) {
    m_tts->resume();
  } else {
    SayNext();
  }
}

void QtSpeechEngine::SetPitch(double pitch) {
  m_pitch = std::clamp(pitch, kSpeechMin, kSpeechMax);
  m_tts->setPitch(m_pitch);
}

void QtSpeechEngine::SetRate(double rate) {
  m_rate = std::clamp(rate, kSpeechMin, kSpeechMax);
  m_tts->setRate(m_rate);
}

double QtSpeechEngine::Pitch() const {
  return m_pitch;
}
double QtSpeechEngine::Rate() const {
  return m_rate;
}

SpeechState QtSpeechEngine::State() const {
  const QTextToSpeech::State s = m_tts->state();
  if (s == QTextToSpeech::Error) return SpeechState::kError;
  if (m_paused && (m_handedOver || !m_queue.empty())) return SpeechState::kPaused;
  if (m_handedOver || s == QTextToSpeech::Speaking || !m_queue.empty()) return SpeechState::kSpeaking;
  return SpeechState::kReady;
}

}  // namespace kov
