// The print dialog as Qt's: the printer's name and the range it was given. Apart from the
// dialog service because it needs Qt's printing library, which the player loads only when
// something is printed.
#pragma once
#include <optional>

#include "platform/base/codepage.h"
#include "platform/base/dialog_service.h"

class QWidget;

namespace kov {

std::optional<PrintDialogResult> RunPrintDialog(QWidget* parent, const CodePage& codePage,
                                                const PrintDialogOptions& options);

}  // namespace kov
