/*
 * Carries out script commands by reading the target and argument of the command record, calling a
 * service, and leaving the result in script variables, page objects or status texts. One Commands
 * instance is shared by the handlers in the dispatch table and reaches the outside through the
 * CommandServices record and the script host. A missing service or a missing argument usually
 * makes a command do nothing and lets the script go on. The Clipboard wait is the one place that
 * can return kInterrupted. The song list filled by the file search is what LoadText later reads
 * its "<List>" entries from.
 */
#include "player/app/commands/file_commands.h"

#include <cmath>
#include <cstdio>

#include "platform/base/clipboard_service.h"
#include "platform/base/dialog_service.h"
#include "platform/base/file_search.h"
#include "platform/base/file_tests.h"
#include "platform/base/numbers.h"
#include "platform/base/profile_settings.h"
#include "platform/base/strings.h"
#include "platform/base/winpath.h"
#include "script/expr_evaluator.h"
#include "script/script.h"
#include "script/script_dispatch.h"
#include "script/script_executor.h"
#include "script/script_host.h"
#include "script/status_variables.h"

namespace kov {

namespace {

constexpr int kOpenFile = 40, kFileString = 41, kSaveVariable = 48, kLoadVariable = 49, kPrintText = 50,
              kInstallFont = 51, kPrintPage = 52, kPrintRect = 53, kFileExist = 71, kLoadText = 79,
              kSearchForFiles = 80, kSysCommand = 82, kClipboard = 90, kSaveFile = 235,
              kBrowseForFolder = 236;

constexpr std::string_view kDefaultExtensions = "mpg,mp1,mp2,ogg,wma,asf";
constexpr auto kClipboardRetryWait = std::chrono::milliseconds(100);
// With the wait above, a busy clipboard is tried for about one second: one first attempt, then 10
// more at 100 ms steps.
constexpr int kClipboardRetries = 10;

using Outcome = ScriptCommandOutcome;

// Keeps no state but a reference to the services, so a change to the record, such as a new profile
// section, takes effect with the next command.
class Commands {
 public:
  explicit Commands(CommandServices& s) : m_s(s) {}

  // Variables are expanded before the macros, so a macro held in a variable's value is replaced
  // too.
  std::string Path(ScriptCommandContext& ctx, std::string_view text) const {
    return MacrosOf(ctx.host.ExpandVariableName(text));
  }
  std::string MacrosOf(std::string_view text) const {
    return m_s.expandPathMacros ? m_s.expandPathMacros(text) : std::string(text);
  }
  // A command's integer: the evaluator's value truncated; -1 for an empty text.
  static int Integer(ScriptCommandContext& ctx, std::string_view text) {
    if (text.empty()) return -1;
    return TruncateToInt(ctx.host.Evaluator().EvaluateNumber(text));
  }
  // Shows a value on the page object of the same name, if there is one; the script variable itself
  // is set separately by the caller.
  void Mirror(std::string_view name, std::string_view text) const {
    if (m_s.statusObjects && m_s.statusObjects->HasObject(name)) m_s.statusObjects->ShowText(name, text);
  }
  std::string CurrentFile() const { return m_s.currentFile ? m_s.currentFile() : std::string(); }

  // A file over the size limit brings up a warning, after which the script goes on with whatever
  // text the reader returned.
  std::string ReadTextFile(ScriptCommandContext& ctx, const std::string& path) const {
    const TextFileResult file = ReadWholeTextFile(path, m_s.codePage);
    if (file.status == TextFileStatus::kTooLarge) {
      ctx.host.Dialogs().MessageBox(kTextFileTooLarge, "Warning", kMbOk | kMbIconWarning);
    }
    return file.text;
  }

