// A speech engine and service that record what they are asked, for the tests of the
// speech commands. The engine keeps the queue as a real one would: texts said while one
// is speaking wait, Stop empties it, and Finish() stands for the engine ending a text.
#pragma once
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/speech_service.h"

namespace kov {

struct FakeSpeechLog {
  std::vector<std::u16string> spoken;  // every text as the engine began it, in order
  std::vector<std::string> calls;      // "stop", "pause", "resume"
  std::vector<double> pitches;
  std::vector<double> rates;
  int enginesFreed = 0;
};

class FakeSpeechEngine final : public ISpeechEngine {
 public:
  explicit FakeSpeechEngine(FakeSpeechLog& log) : m_log(log) {}
  ~FakeSpeechEngine() override { ++m_log.enginesFreed; }
  void Say(std::u16string_view text) override {
    m_queue.emplace_back(text);
    Next();
  }
  void Stop() override {
    m_log.calls.push_back("stop");
    m_queue.clear();
    m_speaking = false;
    m_paused = false;
  }
  void Pause() override {
    m_log.calls.push_back("pause");
    m_paused = true;
  }
  void Resume() override {
    m_log.calls.push_back("resume");
    m_paused = false;
    Next();
  }
  void SetPitch(double pitch) override { m_log.pitches.push_back(pitch); }
  void SetRate(double rate) override { m_log.rates.push_back(rate); }
  double Pitch() const override { return 0.25; }
  double Rate() const override { return -0.5; }
  SpeechState State() const override {
    if (m_paused && (m_speaking || !m_queue.empty())) return SpeechState::kPaused;
    return m_speaking ? SpeechState::kSpeaking : SpeechState::kReady;
  }
  // The text being spoken has ended.
  void Finish() {
    m_speaking = false;
    Next();
  }
  size_t Waiting() const { return m_queue.size(); }

 private:
  void Next() {
    if (m_speaking || m_paused || m_queue.empty()) return;
    m_log.spoken.push_back(std::move(m_queue.front()));
    m_queue.pop_front();
    m_speaking = true;
  }
  FakeSpeechLog& m_log;
  std::deque<std::u16string> m_queue;
  bool m_speaking = false;
  bool m_paused = false;
};

class FakeSpeechService final : public ISpeechService {
 public:
  bool IsEngineInstalled() override { return installed; }
  std::unique_ptr<ISpeechEngine> CreateEngine() override {
    ++creations;
    if (!engineAvailable) return nullptr;
    auto made = std::make_unique<FakeSpeechEngine>(log);
    engine = made.get();
    return made;
  }
  void ShowWaitWindow() override {
    ++waitShown;
    waitVisible = true;
  }
  void HideWaitWindow() override { waitVisible = false; }

  bool installed = true;
  bool engineAvailable = true;
  int creations = 0;
  int waitShown = 0;
  bool waitVisible = false;
  FakeSpeechEngine* engine = nullptr;  // the last engine made; owned by its user
  FakeSpeechLog log;
};

}  // namespace kov
