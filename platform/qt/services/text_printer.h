// Plain text printed on as many pages as it needs, with word wrap, tab stops and page
// numbers: the print dialog, then a print to the chosen printer or, when asked for, to a
// PDF file named with the save dialog. The text is code-page bytes; lines end at carriage
// returns. Without a font of its own the text prints in Liberation Mono 10 pt (a printer's
// built-in Courier, as the printer's default font would give); a given font is scaled
// from the screen (96 pixels per inch) to the printer.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/base/dialog_service.h"
#include "platform/base/logfont.h"

class QPainter;
class QPrinter;

namespace kov {

inline constexpr std::string_view kCouldNotStartPrintJob = "Could not start print job.";

// Points `printer` at what the print dialog chose: the named printer, or a PDF file (named
// by the save dialog when the choice names none). False when that dialog was cancelled.
bool SetUpPrinter(QPrinter& printer, const PrintDialogResult& choice, IDialogService& dialogs,
                  const CodePage& codePage);

class CTextPrinter {
 public:
  explicit CTextPrinter(IDialogService& dialogs, CodePage codePage = SystemCodePage());
  virtual ~CTextPrinter();

  void SetText(std::string text) { m_text = std::move(text); }
  // One print job: the dialogs, then pages from the first to the last chosen.
  void Print(const std::optional<LOGFONT>& font);

  // The job itself on a printer that is set up; false when the document cannot start.
  bool PrintPages(QPrinter& printer, const std::optional<LOGFONT>& font, int firstPage, int lastPage);

 private:
  struct Layout;
  size_t LayOut(QPainter& painter, const Layout& layout, size_t from, bool draw);

  IDialogService& m_dialogs;
  CodePage m_codePage;
  std::string m_text;
  std::vector<uint32_t> m_pageStarts;
};

}  // namespace kov