  // CPlayerDlg::ShowFileDialog.
  Outcome FileDialog(ScriptCommandContext& ctx, int mode) {
    // Mode 0 opens, mode 1 saves and mode 2 browses for a folder. The first two differ just in the
    // dialog shown.
    CExprEvaluator& ev = ctx.host.Evaluator();
    const std::string first = ctx.expandedTarget;
    const std::string second = ctx.host.ExpandVariableName(ctx.record.m_argument);
    std::string name, folder;
    if (mode < 2) {
      // Cleared before the dialog appears, so a cancelled dialog leaves empty variables and not
      // the previous choice. The player's current file is left as it was in that case.
      ev.SetStringVariable("OpenFile$", "");
      ev.SetStringVariable("CBK_OpenFile", "");
      ev.SetStringVariable("CBK_OpenDir", "");
      const std::optional<std::string> chosen = ctx.host.Dialogs().GetFileName(
          mode == 0 ? FileDialogMode::kOpen : FileDialogMode::kSave, first, second);
      if (chosen) {
        const int sep = LastSeparator(*chosen);
        // The folder keeps its trailing separator: "C:\media\a.mp3" has its last one at index 8,
        // which gives the folder "C:\media\" and the name "a.mp3". Scripts can join the two
        // without adding anything.
        if (sep > 0) {
          name = chosen->substr(sep + 1);
          folder = chosen->substr(0, sep + 1);
        }
        if (m_s.setCurrentFile) m_s.setCurrentFile(*chosen);
        ev.SetStringVariable("OpenFile$", *chosen);
        ev.SetStringVariable("CBK_OpenFile", name);
        ev.SetStringVariable("CBK_OpenDir", folder);
      }
    } else {
      // A root that does not exist shows nothing.
      std::optional<std::string> chosen;
      if (second.empty() || DirectoryExists(second, m_s.codePage)) {
        chosen = ctx.host.Dialogs().BrowseForFolder(first, second);
      }
      if (chosen) folder = *chosen;
      // Set after a cancelled or refused browse as well, and is then empty.
      ev.SetStringVariable("CBK_OpenDir", folder);
    }
    Mirror("CBK_OpenFile", name);
    Mirror("CBK_OpenDir", folder);
    return Outcome::kContinue;
  }

  Outcome FileString(ScriptCommandContext& ctx) {
    if (ctx.record.m_argument.empty()) return Outcome::kContinue;
    // The argument names the number variable that receives the result of testing the current file
    // against the target text.
    ctx.host.Evaluator().SetNumberVariable(ctx.record.m_argument,
                                           TestFileString(CurrentFile(), ctx.expandedTarget));
    return Outcome::kContinue;
  }

  Outcome FileExist(ScriptCommandContext& ctx) {
    if (ctx.record.m_target.empty() || ctx.record.m_argument.empty()) return Outcome::kContinue;
    // The target has already had its variables expanded, so just the macros remain to be replaced;
    // Path would expand the variables twice.
    const bool exists = FileExists(MacrosOf(ctx.expandedTarget), m_s.codePage);
    ctx.host.Evaluator().SetNumberVariable(ctx.record.m_argument, exists ? 1 : 0);
    return Outcome::kContinue;
  }

