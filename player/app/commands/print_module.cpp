// The entry of the print module: the player loads it at the first print dialog or print
// command, so that a start never loads Qt's printing library.
#include <functional>
#include <optional>

#include "platform/qt/services/qt_print_dialog.h"
#include "player/app/commands/page_printing.h"

// False when the dialog was cancelled; else `result` holds the choice.
extern "C" __attribute__((visibility("default"))) bool kov_run_print_dialog(
    QWidget* parent, const kov::CodePage& codePage, const kov::PrintDialogOptions& options,
    kov::PrintDialogResult& result) {
  const std::optional<kov::PrintDialogResult> choice = kov::RunPrintDialog(parent, codePage, options);
  if (!choice) return false;
  result = *choice;
  return true;
}

// The caller owns the printing returned.
extern "C" __attribute__((visibility("default"))) kov::ICommandPrinting* kov_make_command_printing(
    kov::IDialogService& dialogs, const std::function<kov::RgbImageHandle()>& renderPage,
    const kov::CodePage& codePage) {
  return new kov::CommandPrinting(dialogs, renderPage, codePage);
}
