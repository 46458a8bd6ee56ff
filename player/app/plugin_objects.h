// The main window's side of plug-in objects: the set-up of each when its project opens,
// with the main window's folder, macros, window and object lookup.
#pragma once

namespace kov {

class CPageObject;
class CPlayerDlg;

void CreatePluginObject(CPlayerDlg& dlg, CPageObject& object);

}  // namespace kov
