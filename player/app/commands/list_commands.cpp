/*
 * Carries out the script commands that fill, sort, read and style list boxes, and those that
 * change, load and save the song list. RegisterListCommands puts one shared ListCommands object
 * behind the dispatch table, and its handlers take target and arguments from the
 * ScriptCommandContext. List-box handlers act on the target's list window, song-list handlers on
 * the SongList held in CommandServices. After an add, a delete or a reset, Update refreshes the
 * script variables that mirror the song list. A command whose target or argument does not fit does
 * nothing, and the script goes on.
 */
#include "player/app/commands/list_commands.h"

#include <QSaveFile>
#include <QString>
#include <algorithm>
#include <memory>

#include "platform/base/dialog_service.h"
#include "platform/base/file_tests.h"
#include "platform/base/list_file.h"
#include "platform/base/numbers.h"
#include "platform/base/rand15.h"
#include "platform/base/strings.h"
#include "platform/base/winpath.h"
#include "player/app/commands/command_arguments.h"
#include "player/app/commands/command_services.h"
#include "player/app/commands/settings_command_util.h"
#include "player/pages/object_companions.h"
#include "player/pages/object_kind.h"
#include "player/pages/page_object.h"
#include "script/expr_evaluator.h"
#include "script/script.h"
#include "script/script_command_table.h"
#include "script/script_dispatch.h"
#include "script/script_host.h"
#include "script/split_arguments.h"

namespace kov {

namespace {

using Outcome = ScriptCommandOutcome;

constexpr std::string_view kSaveFilter = "M3L Files (*.m3l)|*.m3l|All Files (*.*)|*.*||";
constexpr std::string_view kSaveDefaultName = "*.tch";

// Gives -1 for a name that the command table does not hold.
int32_t IdOf(std::string_view name) {
  const ScriptCommandDef* def = FindScriptCommand(name);
  return def != nullptr ? def->id : -1;
}

// The title a song path shows: its file name without the extension, when it has both.
std::string SongTitle(const std::string& path) {
  // For C:\Music\a.b.mp3 the separator is at 8 and the last dot at 12, so 3 characters from 9 on
  // are taken: a.b. A dot before the separator belongs to a folder, and that path is returned
  // whole, as is a bare file name.
  const int sep = LastSeparator(path);
  const size_t dot = path.rfind('.');
  if (sep < 0 || dot == std::string::npos || dot < static_cast<size_t>(sep)) return path;
  return path.substr(static_cast<size_t>(sep) + 1, dot - static_cast<size_t>(sep) - 1);
}

class ListCommands {
 public:
  ListCommands(CommandServices& services, SongListEditor editor)
      : m_s(services), m_editor(std::move(editor)) {}

  std::string Macros(std::string_view text) const {
    return m_s.expandPathMacros ? m_s.expandPathMacros(text) : std::string(text);
  }
  // Variables are expanded first, so a macro that stands in a variable's value is expanded as
  // well.
  std::string Path(ScriptCommandContext& ctx, std::string_view text) const {
    return Macros(ctx.host.ExpandVariableName(text));
  }
  void Update(ScriptCommandContext& ctx) const {
    if (m_s.songList) UpdatePlayListVariables(*m_s.songList, ctx.host.Evaluator(), m_s.statusObjects);
  }

  // The target's list window, when the command has its second argument.
  static IListBoxWindow* List(ScriptCommandContext& ctx) {
    if (!ctx.targetObject || ctx.record.m_argument.empty()) return nullptr;
    return ctx.targetObject->m_listWindow.get();
  }