  Outcome LoadText(ScriptCommandContext& ctx) {
    const std::string& argument = ctx.record.m_argument;
    // The destination is either a target object or, failing that, a variable named by the target.
    // Without one of them there is nowhere to put the text.
    if (argument.empty() || (!ctx.targetObject && ctx.record.m_target.empty())) return Outcome::kContinue;
    std::string_view src = argument;
    bool isFile = false, isText = false;
    // The prefix is looked for in the raw argument, before expansion, so one that comes out of a
    // variable's value has no effect here. "FILE:" forces a file read, and "STRING:" prevents one
    // even if the text looks like a path.
    if (src.starts_with("FILE:")) {
      src.remove_prefix(5);
      isFile = true;
    } else if (src.starts_with("STRING:")) {
      src.remove_prefix(7);
      isText = true;
    }
    const std::string p = Path(ctx, src);
    // This is also the result when a file is asked for but does not exist: the script then gets
    // the expanded path text itself.
    std::string text = ctx.host.ExpandVariableName(p);
    // A path the macros made native ("/home/...") is a file path as a drive path is.
    const bool drivePath = p.size() >= 3 && p.compare(1, 2, ":\\") == 0;
    if (!isText && (isFile || drivePath || p.starts_with('/'))) {
      if (FileExists(p, m_s.codePage)) text = ReadTextFile(ctx, p);
    } else if (p.starts_with("<List>") || p.starts_with("<List+>")) {
      const bool append = p.starts_with("<List+>");
      // What follows the tag is evaluated as a number counted from 1, so "<List>3" reads paths[2].
      // A number outside the list leaves the text empty, and that empty text is still stored.
      const int n = TruncateToInt(ctx.host.Evaluator().EvaluateNumber(p.substr(append ? 7 : 6)));
      text.clear();
      const SongList* list = m_s.songList;
      if (list && n >= 1 && static_cast<size_t>(n) <= list->paths.size()) {
        const std::string& song = list->paths[static_cast<size_t>(n) - 1];
        if (!append) {
          text = song;
        } else {
          // Appending starts from the object's present text. A variable target has no such start,
          // so it receives just the line break and the song.
          if (ctx.targetObject && m_s.objects) text = m_s.objects->ObjectText(*ctx.targetObject);
          text += "\r\n" + song;
        }
      }
    }
    if (!ctx.targetObject) {
      CExprEvaluator& ev = ctx.host.Evaluator();
      // The element name is brought to one spelling first, so that "a[i]$" and "a$[i]" reach the
      // same variable.
      ev.SetStringVariable(NormaliseStringElementName(ctx.record.m_target, ev), text);
    } else if (m_s.objects) {
      m_s.objects->StoreText(*ctx.targetObject, text, ctx.dirty);
    }
    return Outcome::kContinue;
  }

  Outcome SearchForFiles(ScriptCommandContext& ctx) {
    if (!m_s.songList) return Outcome::kContinue;
    if (m_s.waitCursor) m_s.waitCursor(true);
    // The old list goes before the search starts, so scripts that run during the search see the
    // new hits alone.
    m_s.songList->paths.clear();
    std::string folder = Trim(ctx.expandedTarget);
    // The default is itself a macro, so it has to be set before MacrosOf runs.
    if (folder.empty()) folder = "<SrcDir>";
    folder = MacrosOf(folder);
    std::string extensions = Trim(ctx.host.ExpandVariableName(ctx.record.m_argument));
    if (extensions.empty()) extensions = kDefaultExtensions;
    // Once the pump reports false it is not called again, but the search carries on and still
    // collects the remaining files.
    bool pumping = true;
    SearchFiles(
        folder, extensions,
        [&](const std::string& path) {
          // Scripts run during the pump may change the list; it is reached afresh each time.
          m_s.songList->paths.push_back(path);
          // Published before the pump, so a script run by it already finds the count that includes
          // this path.
          UpdatePlayListVariables(*m_s.songList, ctx.host.Evaluator(), m_s.statusObjects);
          if (pumping) pumping = ctx.host.PumpMessages();
        },
        m_s.codePage);
    // The position is reset after the search and published by the second update, which also runs
    // when nothing was found and sets the count to 0.
    m_s.songList->current = 1;
    UpdatePlayListVariables(*m_s.songList, ctx.host.Evaluator(), m_s.statusObjects);
    if (m_s.waitCursor) m_s.waitCursor(false);
    return Outcome::kContinue;
  }

  // Saving and loading share this rule, so a value saved without a key is found again by a load
  // without one.
  std::string Key(ScriptCommandContext& ctx) const {
    return ctx.expandedTarget.empty() ? std::string("Default") : ctx.expandedTarget;
  }

  Outcome SaveVariable(ScriptCommandContext& ctx) {
    const std::string& argument = ctx.record.m_argument;
    if (argument.empty() || !m_s.settings) return Outcome::kContinue;
    CExprEvaluator& ev = ctx.host.Evaluator();
    const std::string name = Trim(argument);
    const size_t dollar = name.find('$');
    // Stored as a string just when a "$" stands after the first character and the variable exists.
    // Anything else is evaluated as a number and truncated, so an expression worth 7.9 is stored
    // as 7.
    if (dollar != std::string::npos && dollar > 0 && ev.Variables().Find(name)) {
      std::string value;
      ev.GetStringVariable(name, value);
      m_s.settings->WriteProfileString(m_s.profileSection, Key(ctx), value);
    } else {
      m_s.settings->WriteProfileInt(m_s.profileSection, Key(ctx), TruncateToInt(ev.EvaluateNumber(argument)));
    }
    return Outcome::kContinue;
  }

