/*
 * Replaces macro names in a text by folder and file values held in one process-wide table. Marking
 * the table stale costs nothing by itself: the next expansion copies the values from the
 * application object. Expansion first settles the replacement for each macro present, then copies
 * the text once from left to right. Entries are addressed by fixed index, so the constructor's
 * order and the assignments in Expand must change together.
 */
#include "player/app/path_macros.h"

#include <optional>

#include "platform/base/strings.h"
#include "platform/base/winpath.h"
#include "player/app/player_app.h"

namespace kov {

namespace {

// Index of "<File>" in the constructor's list.
constexpr size_t kFileMacro = 3;

PathMacroTable& ProcessTable() {
  static PathMacroTable table;
  return table;
}

// The project file's path up to its first separator: the drive of "C:\...", empty for a path
// that starts at the root.
std::string DrivePart(std::string_view path) {
  for (size_t i = 0; i < path.size(); ++i) {
    if (IsPathSeparator(path[i])) return std::string(path.substr(0, i));
  }
  // A path without a separator comes back whole: "a.prj" gives "a.prj".
  return std::string(path);
}

}  // namespace

PathMacroTable::PathMacroTable()
    : m_macros{{{"<SrcDir>", {}},
                {"<SrcDrive>", {}},
                {"<CD>", {}},
                {"<File>", {}},
                {"<Embedded>", {}},
                {"<Windows>", {}},
                {"<System>", {}},
                {"<Temp>", {}}}} {}

std::string PathMacroTable::Expand(std::string_view text, const PathMacroSources& sources) {
  if (m_stale) {
    m_macros[0].second = FolderPart(sources.projectFile);
    m_macros[1].second = DrivePart(sources.projectFile);
    m_macros[2].second = sources.cdDrive;
    m_macros[4].second = sources.embedded;
    m_macros[5].second = sources.windowsFolder;
    m_macros[6].second = sources.systemFolder;
    m_macros[7].second = sources.tempFolder;
    m_stale = false;
  }
  // Outside the stale check, because the current file can change without the table being
  // invalidated.
  m_macros[kFileMacro].second = sources.currentFile;

  const std::string working = Trim(text);
  // Everything around the macro is dropped: "x<File>y" becomes just the current file.
  if (working.find(m_macros[kFileMacro].first) != std::string::npos) return m_macros[kFileMacro].second;

  std::array<std::optional<std::string>, 8> replacement;
  for (size_t m = 0; m < m_macros.size(); ++m) {
    const auto& [name, value] = m_macros[m];
    const size_t at = working.find(name);
    if (at == std::string::npos) continue;
    const size_t after = at + name.size();
    const bool separatorFollows = after < working.size() && IsPathSeparator(working[after]);
    // With "C:\T" for "<Temp>", both "<Temp>\a" and "<Temp>a" become "C:\T\a".
    replacement[m] = separatorFollows ? value : value + "\\";
  }

  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  // Walks the untrimmed text, so blanks at either end survive. A "<" that starts no known name is
  // copied like any other character.
  while (i < text.size()) {
    bool replaced = false;
    if (text[i] == '<') {
      for (size_t m = 0; m < m_macros.size(); ++m) {
        if (replacement[m] && text.substr(i, m_macros[m].first.size()) == m_macros[m].first) {
          out += *replacement[m];
          i += m_macros[m].first.size();
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += text[i++];
  }
  return out;
}

void BuildPathMacroTable() {
  ProcessTable();
}

void InvalidatePathMacros() {
  ProcessTable().Invalidate();
}

std::string ExpandPathMacros(std::string_view text) {
  const CPlayerApp* app = CPlayerApp::Instance();
  // Values are gathered on every call, but a table that is not stale takes only the current file
  // from them.
  return ProcessTable().Expand(text, app ? app->PathMacroValues() : PathMacroSources{});
}

}  // namespace kov