  // The branches run from the special forms to plain text, and the order matters: the last branch
  // would add a keyword or an array name as an ordinary row. Only macros are expanded at first,
  // because the array and variable branches need the name itself, not its value.
  Outcome AddItem(ScriptCommandContext& ctx) {
    IListBoxWindow* list = List(ctx);
    if (!list) return Outcome::kContinue;
    const std::string a = Macros(ctx.record.m_argument);
    if (a.starts_with("RESET")) {
      list->DeleteAllItems();
    } else if (a.starts_with("RANDOMIZE")) {
    } else if (a.starts_with("<List>")) {
      AddSongs(ctx, *list, IntegerArgument(ctx.host, std::string_view(a).substr(6)));
    } else if (a.ends_with("[]$") || a.ends_with("$[]")) {
      CExprEvaluator& ev = ctx.host.Evaluator();
      // Both spellings lose their last three characters: names[]$ and names$[] give names, and the
      // loop reads names$[1], names$[2] and so on. It stops at the first element that does not
      // exist, so elements after a gap are not added.
      const std::string base = a.substr(0, a.size() - 3);
      for (int i = 1;; ++i) {
        const std::string name = base + "$[" + std::to_string(i) + "]";
        if (!ev.Variables().Find(name)) break;
        std::string value;
        ev.GetStringVariable(name, value);
        list->AddItem(value);
      }
      list->LayoutColumns();
    } else if (const auto parts = SplitArguments<2>(a);
               parts.count >= 2 && TrimRight(parts.parts[0]).ends_with('$')) {
      // For text$,; the value of text$ is passed with ';' as its separator. Only the separator's
      // first character counts; an empty one becomes a zero character.
      const std::string text = ctx.host.ExpandVariableName(TrimRight(parts.parts[0]));
      const std::string separator = ctx.host.ExpandVariableName(parts.parts[1]);
      list->AddItems(text, separator.empty() ? '\0' : separator[0]);
    } else {
      std::string f = Path(ctx, a);
      // An existing file wins over the text, so a string that names one is loaded as a list.
      if (FileExists(f, m_s.codePage)) {
        list->LoadListFile(f);
      } else {
        if (f.starts_with("STRING:")) f = ctx.host.ExpandVariableName(std::string_view(f).substr(7));
        list->AddItem(f);
      }
      list->LayoutColumns();
    }
    return Outcome::kContinue;
  }

  void AddSongs(ScriptCommandContext& ctx, IListBoxWindow& list, int n) {
    if (!m_s.songList) return;
    const std::vector<std::string>& songs = m_s.songList->paths;
    size_t first = 0, last = songs.size();
    // Songs count from 1: n = 3 gives the range 2 to 3, the third song alone, and n below 1 keeps
    // the whole list. With 2 songs and n = 10 the range is 9 to 2, so nothing is added.
    if (n >= 1) {
      first = static_cast<size_t>(n) - 1;
      last = std::min(songs.size(), first + 1);
    }
    if (m_s.waitCursor) m_s.waitCursor(true);
    for (size_t i = first; i < last; ++i) {
      const std::string p = songs[i];
      list.AddItemEx(SongTitle(p), p, "unkn.");
      if (list.Options().idTags) list.RepaintNow();
    }
    list.LayoutColumns();
    if (m_s.waitCursor) m_s.waitCursor(false);
    (void)ctx;
  }

  Outcome SortItems(ScriptCommandContext& ctx) {
    IListBoxWindow* list = List(ctx);
    if (!list) return Outcome::kContinue;
    const std::string a = Macros(ctx.record.m_argument);
    // Keywords are matched as upper-case prefixes, and other text leaves the order alone. The list
    // window takes 0 for the reversal and 1 to 3 for the sort keys.
    if (a.starts_with("RANDOMIZE"))
      list->Shuffle();
    else if (a.starts_with("NAME"))
      list->SortItems(1);
    else if (a.starts_with("TIME"))
      list->SortItems(2);
    else if (a.starts_with("VALUE"))
      list->SortItems(3);
    else if (a.starts_with("REVERSE"))
      list->SortItems(0);
    return Outcome::kContinue;
  }

  enum class ItemOp { kDelete, kSelect, kDeselect, kMove };
  Outcome ItemNumber(ScriptCommandContext& ctx, ItemOp op) {
    IListBoxWindow* list = List(ctx);
    if (!list) return Outcome::kContinue;
    const int n = IntegerArgument(ctx.host, ctx.record.m_argument);
    // Items count from 1, and -1 is the only lower value passed on to the window; 0 or -2 ends the
    // command here.
    if (n != -1 && n < 1) return Outcome::kContinue;
    switch (op) {
      case ItemOp::kDelete:
        list->DeleteItem(n);
        break;
      case ItemOp::kSelect:
        list->SelectItem(n, false);
        break;
      case ItemOp::kDeselect:
        list->SelectItem(n, true);
        break;
      case ItemOp::kMove:
        list->MoveSelectedItem(n);
        break;
    }
    return Outcome::kContinue;
  }

