// The speech service of the program: the Qt TextToSpeech engines and the wait window.
#pragma once
#include <memory>

#include "platform/base/speech_service.h"

namespace kov {

class CTtsWaitDlg;

class QtSpeechService final : public ISpeechService {
 public:
  QtSpeechService();
  ~QtSpeechService() override;

  // No engine files to look for here: any text-to-speech plug-in of Qt counts.
  bool IsEngineInstalled() override;
  std::unique_ptr<ISpeechEngine> CreateEngine() override;
  void ShowWaitWindow() override;
  void HideWaitWindow() override;

 private:
  std::unique_ptr<CTtsWaitDlg> m_wait;
};

}  // namespace kov
