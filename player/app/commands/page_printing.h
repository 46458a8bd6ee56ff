// Printing for the commands: PrintText through CTextPrinter, and PrintPage and PrintRect
// as a picture of the current page (or of a rectangle of it) scaled to a share of the
// paper width, centred, at the top of one page.
#pragma once
#include <functional>

#include "imaging/rgb_image.h"
#include "platform/base/codepage.h"
#include "player/app/commands/command_services.h"

class QPrinter;

namespace kov {

class IDialogService;

inline constexpr std::string_view kPrinterDriverProblem = "Printer driver problem....";

// CPlayerDlg::PrintPageImage after the dialogs: draws `page` (or `rect` of it) on one page
// of a printer that is set up. Sizes are computed in 64 bits; the rectangle is cut to the
// picture first, and an empty cut or a percentage of 0 or below prints an empty page.
// False (after the message) when the printer reports no page size.
bool PrintPageImageTo(QPrinter& printer, const RgbImage* page, int percent, const Rect& rect,
                      IDialogService& dialogs);

class CommandPrinting : public ICommandPrinting {
 public:
  // `renderPage` is CPlayerDlg::RenderPageBitmap: the current page painted off screen at
  // the client size; null when it cannot be had.
  CommandPrinting(IDialogService& dialogs, std::function<RgbImageHandle()> renderPage,
                  CodePage codePage = SystemCodePage());

  void PrintText(std::string_view text, const std::optional<LOGFONT>& font) override;
  void PrintPageImage(int percent, const Rect& rect) override;

 private:
  IDialogService& m_dialogs;
  std::function<RgbImageHandle()> m_renderPage;
  CodePage m_codePage;
};

}  // namespace kov