  Outcome GetItems(ScriptCommandContext& ctx, bool selectedOnly) {
    IListBoxWindow* list = List(ctx);
    if (!list) return Outcome::kContinue;
    const std::string a = ctx.host.ExpandVariableName(ctx.record.m_argument);
    CExprEvaluator& ev = ctx.host.Evaluator();
    if (a.starts_with("<List>")) {
      std::string values;
      list->GetItems(values, nullptr, '#', selectedOnly);
      if (!m_s.songList) return Outcome::kContinue;
      size_t start = 0;
      // Only text closed by a '#' is taken, so the last item needs its separator too: a#b# gives a
      // and b. An empty piece is skipped and does not become a song.
      for (size_t end = values.find('#'); end != std::string::npos; end = values.find('#', start)) {
        if (end > start)
          m_s.songList->paths.push_back(Macros(std::string_view(values).substr(start, end - start)));
        start = end + 1;
      }
      Update(ctx);
      return Outcome::kContinue;
    }
    const auto parts = SplitArguments<4>(a);
    // The parts are the variable for the items, the one for their numbers, the separator and the
    // one for the count. Only the first is required: names$,,; sets names$ alone, with ';' between
    // the items.
    if (parts.count == 0 || !parts.parts[0].ends_with('$')) return Outcome::kContinue;
    const char separator = parts.parts[2].empty() ? '\0' : parts.parts[2][0];
    std::string values, numbers;
    const int count = list->GetItems(values, &numbers, separator, selectedOnly);
    ev.SetStringVariable(ev.ResolveArrayElementName(parts.parts[0]), values);
    if (!parts.parts[1].empty()) ev.SetStringVariable(ev.ResolveArrayElementName(parts.parts[1]), numbers);
    if (!parts.parts[3].empty()) ev.SetNumberVariable(ev.ResolveArrayElementName(parts.parts[3]), count);
    return Outcome::kContinue;
  }

  Outcome Param(ScriptCommandContext& ctx) {
    IListBoxWindow* list = List(ctx);
    if (!list) return Outcome::kContinue;
    // Settings are matched on the lower-cased copy s, while value keeps its case for the
    // CBK_SelColor search. The part after '=' is expanded once more on its own.
    const std::string expanded = ctx.host.ExpandVariableName(ctx.record.m_argument);
    const size_t equals = expanded.find('=');
    std::string value =
        ctx.host.ExpandVariableName(equals == std::string::npos ? expanded : expanded.substr(equals + 1));
    value.erase(
        0, value.find_first_not_of(' ') == std::string::npos ? value.size() : value.find_first_not_of(' '));
    const std::string s = TrimRight(ToLowerAscii(expanded));
    ListBoxOptions& o = list->Options();
    if (s.starts_with("drag&drop")) {
      // Dropping is on unless the text ends in off, so a bare drag&drop allows it. The other
      // switches need an on: a bare numbers hides the numbers.
      o.acceptDroppedFiles = !s.ends_with("off");
      list->ApplyDropAcceptance();
    } else if (s.starts_with("numbers")) {
      o.hideNumbers = !s.ends_with("on");
      list->LayoutColumns();
    } else if (s.starts_with("times")) {
      o.hideLengths = !s.ends_with("on");
      list->LayoutColumns();
    } else if (s.starts_with("idtags")) {
      o.idTags = s.ends_with("on");
    } else if (s.starts_with("mpegaccurate")) {
      o.accurateMpegLengths = s.ends_with("on");
    } else if ((s.starts_with("background") || s.starts_with("text")) && equals != std::string::npos) {
      CExprEvaluator& ev = ctx.host.Evaluator();
      // The variable's text is put in before the split, so it can supply all three colour parts
      // with their commas.
      if (value.find("CBK_SelColor") != std::string::npos) {
        std::string selected;
        ev.GetStringVariable("CBK_SelColor", selected);
        ReplaceAll(value, "CBK_SelColor", selected);
      }
      const auto rgb = SplitArguments<3>(value);
      if (rgb.count == 0) return Outcome::kContinue;
      const COLORREF color = ColorFromParts(ev, rgb.parts[0], rgb.parts[1], rgb.parts[2]);
      (s.starts_with("background") ? o.backgroundColor : o.textColor) = color;
      list->ApplyColors();
      list->Redraw();
    }
    return Outcome::kContinue;
  }

