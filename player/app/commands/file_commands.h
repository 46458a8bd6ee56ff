// The script commands for files and folders (file and folder dialogs, file tests, text
// reading, the media-file search, copying), saved variables, private fonts, printing,
// the clipboard and the main window's size, position and stacking.
#pragma once
#include "player/app/commands/command_services.h"

namespace kov {

class ScriptDispatchTable;

// Registers OpenFile, SaveFile, BrowseForFolder, FileString, FileExist, LoadText,
// SearchForFiles, SaveVariable, LoadVariable, InstallFont, PrintText, PrintPage,
// PrintRect, Clipboard and SysCommand. `services` must outlive the table's use.
void RegisterFileCommands(ScriptDispatchTable& table, CommandServices& services);

// The texts these commands show.
inline constexpr std::string_view kTextFileTooLarge = "The file is too large to open.";
inline constexpr std::string_view kFontResourceError = "Error, Cannot create Font resource \n";
inline constexpr std::string_view kCannotCopy = "Can't copy\n";

// "name$[i]" and "name[i]$" as "name$[n]", n the numeric variable named by the index or
// else the number the index begins with, truncated; other names unchanged.
std::string NormaliseStringElementName(std::string_view name, CExprEvaluator& evaluator);

}  // namespace kov
