/*
 * Joins the speech interface to Qt's engines and owns the wait window, which lives from
 * ShowWaitWindow to HideWaitWindow.
 */
#include "media/speech/qt_speech_service.h"

#include <QTextToSpeech>

#include "media/speech/qt_speech_engine.h"
#include "media/speech/tts_wait_dlg.h"

namespace kov {

// Defined here because the header only declares CTtsWaitDlg, and unique_ptr needs the whole type
// to delete it.
QtSpeechService::QtSpeechService() = default;
QtSpeechService::~QtSpeechService() = default;

bool QtSpeechService::IsEngineInstalled() {
  return !QTextToSpeech::availableEngines().isEmpty();
}

std::unique_ptr<ISpeechEngine> QtSpeechService::CreateEngine() {
  return CreateSpeechEngine();
}

void QtSpeechService::ShowWaitWindow() {
  m_wait = std::make_unique<CTtsWaitDlg>();
  m_wait->Create(nullptr);
}

void QtSpeechService::HideWaitWindow() {
  m_wait.reset();
}

}  // namespace kov