  Outcome Reset(ScriptCommandContext& ctx) {
    if (!m_s.songList) return Outcome::kContinue;
    m_s.songList->paths.clear();
    m_s.songList->current = 0;
    Update(ctx);
    return Outcome::kContinue;
  }

  Outcome Add(ScriptCommandContext& ctx) {
    if (!m_s.songList || ctx.record.m_target.empty()) return Outcome::kContinue;
    const std::string& f = ctx.expandedTarget;
    // Only the exact target <File> goes through the path macros; another path is stored as given.
    m_s.songList->paths.push_back(f == "<File>" ? Macros(f) : f);
    Update(ctx);
    return Outcome::kContinue;
  }

  Outcome Del(ScriptCommandContext& ctx) {
    if (!m_s.songList) return Outcome::kContinue;
    const int n = IntegerArgument(ctx.host, ctx.record.m_target);
    std::vector<std::string>& paths = m_s.songList->paths;
    // Songs count from 1, so n = 1 erases offset 0. A number out of range erases nothing, but the
    // variables are still refreshed.
    if (n >= 1 && static_cast<size_t>(n) <= paths.size()) paths.erase(paths.begin() + (n - 1));
    Update(ctx);
    return Outcome::kContinue;
  }

  Outcome Load(ScriptCommandContext& ctx) {
    if (!m_s.songList || ctx.record.m_target.empty()) return Outcome::kContinue;
    LoadSongList(*m_s.songList, Path(ctx, ctx.record.m_target),
                 ctx.host.ExpandVariableName(ctx.record.m_argument), ctx.host.Evaluator(), m_s.statusObjects,
                 ctx.host.Dialogs(), m_s.codePage);
    return Outcome::kContinue;
  }

  Outcome Shuffle(ScriptCommandContext& ctx) {
    if (!m_s.songList) return Outcome::kContinue;
    std::vector<std::string>& paths = m_s.songList->paths;
    const auto n = static_cast<int>(paths.size());
    if (n <= 0) return Outcome::kContinue;
    Rand15& random = ctx.host.Evaluator().Random();
    // Scales a random number to an index from 0 to n - 1. When Next() gives kMax the product
    // reaches about n, one past the end, and clamp brings it back.
    auto pick = [&] {
      const int k = static_cast<int>(random.Next() * (1.0 / Rand15::kMax) * n);
      return std::clamp(k, 0, n - 1);
    };
    for (int k = 0; k < 2 * n; ++k) {
      const int i = pick();
      const int j = pick();
      std::swap(paths[static_cast<size_t>(i)], paths[static_cast<size_t>(j)]);
    }
    return Outcome::kContinue;
  }

  Outcome Edit(ScriptCommandContext& ctx) {
    if (!m_s.songList) return Outcome::kContinue;
    if (m_editor) {
      // The editor's result replaces the paths and sets current to 1 in one step; without a result
      // both stay as they were.
      std::optional<std::vector<std::string>> edited = m_editor(m_s.songList->paths);
      if (edited) {
        m_s.songList->paths = std::move(*edited);
        m_s.songList->current = 1;
      }
    }
    Update(ctx);
    return Outcome::kContinue;
  }

