// The script commands of list boxes (ListBoxAddItem ... ListBoxParam) and of the song list
// (SongListReset, SongListAdd, SongListDel, SongListLoad, SongListRND, SongListEdit,
// SongListSave).
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/codepage.h"

namespace kov {

class ScriptDispatchTable;
struct CommandServices;
struct SongList;
class CExprEvaluator;
class IStatusObjects;
class IDialogService;

// The song-list editor over a copy of the list: the edited list after OK, nothing after
// Cancel.
using SongListEditor =
    std::function<std::optional<std::vector<std::string>>(const std::vector<std::string>&)>;

// Registers the commands over `services` (its song list, status objects, path macros,
// wait cursor and code page); both must outlive the table.
void RegisterListCommands(ScriptDispatchTable& table, CommandServices& services, SongListEditor editor);

// CPlayerDlg::LoadSongList: the song list replaced by the entries of the list file at
// `path` in the format of `type` (else its name); nothing more when the file cannot be
// read, "The list file is too big" for one above the limit; the variables updated after
// a read.
void LoadSongList(SongList& songs, std::string_view path, std::string_view type, CExprEvaluator& evaluator,
                  IStatusObjects* statusObjects, IDialogService& dialogs, const CodePage& codePage);

// Writes `bytes` as the whole file, replacing it only once all is written. False when the
// file cannot be written.
bool WriteWholeFile(std::string_view path, std::string_view bytes, const CodePage& codePage);

}  // namespace kov
