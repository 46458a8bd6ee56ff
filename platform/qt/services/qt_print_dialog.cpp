/*
 * Shows Qt's print dialog modally on a temporary printer object and copies the user's choice into
 * a plain result; nothing is printed here. A cancelled dialog gives no result.
 */
#include "platform/qt/services/qt_print_dialog.h"

#include <QPrintDialog>
#include <QPrinter>

namespace kov {

std::optional<PrintDialogResult> RunPrintDialog(QWidget* parent, const CodePage& codePage,
                                                const PrintDialogOptions& options) {
  QPrinter printer;
  QPrintDialog dialog(&printer, parent);
  QAbstractPrintDialog::PrintDialogOptions flags = QAbstractPrintDialog::PrintShowPageSize;
  if (options.pageRange) flags |= QAbstractPrintDialog::PrintPageRange;
  if (options.printToFile) flags |= QAbstractPrintDialog::PrintToFile;
  dialog.setOptions(flags);
  if (options.pageRange) {
    dialog.setMinMax(options.minPage, options.maxPage);
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
  }
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  PrintDialogResult result;
  result.printerName = codePage.FromUtf16(printer.printerName().toStdU16String());
  // The full allowed range stands unless the user picks a page range: with limits 1 and 12 and all
  // pages chosen, the result is 1 to 12.
  result.fromPage = options.minPage;
  result.toPage = options.maxPage;
  if (options.pageRange && dialog.printRange() == QAbstractPrintDialog::PageRange) {
    result.fromPage = dialog.fromPage();
    result.toPage = dialog.toPage();
  }
  // PDF output counts as printing to a file even while no file name is set, so outputFile can be
  // empty here.
  if (printer.outputFormat() == QPrinter::PdfFormat || !printer.outputFileName().isEmpty()) {
    result.printToFile = true;
    result.outputFile = codePage.FromUtf16(printer.outputFileName().toStdU16String());
  }
  return result;
}

}  // namespace kov
