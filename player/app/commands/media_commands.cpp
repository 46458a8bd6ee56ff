/*
 * Connects the script commands for video objects, MCI devices and the menus of external programs
 * to the page objects that carry them out. RegisterMediaCommands fills the dispatch table, and its
 * handlers expand the argument, pack it into a VideoCommandArgument where one is needed and call
 * VideoCommand with a numeric code. The IMediaCommandHost supplies path macros, the main window
 * handle, the MCI service and the video window maker. The handlers keep a reference to it, so it
 * must outlive the table.
 */
#include "player/app/commands/media_commands.h"

#include "platform/base/mci_service.h"
#include "platform/base/strings.h"
#include "player/app/commands/command_arguments.h"
#include "player/app/commands/flash_commands.h"
#include "player/pages/object_kind.h"
#include "player/pages/page_object.h"
#include "script/expr_evaluator.h"
#include "script/mci_status_query.h"
#include "script/path_macro_expander.h"
#include "script/script.h"
#include "script/script_command_table.h"
#include "script/script_dispatch.h"
#include "script/script_host.h"
#include "script/split_arguments.h"

namespace kov {

namespace {

// These numbers are the contract with CPageObject::VideoCommand, so a change here needs the same
// change there. 9 and 11 are not sent from here.
constexpr int kVideoLoad = 0, kVideoPlay = 1, kVideoPause = 2, kVideoStop = 3, kVideoClose = 4,
              kVideoSeekAbsolute = 5, kVideoSeekRelative = 6, kVideoSetRate = 7, kVideoChangeRate = 8,
              kVideoScale = 10, kVideoFullScreen = 12, kVideoLoop = 13, kVideoMute = 14,
              kVideoTimeFormat = 15;

// Compared with the end of text that is not lower-cased, so it counts only in capitals and with no
// blank after the comma.
constexpr std::string_view kRelative = ",RELATIVE";

int32_t IdOf(std::string_view name) {
  const ScriptCommandDef* def = FindScriptCommand(name);
  return def != nullptr ? def->id : -1;
}

// The target, when it is a video object.
CPageObject* VideoTarget(ScriptCommandContext& c) {
  CPageObject* o = c.targetObject;
  return o != nullptr && o->m_kind == ObjectKind::VIDEO ? o : nullptr;
}

using VideoHandler = void (*)(ScriptCommandContext&, IMediaCommandHost&, CPageObject&);

void Param(ScriptCommandContext& c, IMediaCommandHost& host, CPageObject& video) {
  // Lower-casing and trimming let the tests for on accept a value such as ON with blanks after it.
  const std::string s = TrimRight(ToLowerAscii(ExpandedArgument(c.host, c.record.m_argument)));
  VideoCommandArgument a;
  IVideoWindowMaker* parent = host.VideoWindowMaker();
  if (s.starts_with("fullscreen")) {
    // The search starts at 10, just past the word fullscreen. With a '=' the value decides; a bare
    // fullscreen toggles, which turns it on only for a live window that is not full screen yet.
    // Without a live window it asks for off.
    if (s.find('=', 10) != std::string::npos) {
      a.on = s.ends_with("on");
    } else {
      a.on = video.m_videoWindow != nullptr && video.m_videoWindow->IsLive() &&
             !video.m_videoWindow->IsFullScreen();
    }
    video.VideoCommand(kVideoFullScreen, parent, &a);
  } else if (s.starts_with("loop")) {
    a.on = s.ends_with("on");
    video.VideoCommand(kVideoLoop, parent, &a);
  } else if (s.starts_with("mute")) {
    a.on = s.ends_with("on");
    video.VideoCommand(kVideoMute, parent, &a);
  } else if (s.starts_with("time") || s.starts_with("frame")) {
    // No value is read here: the word itself chooses, frame for on and time for off.
    a.on = s.starts_with("frame");
    video.VideoCommand(kVideoTimeFormat, parent, &a);
  }
}

void RegisterVideo(ScriptDispatchTable& table, IMediaCommandHost& host, std::string_view name,
                   VideoHandler f) {
  // The handler is a plain function pointer, so the lambdas passed in cannot capture and get the
  // host as an argument. A target that is not a video is skipped and the script continues.
  table.Set(IdOf(name), [&host, f](ScriptCommandContext& c) {
    if (CPageObject* video = VideoTarget(c)) f(c, host, *video);
    return ScriptCommandOutcome::kContinue;
  });
}

void RegisterPlain(ScriptDispatchTable& table, IMediaCommandHost& host, std::string_view name, int code) {
  table.Set(IdOf(name), [&host, code](ScriptCommandContext& c) {
    if (CPageObject* video = VideoTarget(c)) video->VideoCommand(code, host.VideoWindowMaker());
    return ScriptCommandOutcome::kContinue;
  });
}

// The host's path macros as the MCI senders take them.
class HostPathMacros : public IPathMacroExpander {
 public:
  explicit HostPathMacros(IMediaCommandHost& host) : m_host(host) {}
  std::string ExpandPathMacros(std::string_view text) const override { return m_host.ExpandPathMacros(text); }