  Outcome Save(ScriptCommandContext& ctx) {
    const std::string& first = ctx.record.m_target;
    IListBoxWindow* list = nullptr;
    // An empty target, or one starting with <List>, means the song list. Otherwise the target must
    // be a list box, or nothing is saved.
    if (!first.empty() && !first.starts_with("<List>")) {
      if (!ctx.targetObject || ctx.targetObject->m_kind != ObjectKind::LISTBOX) return Outcome::kContinue;
      list = ctx.targetObject->m_listWindow.get();
    }
    std::string file = Path(ctx, ctx.record.m_argument);
    if (file.empty()) {
      std::optional<std::string> chosen =
          ctx.host.Dialogs().GetFileName(FileDialogMode::kSave, kSaveFilter, kSaveDefaultName);
      if (!chosen) return Outcome::kContinue;
      file = std::move(*chosen);
    }
    std::vector<std::string> lines;
    if (list) {
      std::string values;
      // A control character separates the items, so a comma or '#' in a title does not split it.
      // Unlike in GetItems, empty items are kept and become empty lines.
      list->GetItems(values, nullptr, '\x01', false);
      size_t start = 0;
      for (size_t end = values.find('\x01'); end != std::string::npos; end = values.find('\x01', start)) {
        lines.push_back(Macros(std::string_view(values).substr(start, end - start)));
        start = end + 1;
      }
    } else if (m_s.songList) {
      lines = m_s.songList->paths;
    }
    std::string bytes;
    for (size_t i = 0; i < lines.size(); ++i) {
      // Breaks stand between entries only, so the last line has none and an empty list gives an
      // empty file.
      if (i > 0) bytes += "\r\n";
      bytes += lines[i];
    }
    WriteWholeFile(file, bytes, m_s.codePage);
    return Outcome::kContinue;
  }

 private:
  CommandServices& m_s;
  SongListEditor m_editor;
};

}  // namespace

void LoadSongList(SongList& songs, std::string_view path, std::string_view type, CExprEvaluator& evaluator,
                  IStatusObjects* statusObjects, IDialogService& dialogs, const CodePage& codePage) {
  // Emptied before the read, so a file that cannot be opened or is too big leaves an empty list,
  // not the former one.
  songs.paths.clear();
  ListFileResult file = ReadListFile(path, type, {}, codePage);
  if (file.status == ListFileStatus::kCannotOpen) return;
  if (file.status == ListFileStatus::kTooBig) {
    dialogs.ShowMessage(kListFileTooBig);
    return;
  }
  songs.paths = std::move(file.entries);
  UpdatePlayListVariables(songs, evaluator, statusObjects);
}

bool WriteWholeFile(std::string_view path, std::string_view bytes, const CodePage& codePage) {
  // QSaveFile writes to a temporary file that commit() renames over the target, so a failed open
  // or write leaves an existing file as it was.
  QSaveFile file(QString::fromStdString(NativePath(path, codePage)));
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

void RegisterListCommands(ScriptDispatchTable& table, CommandServices& services, SongListEditor editor) {
  // Each handler copies this shared pointer, so the object lives for as long as the table holds
  // one of them.
  auto commands = std::make_shared<ListCommands>(services, std::move(editor));
  auto bind = [&](std::string_view name, Outcome (ListCommands::*handler)(ScriptCommandContext&)) {
    table.Set(IdOf(name),
              [commands, handler](ScriptCommandContext& ctx) { return (commands.get()->*handler)(ctx); });
  };
  using Op = ListCommands::ItemOp;
  auto bindItem = [&](std::string_view name, Op op) {
    table.Set(IdOf(name),
              [commands, op](ScriptCommandContext& ctx) { return commands->ItemNumber(ctx, op); });
  };
  bind("ListBoxAddItem", &ListCommands::AddItem);
  bindItem("ListBoxDeleteItem", Op::kDelete);
  bindItem("ListBoxSelectItem", Op::kSelect);
  bindItem("ListBoxDeselectItem", Op::kDeselect);
  bindItem("ListBoxMoveItem", Op::kMove);
  table.Set(IdOf("ListBoxGetItems"),
            [commands](ScriptCommandContext& ctx) { return commands->GetItems(ctx, false); });
  table.Set(IdOf("ListBoxGetSelectedItems"),
            [commands](ScriptCommandContext& ctx) { return commands->GetItems(ctx, true); });
  bind("ListBoxSortItems", &ListCommands::SortItems);
  bind("ListBoxParam", &ListCommands::Param);
  bind("SongListReset", &ListCommands::Reset);
  bind("SongListAdd", &ListCommands::Add);
  bind("SongListDel", &ListCommands::Del);
  bind("SongListLoad", &ListCommands::Load);
  bind("SongListRND", &ListCommands::Shuffle);
  bind("SongListEdit", &ListCommands::Edit);
  bind("SongListSave", &ListCommands::Save);
}

}  // namespace kov
