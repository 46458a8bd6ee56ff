// The main window as its list boxes reach it: their scripts, the page's menus, messages
// and the scripts' random numbers.
#pragma once
#include <memory>

#include "media/listbox/list_box_ob.h"

namespace kov {

class CPlayerDlg;

std::unique_ptr<IListBoxEvents> MakePlayerListBoxEvents(CPlayerDlg& dlg);

}  // namespace kov