 private:
  IMediaCommandHost& m_host;
};

void RegisterMci(ScriptDispatchTable& table, IMediaCommandHost& host) {
  table.Set(IdOf("MCICommand"), [&host](ScriptCommandContext& c) {
    IMciService* mci = host.Mci();
    // When the command ends here, MCIResult keeps the value of an earlier command, because it is
    // set only after a query.
    if (c.record.m_target.empty() || mci == nullptr) return ScriptCommandOutcome::kContinue;
    const HostPathMacros macros(host);
    const int result = QueryMciStatus(c.expandedTarget, host.MainWindowHandle(), &macros, *mci);
    c.host.Evaluator().SetNumberVariable("MCIResult", result);
    return ScriptCommandOutcome::kContinue;
  });
  table.Set(IdOf("MCIObject"), [&host](ScriptCommandContext& c) {
    IMciService* mci = host.Mci();
    // The target's kind is not tested, unlike in the video commands; an object of another kind
    // gets the call too.
    if (c.targetObject == nullptr || c.record.m_argument.empty() || mci == nullptr)
      return ScriptCommandOutcome::kContinue;
    const HostPathMacros macros(host);
    c.targetObject->MciCommand(*mci, &macros, host.MainWindowHandle(),
                               ExpandedArgument(c.host, c.record.m_argument));
    return ScriptCommandOutcome::kContinue;
  });
}

// SendCommand: menu,item[,sub-item] to the program window of an external program object.
ScriptCommandOutcome SendCommand(ScriptCommandContext& c) {
  CPageObject* o = c.targetObject;
  if (o == nullptr || o->m_kind != ObjectKind::EXTERNALAPP || !o->m_programWindow ||
      c.record.m_argument.empty())
    return ScriptCommandOutcome::kContinue;
  const SplitParts<3> parts = SplitArguments<3>(ExpandedArgument(c.host, c.record.m_argument));
  // Menu and item are required. 2,5 sends menu 2, item 5 and sub-item 0, while 2,5,1 sends 1 as
  // the sub-item.
  if (parts.count != 2 && parts.count != 3) return ScriptCommandOutcome::kContinue;
  const int subItem = parts.count == 3 ? IntegerArgument(c.host, parts.parts[2]) : 0;
  o->m_programWindow->SendMenuCommand(IntegerArgument(c.host, parts.parts[0]),
                                      IntegerArgument(c.host, parts.parts[1]), subItem);
  return ScriptCommandOutcome::kContinue;
}

}  // namespace

void RegisterMediaCommands(ScriptDispatchTable& table, IMediaCommandHost& host) {
  RegisterVideo(table, host, "VideoLoad",
                [](ScriptCommandContext& c, IMediaCommandHost& h, CPageObject& video) {
                  const std::string path = h.ExpandPathMacros(ExpandedArgument(c.host, c.record.m_argument));
                  VideoCommandArgument a;
                  // Points at a local string, so it is good only until this handler returns.
                  a.text = &path;
                  video.VideoCommand(kVideoLoad, h.VideoWindowMaker(), &a);
                });
  RegisterPlain(table, host, "VideoPlay", kVideoPlay);
  RegisterPlain(table, host, "VideoPause", kVideoPause);
  RegisterPlain(table, host, "VideoStop", kVideoStop);
  RegisterPlain(table, host, "VideoClose", kVideoClose);
  RegisterVideo(table, host, "VideoRewind",
                [](ScriptCommandContext& c, IMediaCommandHost& h, CPageObject& video) {
                  const std::string text = ExpandedArgument(c.host, c.record.m_argument);
                  VideoCommandArgument a;
                  // Without a comma, find gives npos and the whole text is the amount. 500 seeks
                  // to position 500, while 500,RELATIVE seeks by 500 from the current one.
                  a.amount = IntegerArgument(c.host, text.substr(0, text.find(',')));
                  video.VideoCommand(text.ends_with(kRelative) ? kVideoSeekRelative : kVideoSeekAbsolute,
                                     h.VideoWindowMaker(), &a);
                });
  RegisterVideo(table, host, "VideoSpeed",
                [](ScriptCommandContext& c, IMediaCommandHost& h, CPageObject& video) {
                  const std::string text = ExpandedArgument(c.host, c.record.m_argument);
                  VideoCommandArgument a;
                  // The script gives the speed in thousandths: 1500 sets the rate 1.5, and
                  // -250,RELATIVE changes it by -0.25.
                  a.rate = NumberArgument(c.host, text.substr(0, text.find(','))) * 0.001;
                  video.VideoCommand(text.ends_with(kRelative) ? kVideoChangeRate : kVideoSetRate,
                                     h.VideoWindowMaker(), &a);
                });
  RegisterVideo(table, host, "VideoScale",
                [](ScriptCommandContext& c, IMediaCommandHost& h, CPageObject& video) {
                  const std::string text = ExpandedArgument(c.host, c.record.m_argument);
                  VideoCommandArgument a;
                  a.text = &text;
                  video.VideoCommand(kVideoScale, h.VideoWindowMaker(), &a);
                });
  RegisterVideo(table, host, "VideoParam", &Param);
  RegisterMci(table, host);
  table.Set(IdOf("SendCommand"), &SendCommand);
  RegisterFlashCommands(table);

  // These names get a handler that does nothing but continue, so a script that uses them runs on.
  for (std::string_view name : kInertMediaCommands)
    table.Set(IdOf(name), [](ScriptCommandContext&) { return ScriptCommandOutcome::kContinue; });
}

}  // namespace kov
