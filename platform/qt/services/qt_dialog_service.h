// The message boxes of the player as Qt message boxes: the Win32 button sets and icons of
// the style bits, modal over the main window when there is one, answering with the Win32
// button id; the file, folder and print dialogs as Qt's. Texts arrive as code-page bytes
// and are decoded here, at the edge; paths go back as code-page text.
#pragma once
#include <QFont>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "platform/base/codepage.h"
#include "platform/base/dialog_service.h"

namespace kov {

// The font the font dialog chose as a LOGFONT: the family as face name (cut to 31 bytes),
// weight 700 when bold else 400, italic, underline, strike-out, the height from the point
// size and the character set `charset` the dialog started from.
LOGFONT LogFontFromChosenFont(const QFont& font, uint8_t charset, const CodePage& codePage);
// The dialog's starting font for a LOGFONT.
QFont QFontFromLogFont(const LOGFONT& logFont, const CodePage& codePage);

class QtDialogService : public IDialogService {
 public:
  explicit QtDialogService(CodePage codePage = SystemCodePage()) : m_codePage(std::move(codePage)) {}

  // The window the boxes are modal over; none: application-modal, centred on the screen.
  void SetParent(QWidget* parent) { m_parent = parent; }

  int MessageBox(std::string_view text, std::string_view caption, unsigned style) override;
  int MessageBoxWithTimeout(std::string_view text, std::string_view caption, unsigned style, int timeoutMs,
                            bool& timedOut) override;
  // QFileDialog with the filter pairs as Qt name filters.
  std::optional<std::string> GetFileName(FileDialogMode mode, std::string_view filter,
                                         std::string_view defaultName) override;
  std::optional<FileDialogChoice> ChooseFile(FileDialogMode mode, std::string_view filter,
                                             std::string_view defaultName) override;
  // A non-native QFileDialog in directory mode that stays open on a folder outside its root.
  std::optional<std::string> BrowseForFolder(std::string_view title, std::string_view initialFolder) override;
  // The print dialog the chooser shows (RunPrintDialog, through the module that holds Qt's
  // printing); without a chooser there is no printer.
  using PrinterChooser =
      std::function<std::optional<PrintDialogResult>(QWidget*, const CodePage&, const PrintDialogOptions&)>;
  void SetPrinterChooser(PrinterChooser chooser) { m_printerChooser = std::move(chooser); }
  std::optional<PrintDialogResult> ChoosePrinter(const PrintDialogOptions& options) override;
  std::optional<LOGFONT> ChooseFont(const std::optional<LOGFONT>& initial) override;
  std::optional<COLORREF> ChooseColor(COLORREF initial) override;

 private:
  CodePage m_codePage;
  QPointer<QWidget> m_parent;
  PrinterChooser m_printerChooser;
};

}  // namespace kov
