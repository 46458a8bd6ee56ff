/*
 * Binds the nine speech commands to their numbers in the script table and forwards them to the
 * main window's speech object. The InstallTTS handler shares ownership of the services, while the
 * others hold a plain reference to the speech object, so that object must outlive the table. Every
 * handler returns kContinue, so a command that could do nothing still lets the script go on.
 */
#include "player/app/commands/speech_commands.h"

#include <sys/stat.h>

#include <memory>
#include <utility>

#include "platform/base/codepage.h"
#include "platform/base/numbers.h"
#include "platform/base/winpath.h"
#include "player/app/commands/main_window_speech.h"
#include "player/pages/page_object.h"
#include "script/script.h"
#include "script/script_host.h"

namespace kov {
namespace {

// These numbers are the keys of the dispatch table; changing one ties its handler to a different
// command.
enum : int32_t {
  kInstallTts = 54,
  kInitTts = 55,
  kSay = 56,
  kSpeakText = 57,
  kStopTts = 58,
  kPauseTts = 59,
  kResumeTts = 60,
  kPitchTts = 61,
  kSpeedTts = 62,
};

constexpr auto kContinue = ScriptCommandOutcome::kContinue;

// The path is a project path, so it is converted to a native one first. Only a regular file
// counts: a directory of that name gives false.
bool FileOnThisMachine(const std::string& path) {
  const std::string native = NativePath(path, SystemCodePage());
  struct stat st {};
  return ::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Asks before doing anything, and any answer but Yes ends it. An installer that is not found is
// reported with its expanded path.
void InstallTts(const SpeechCommandServices& s, IDialogService& dialogs) {
  if (s.speech->IsSpeechEngineInstalled()) return;
  if (dialogs.MessageBox(kInstallTtsQuestion, kApplicationTitle, kMbYesNo | kMbIconWarning) != kIdYes) return;
  const std::pair<std::string_view, std::string_view> installers[] = {
      {kSpeechApiInstaller, kCannotFindApi},
      {kSpeechEngineInstaller, kCannotFindEngine},
  };
  // Each installer is tried whatever became of the one before.
  for (const auto& [file, missing] : installers) {
    const std::string path = s.expandPathMacros ? s.expandPathMacros(file) : std::string(file);
    const bool exists = s.fileExists ? s.fileExists(path) : FileOnThisMachine(path);
    if (exists) {
      if (s.runProgramAndWait) s.runProgramAndWait(path + " /Q");
    } else {
      dialogs.ShowMessage(std::string(missing) + path);
    }
  }
}

}  // namespace

void RegisterSpeechCommands(ScriptDispatchTable& table, SpeechCommandServices services) {
  auto s = std::make_shared<const SpeechCommandServices>(std::move(services));
  // The pointer is followed at registration, so it must already be set here.
  MainWindowSpeech& speech = *s->speech;

  table.Set(kInstallTts, [s](ScriptCommandContext& ctx) {
    InstallTts(*s, ctx.host.Dialogs());
    return kContinue;
  });
  table.Set(kInitTts, [&speech](ScriptCommandContext&) {
    speech.InitSpeech();
    return kContinue;
  });
  // The test is on the raw target: a target that is not empty but expands to nothing still reaches
  // Speak.
  table.Set(kSay, [&speech](ScriptCommandContext& ctx) {
    if (!ctx.record.m_target.empty()) speech.Speak(ctx.expandedTarget);
    return kContinue;
  });
  table.Set(kSpeakText, [&speech](ScriptCommandContext& ctx) {
    if (ctx.targetObject) speech.Speak(ctx.targetObject->m_text);
    return kContinue;
  });
  table.Set(kStopTts, [&speech](ScriptCommandContext&) {
    if (ISpeechEngine* engine = speech.Engine()) engine->Stop();
    return kContinue;
  });
  table.Set(kPauseTts, [&speech](ScriptCommandContext&) {
    if (ISpeechEngine* engine = speech.Engine()) engine->Pause();
    return kContinue;
  });
  table.Set(kResumeTts, [&speech](ScriptCommandContext&) {
    if (ISpeechEngine* engine = speech.Engine()) engine->Resume();
    return kContinue;
  });
  // The number is read from the raw target, without expansion. When PitchToEngine gives no value,
  // the engine keeps its pitch.
  table.Set(kPitchTts, [&speech](ScriptCommandContext& ctx) {
    ISpeechEngine* engine = speech.Engine();
    if (ctx.record.m_target.empty() || !engine) return kContinue;
    if (const auto pitch = PitchToEngine(ParseInt(ctx.record.m_target))) engine->SetPitch(*pitch);
    return kContinue;
  });
  table.Set(kSpeedTts, [&speech](ScriptCommandContext& ctx) {
    ISpeechEngine* engine = speech.Engine();
    if (ctx.record.m_target.empty() || !engine) return kContinue;
    if (const auto rate = SpeedToEngine(ParseInt(ctx.record.m_target))) engine->SetRate(*rate);
    return kContinue;
  });
}

}  // namespace kov
