// The speech commands of the script: InstallTTS, InitTTS, Say, SpeakText, StopTTS,
// PauseTTS, ResumeTTS, PitchTTS and SpeedTTS, registered into the executor's table.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "script/script_dispatch.h"

namespace kov {

class MainWindowSpeech;

inline constexpr std::string_view kInstallTtsQuestion =
    "Your system needs to be updated with the latest Text-to-Speech control.\n"
    "Do you want to update your system? (Recomended)  ";
inline constexpr std::string_view kSpeechApiInstaller = "<SrcDir>\\TTS\\Spchapi.exe";
inline constexpr std::string_view kSpeechEngineInstaller = "<SrcDir>\\TTS\\msttss22L.exe";
inline constexpr std::string_view kCannotFindApi = "Cannot find API\n";
inline constexpr std::string_view kCannotFindEngine = "Cannot find TTS engine\n";

struct SpeechCommandServices {
  MainWindowSpeech* speech = nullptr;  // required
  // The path macros ("<SrcDir>" and the rest) expanded in a project path.
  std::function<std::string(std::string_view)> expandPathMacros;
  // Whether a project path names a file; none: looked up on this machine in the system
  // code page.
  std::function<bool(const std::string&)> fileExists;
  // Starts a command line and returns once the program has ended.
  std::function<void(const std::string& commandLine)> runProgramAndWait;
};

void RegisterSpeechCommands(ScriptDispatchTable& table, SpeechCommandServices services);

}  // namespace kov
