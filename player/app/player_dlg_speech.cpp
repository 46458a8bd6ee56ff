// The main window's text-to-speech: set-up on InitTTS, speaking, and the engine test.
#include "media/speech/qt_speech_service.h"
#include "player/app/player_dlg.h"

namespace kov {

// Must come before the first call of Speech(), which the window's wiring already makes during
// set-up: the speech object is built on the service found then and keeps it. The service stays the
// caller's.
void CPlayerDlg::SetSpeechService(ISpeechService* service) {
  m_speechService = service;
}

MainWindowSpeech& CPlayerDlg::Speech() {
  if (!m_speech) {
    // A service set earlier wins; otherwise the dialog makes and owns one.
    if (!m_speechService) {
      m_ownSpeechService = std::make_unique<QtSpeechService>();
      m_speechService = m_ownSpeechService.get();
    }
    m_speech = std::make_unique<MainWindowSpeech>(*m_speechService, m_dialogs, m_codePage);
  }
  return *m_speech;
}

bool CPlayerDlg::IsSpeechEngineInstalled() {
  return Speech().IsSpeechEngineInstalled();
}

void CPlayerDlg::InitSpeech() {
  Speech().InitSpeech();
}

void CPlayerDlg::Speak(std::string_view text) {
  Speech().Speak(text);
}

}  // namespace kov
