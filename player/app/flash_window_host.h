// The main window as the Flash objects' hosts see it, and their show operations for the
// page run time.
#pragma once
#include <memory>

namespace kov {

class CPlayerDlg;
class IWindowedKind;

std::unique_ptr<IWindowedKind> MakePlayerFlashKind(CPlayerDlg& dlg);

}  // namespace kov
