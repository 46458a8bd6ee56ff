// The path macros by which project and script file names name the player's folders:
// "<SrcDir>", "<SrcDrive>", "<CD>", "<File>", "<Embedded>", "<Windows>", "<System>" and
// "<Temp>". Their values (but "<File>"'s, which is read on every call) are taken once
// from the application object, the first time a text is expanded after the table was
// marked stale. "<SrcDir>" and "<SrcDrive>" follow the project: they name the folder and
// the drive of the file the open project was read from, so opening another project marks
// the table stale.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "script/path_macro_expander.h"

namespace kov {

// Where the values come from.
struct PathMacroSources {
  // The file the open project was read from (the program file for the appended project),
  // as project text; "<SrcDir>" is its folder, "<SrcDrive>" its drive.
  std::string projectFile;
  std::string cdDrive;
  std::string currentFile;  // "<File>"
  std::string embedded;
  std::string windowsFolder;
  std::string systemFolder;
  std::string tempFolder;
};

class PathMacroTable {
 public:
  PathMacroTable();

  void Invalidate() { m_stale = true; }
  // The text with every macro replaced by its value. A macro followed by a separator
  // gives its value alone, otherwise the value and a backslash (the first occurrence
  // decides for all). A text that holds "<File>" becomes the current file alone. The text
  // is read once from left to right, so a value that holds a macro's name is not expanded
  // again.
  std::string Expand(std::string_view text, const PathMacroSources& sources);

 private:
  std::array<std::pair<std::string, std::string>, 8> m_macros;
  bool m_stale = true;
};

// The process-wide table over the application object's values (empty values while there
// is no application object).
void BuildPathMacroTable();
void InvalidatePathMacros();
std::string ExpandPathMacros(std::string_view text);

// The process-wide expansion, for the script engine and the painter.
class PathMacroExpander : public IPathMacroExpander {
 public:
  std::string ExpandPathMacros(std::string_view text) const override { return kov::ExpandPathMacros(text); }
};

}  // namespace kov