  Outcome LoadVariable(ScriptCommandContext& ctx) {
    const std::string& argument = ctx.record.m_argument;
    if (argument.empty() || !m_s.settings) return Outcome::kContinue;
    CExprEvaluator& ev = ctx.host.Evaluator();
    const size_t dollar = argument.find('$');
    // Here the "$" alone decides, since the variable need not exist before it is loaded. A key
    // with no entry falls back to the empty string or 0.
    if (dollar != std::string::npos && dollar > 0) {
      ev.SetStringVariable(NormaliseStringElementName(argument, ev),
                           m_s.settings->GetProfileString(m_s.profileSection, Key(ctx), ""));
    } else {
      ev.SetNumberVariable(argument, m_s.settings->GetProfileInt(m_s.profileSection, Key(ctx), 0));
    }
    return Outcome::kContinue;
  }

  Outcome InstallFont(ScriptCommandContext& ctx) {
    if (ctx.record.m_target.empty() || !m_s.fonts) return Outcome::kContinue;
    const std::string path = MacrosOf(ctx.expandedTarget);
    if (!m_s.fonts->InstallFontFile(path))
      ctx.host.Dialogs().ShowMessage(std::string(kFontResourceError) + path);
    return Outcome::kContinue;
  }

  Outcome PrintText(ScriptCommandContext& ctx) {
    if (!ctx.targetObject || !m_s.objects || !m_s.printing) return Outcome::kContinue;
    std::optional<LOGFONT> font;
    // The word must match exactly, including case. With any other argument the printing service
    // gets no font and has to choose its own.
    if (ctx.record.m_argument == "FONT_FROM_OBJECT") font = m_s.objects->ObjectFont(*ctx.targetObject);
    m_s.printing->PrintText(m_s.objects->ObjectText(*ctx.targetObject), font);
    return Outcome::kContinue;
  }

  Outcome PrintPage(ScriptCommandContext& ctx) {
    if (!m_s.printing) return Outcome::kContinue;
    // The page command has no object to name, so its target holds the percentage, evaluated as a
    // number and 100 when empty.
    const int percent = ctx.record.m_target.empty() ? 100 : Integer(ctx, ctx.record.m_target);
    m_s.printing->PrintPageImage(percent, Rect{});
    return Outcome::kContinue;
  }

  Outcome PrintRect(ScriptCommandContext& ctx) {
    if (!ctx.targetObject || !m_s.objects || !m_s.printing) return Outcome::kContinue;
    const int percent = ctx.record.m_argument.empty() ? 100 : Integer(ctx, ctx.record.m_argument);
    // Same call as PrintPage, but with the object's rectangle in place of the empty one. The
    // target names the object here, so the percentage moves to the argument.
    m_s.printing->PrintPageImage(percent, m_s.objects->ObjectRect(*ctx.targetObject));
    return Outcome::kContinue;
  }

