// The main window's speech: its service, the code page at the edge, and the engine that
// goes with the window.
#include <gtest/gtest.h>

#include "player/app/player_dlg.h"
#include "tests/support/fake_speech.h"
#include "tests/support/recording_dialog_service.h"

namespace kov {
namespace {

TEST(PlayerDlgSpeech, TheEngineIsTheWindowsAndGoesWithIt) {
  RecordingDialogService dialogs;
  FakeSpeechService service;
  {
    PlayerDlgServices services;
    services.dialogs = &dialogs;
    services.codePage = CodePage(1251);
    CPlayerDlg dlg(std::move(services));
    dlg.SetSpeechService(&service);
    service.installed = false;
    EXPECT_FALSE(dlg.IsSpeechEngineInstalled());
    dlg.Speak("before");
    dlg.InitSpeech();
    dlg.Speak("\xC4\xE0");  // Cyrillic in 1251
    EXPECT_EQ(service.log.spoken, std::vector<std::u16string>{u"\u0414\u0430"});
    EXPECT_EQ(service.log.enginesFreed, 0);
  }
  EXPECT_EQ(service.log.enginesFreed, 1);
  EXPECT_TRUE(dialogs.boxes.empty());
}

}  // namespace
}  // namespace kov