  Outcome Clipboard(ScriptCommandContext& ctx) {
    const std::string& argument = ctx.record.m_argument;
    if (ctx.record.m_target.empty() || argument.empty() || !m_s.clipboard) return Outcome::kContinue;
    // After trimming and lowering the case, "send" writes to the clipboard; every other word reads
    // from it.
    const std::string mode = Trim(ToLowerAscii(ctx.record.m_target));
    bool open = m_s.clipboard->Open();
    for (int retry = 0; !open && retry < kClipboardRetries; ++retry) {
      // Another program may hold the clipboard, so messages are pumped while waiting. A stop
      // request or a false result from the pump ends the command here, where the clipboard is not
      // open and no Close is owed.
      if (ctx.executor.IsStopScriptSet() ||
          !ctx.host.PumpMessagesUntil(IScriptHost::Clock::now() + kClipboardRetryWait)) {
        return Outcome::kInterrupted;
      }
      open = m_s.clipboard->Open();
    }
    if (!open) return Outcome::kContinue;
    CExprEvaluator& ev = ctx.host.Evaluator();
    // The last character of the argument decides the type in both directions: "name$" is text,
    // anything else is a number.
    const bool stringVariable = argument.ends_with('$');
    if (mode == "send") {
      std::string text;
      if (stringVariable) {
        text = ctx.host.ExpandVariableName(argument);
      } else {
        // The whole integer part: 3e9 is sent as 3000000000, not as its low 32 bits.
        const double value = std::trunc(ev.EvaluateNumber(argument));
        // Large enough for any double: the biggest has 309 digits in this format, and a sign and
        // the terminator are added.
        char buffer[400];
        // Infinity and NaN are sent as 0. The test against 0 also catches negative zero: -0.4
        // truncates to it and would otherwise be printed as "-0".
        std::snprintf(buffer, sizeof buffer, "%.0f", std::isfinite(value) && value != 0 ? value : 0.0);
        text = buffer;
      }
      m_s.clipboard->SetText(text);
    } else if (const std::optional<std::string> text = m_s.clipboard->GetText()) {
      if (stringVariable) {
        ev.SetStringVariable(argument, *text);
      } else {
        ev.SetNumberVariable(argument, ParseDouble(*text));
      }
    }
    // Reached on each path that follows a successful Open, so the clipboard is released for other
    // programs.
    m_s.clipboard->Close();
    return Outcome::kContinue;
  }

  Outcome SysCommand(ScriptCommandContext& ctx) {
    if (ctx.record.m_target.empty()) return Outcome::kContinue;
    const std::string keyword = ToLowerAscii(ctx.record.m_target);
    const std::string& values = ctx.record.m_argument;
    const size_t comma = values.find(',');
    std::string a = values, b;
    // Split at the first comma: "800,600" gives 800 and 600. With "800" alone b stays empty, which
    // Integer reads as -1.
    if (comma != std::string::npos && comma > 0) {
      a = values.substr(0, comma);
      b = values.substr(comma + 1);
    }
    ICommandWindow* window = m_s.window;
    if (keyword == "resizewindow") {
      if (!window) return Outcome::kContinue;
      const int x = Integer(ctx, a), y = Integer(ctx, b);
      // The script gives the size of the client area, so the width of the frame is added: with 816
      // outside and 800 inside, a request for 640 sets 656. A value below 1, including the -1 of a
      // missing part, keeps the present outer size.
      const Rect outer = window->WindowRect(), client = window->ClientRect();
      const int outerWidth = outer.right - outer.left, outerHeight = outer.bottom - outer.top;
      const int width = x < 1 ? outerWidth : x + outerWidth - (client.right - client.left);
      const int height = y < 1 ? outerHeight : y + outerHeight - (client.bottom - client.top);
      window->SetWindowSize(width, height);
      ctx.host.InvalidateClient(true);
    } else if (keyword == "movewindow") {
      if (!window) return Outcome::kContinue;
      const int x = Integer(ctx, a), y = Integer(ctx, b);
      // A placement still waiting in the queue would be applied after this move and undo it, so it
      // is dropped first.
      window->DiscardPendingPlacement();
      window->MoveWindow(x, y);
      ctx.host.InvalidateClient(true);
    } else if (keyword == "centerwindow") {
      if (!window) return Outcome::kContinue;
      window->DiscardPendingPlacement();
      window->CenterWindow();
    } else if (keyword == "alwaysontop" || keyword == "notalwaysontop") {
      if (window) window->SetTopmost(keyword == "alwaysontop");
    } else if (keyword == "copyfile") {
      // The variables are expanded after the split, so a path that contains a comma can be passed
      // through a variable.
      const std::string source = Path(ctx, a), destination = Path(ctx, b);
      // The destination folder is made first, because copying a file does not create the folders
      // above it.
      CreateDirectoryPath(ExtractFolder(destination), m_s.codePage);
      if (!CopyFileReplacing(source, destination, m_s.codePage)) {
        ctx.host.Dialogs().ShowMessage(std::string(kCannotCopy) + destination);
      }
    }
    return Outcome::kContinue;
  }

 private:
  CommandServices& m_s;
};

}  // namespace

std::string NormaliseStringElementName(std::string_view name, CExprEvaluator& evaluator) {
  // Both spellings are reduced to two positions: baseEnd, where the plain name stops, and open,
  // the bracket. For "a$[i]" these are 1 and 2, for "a[i]$" both are 1, and each is rebuilt as
  // "a$[n]".
  size_t open = name.find("$[");
  size_t baseEnd = open;
  if (open == std::string_view::npos) {
    if (name.find("]$") == std::string_view::npos) return std::string(name);
    open = name.find('[');
    if (open == std::string_view::npos) return std::string(name);
    baseEnd = open;
  } else {
    ++open;  // at "["
  }
  // Without a closing bracket the rest of the name is taken as the index. Text after the bracket
  // is dropped in the rebuilt name.
  const size_t close = name.find(']', open);
  const std::string index(
      name.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1));
  double value = 0;
  // A variable wins over a literal: with i at 2.9, "a$[i]" becomes "a$[2]".
  if (!evaluator.GetNumberVariable(index, value)) value = ParseDouble(index);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%d", TruncateToInt(value));
  return std::string(name.substr(0, baseEnd)) + "$[" + buffer + "]";
}

// Publishes the list position and size and resets the totals. Each variable is set along with its
// status text; the total seconds become 0 as a number but are shown as empty.
void UpdatePlayListVariables(const SongList& list, CExprEvaluator& evaluator, IStatusObjects* objects) {
  const auto count = static_cast<int>(list.paths.size());
  evaluator.SetNumberVariable("CBK_CurItemList", list.current);
  if (objects) objects->ShowText("CBK_CurItemList", FormatInt(list.current));
  evaluator.SetNumberVariable("CBK_NumInList", count);
  if (objects) objects->ShowText("CBK_NumInList", FormatInt(count));
  evaluator.SetStringVariable("CBK_TotalList", "");
  if (objects) objects->ShowText("CBK_TotalList", "");
  evaluator.SetNumberVariable("CBK_TotalListSec", 0);
  if (objects) objects->ShowText("CBK_TotalListSec", "");
}

void RegisterFileCommands(ScriptDispatchTable& table, CommandServices& services) {
  // Each handler holds a copy of this pointer, so the instance lives as long as a table entry uses
  // it. The services are merely referenced.
  auto commands = std::make_shared<Commands>(services);
  auto bind = [&](int id, Outcome (Commands::*handler)(ScriptCommandContext&)) {
    table.Set(id, [commands, handler](ScriptCommandContext& ctx) { return (commands.get()->*handler)(ctx); });
  };
  // The three dialog commands share one method that takes a mode, so they cannot go through bind,
  // whose handlers take just the context.
  table.Set(kOpenFile, [commands](ScriptCommandContext& ctx) { return commands->FileDialog(ctx, 0); });
  table.Set(kSaveFile, [commands](ScriptCommandContext& ctx) { return commands->FileDialog(ctx, 1); });
  table.Set(kBrowseForFolder, [commands](ScriptCommandContext& ctx) { return commands->FileDialog(ctx, 2); });
  bind(kFileString, &Commands::FileString);
  bind(kFileExist, &Commands::FileExist);
  bind(kLoadText, &Commands::LoadText);
  bind(kSearchForFiles, &Commands::SearchForFiles);
  bind(kSaveVariable, &Commands::SaveVariable);
  bind(kLoadVariable, &Commands::LoadVariable);
  bind(kInstallFont, &Commands::InstallFont);
  bind(kPrintText, &Commands::PrintText);
  bind(kPrintPage, &Commands::PrintPage);
  bind(kPrintRect, &Commands::PrintRect);
  bind(kClipboard, &Commands::Clipboard);
  bind(kSysCommand, &Commands::SysCommand);
}

}  // namespace kov
