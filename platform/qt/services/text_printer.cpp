/*
 * Lays text out and draws it with the same code, so that a page can be measured before it is
 * printed. Print asks for the printer and page range, SetUpPrinter applies the choice, and
 * PrintPages measures the font once, then calls LayOut page by page. LayOut returns the offset
 * where the next page begins; m_pageStarts keeps these offsets for the length of one job, so a
 * page is reached by laying out those before it without drawing.
 */
#include "platform/qt/services/text_printer.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/base/winpath.h"
#include "platform/qt/font.h"

namespace kov {

namespace {

constexpr int kScreenDpi = 96;

// A font with the system font's face counts as no font, whatever its size. Otherwise height and
// width scale from screen to printer, keeping their sign: a height of -16 at 600 dpi becomes -100.
QFont PrinterFont(const std::optional<LOGFONT>& font, const QPrinter& printer) {
  if (font && font->FaceName() != SystemLogFont().FaceName()) {
    LOGFONT scaled = *font;
    scaled.lfHeight = static_cast<int32_t>(
        std::lround(static_cast<double>(font->lfHeight) * printer.logicalDpiY() / kScreenDpi));
    scaled.lfWidth = static_cast<int32_t>(
        std::lround(static_cast<double>(font->lfWidth) * printer.logicalDpiX() / kScreenDpi));
    return Font(scaled).QtFont();
  }
  QFont mono(QStringLiteral("Liberation Mono"));
  mono.setStyleHint(QFont::TypeWriter);
  mono.setPointSizeF(10.0);
  return mono;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

struct CTextPrinter::Layout {
  int left = 0, top = 0, right = 0, bottom = 0;
  int lineHeight = 1;
  int ascent = 0;
  int tabStop = 1;
  std::array<int, 256> widths{};
  size_t end = 0;
};

CTextPrinter::CTextPrinter(IDialogService& dialogs, CodePage codePage)
    : m_dialogs(dialogs), m_codePage(std::move(codePage)) {}

CTextPrinter::~CTextPrinter() = default;

bool SetUpPrinter(QPrinter& printer, const PrintDialogResult& choice, IDialogService& dialogs,
                  const CodePage& codePage) {
  if (choice.printToFile) {
    std::string file = choice.outputFile;
    if (file.empty()) {
      const std::optional<std::string> chosen =
          dialogs.GetFileName(FileDialogMode::kSave, "PDF files (*.pdf)|*.pdf|All files (*.*)|*.*||", "pdf");
      if (!chosen) return false;
      file = *chosen;
    }
    // Set outright because the save dialog also accepts names without .pdf, from which Qt would
    // not choose the PDF format itself.
    printer.setOutputFormat(QPrinter::PdfFormat);
    // A file has no unprintable edge: the whole sheet is the page.
    printer.setFullPage(true);
    printer.setOutputFileName(QString::fromStdString(NativePath(file, codePage)));
  } else {
    printer.setPrinterName(QString::fromStdU16String(codePage.ToUtf16(choice.printerName)));
  }
  printer.setDocName(QString::fromStdU16String(codePage.ToUtf16(kApplicationTitle)));
  return true;
}

void CTextPrinter::Print(const std::optional<LOGFONT>& font) {
  PrintDialogOptions options;
  options.pageRange = true;
  options.minPage = 1;
  options.maxPage = 65535;
  options.printToFile = true;
  const std::optional<PrintDialogResult> choice = m_dialogs.ChoosePrinter(options);
  if (!choice) return;
  QPrinter printer(QPrinter::HighResolution);
  if (!SetUpPrinter(printer, *choice, m_dialogs, m_codePage)) return;
  if (!PrintPages(printer, font, choice->fromPage, choice->toPage))
    m_dialogs.ShowMessage(kCouldNotStartPrintJob);
}

bool CTextPrinter::PrintPages(QPrinter& printer, const std::optional<LOGFONT>& font, int firstPage,
                              int lastPage) {
  // Entry n - 1 is the byte offset where page n begins; page 1 begins at 0.
  m_pageStarts = {0};
  QPainter painter;
  if (!painter.begin(&printer)) {
    m_pageStarts.clear();
    return false;
  }
  painter.setFont(PrinterFont(font, printer));
  // Measured against the printer, so that widths and heights are in its pixels, not the screen's.
  const QFontMetrics metrics(painter.font(), &printer);

  Layout layout;
  const int width = printer.width(), height = printer.height();
  const double mx = 0.025 * width, my = 0.025 * height;
  // The left margin is wider than the right: a width of 4800 gives mx = 120, so text runs from 180
  // to 4680.
  layout.left = static_cast<int>(1.5 * mx);
  layout.top = static_cast<int>(my);
  layout.right = static_cast<int>(width - mx);
  layout.bottom = static_cast<int>(height - my);
  // At least one pixel a line, so that a font of no height cannot stall the layout.
  layout.lineHeight = std::max(1, metrics.height() + metrics.leading());
  layout.ascent = metrics.ascent();
  layout.tabStop = std::max(1, 8 * metrics.averageCharWidth());
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    // Each byte value is measured once, alone; line breaks and tab positions then come from sums
    // of these widths.
    layout.widths[b] =
        metrics.horizontalAdvance(QString::fromStdU16String(m_codePage.ToUtf16(std::string_view(&c, 1))));
  }
  layout.end = m_text.size();

  // A first page above the last prints backwards: 5 to 3 gives 5, 4, 3. With 0 to 0 the loop
  // starts at page 1 and never meets the last page, so it runs until the text ends.
  const int step = lastPage >= firstPage ? 1 : -1;
  bool firstPrinted = true;
  for (int page = std::max(1, firstPage);; page += step) {
    // Lay out the pages before this one, unseen, to find where it begins.
    while (m_pageStarts.size() < static_cast<size_t>(page)) {
      const size_t from = m_pageStarts.back();
      const size_t next = LayOut(painter, layout, from, false);
      // Either the text ends on this page, so no further one begins, or not even one line fits,
      // and going on would loop forever.
      if (next >= layout.end || next == from) break;
      m_pageStarts.push_back(static_cast<uint32_t>(next));
    }
    if (m_pageStarts.size() < static_cast<size_t>(page)) break;
    // Starting the painter has already opened the first sheet; a new one is asked for only between
    // pages.
    if (!firstPrinted && !printer.newPage()) break;
    firstPrinted = false;
    const size_t from = m_pageStarts[static_cast<size_t>(page) - 1];
    const size_t next = LayOut(painter, layout, from, true);
    // Only the newest known page can add a start. Going forwards, this spares the unseen layout of
    // a page just drawn.
    if (static_cast<size_t>(page) == m_pageStarts.size() && next < layout.end && next != from) {
      m_pageStarts.push_back(static_cast<uint32_t>(next));
    }
    painter.drawText(QPointF(width / 2, layout.bottom + 0.25 * my + layout.ascent), QString::number(page));
    if (page == lastPage || page + step < 1) break;
  }
  painter.end();
  m_pageStarts.clear();
  return true;
}

// Fills one page from pos and returns where the next begins, or the end of the text. `draw` must
// not affect the breaks, or pages found unseen would begin elsewhere when printed.
size_t CTextPrinter::LayOut(QPainter& painter, const Layout& layout, size_t pos, bool draw) {
  const std::string& text = m_text;
  const int width = layout.right - layout.left;
  int y = layout.top;
  auto drawPart = [&](size_t from, size_t to) {
    // Each tab-separated piece at its own position, so tabs align exactly.
    int x = 0;
    size_t piece = from;
    for (size_t i = from; i <= to; ++i) {
      if (i == to || text[i] == '\t') {
        if (i > piece) {
          const QString s =
              QString::fromStdU16String(m_codePage.ToUtf16(std::string_view(text).substr(piece, i - piece)));
          painter.drawText(QPointF(layout.left + x, y + layout.ascent), s);
          for (size_t k = piece; k < i; ++k) x += layout.widths[static_cast<unsigned char>(text[k])];
        }
        // A tab moves to the next stop even from a stop: with stops every 80, both 80 and 85 go to
        // 160. The fitting loop below uses the same rule.
        if (i < to) x = (x / layout.tabStop + 1) * layout.tabStop;
        piece = i + 1;
      }
    }
  };
  while (pos < layout.end && y + layout.lineHeight <= layout.bottom) {
    size_t lineEnd = text.find('\r', pos);
    if (lineEnd == std::string::npos || lineEnd > layout.end) lineEnd = layout.end;
    if (lineEnd == pos) {
      y += layout.lineHeight;
    } else {
      bool lineDone = false;
      while (!lineDone) {
        // How many bytes of the rest of the line fit; always one, so a printable width
        // narrower than a character still moves on.
        int x = 0;
        size_t fit = pos;
        while (fit < lineEnd) {
          const char c = text[fit];
          const int nx = c == '\t' ? (x / layout.tabStop + 1) * layout.tabStop
                                   : x + layout.widths[static_cast<unsigned char>(c)];
          if (nx > width && fit > pos) break;
          x = nx;
          ++fit;
        }
        size_t partEnd = fit;
        if (fit < lineEnd) {
          // Go back to the last blank so that a word is not cut. With room for 9 equal characters,
          // "one two three" stops at the h, goes back to offset 7 and prints "one two". A blank at
          // `fit` itself keeps all that fitted; without a blank the word is cut at `fit`.
          size_t blank = fit;
          while (blank > pos && !IsBlank(text[blank])) --blank;
          if (blank > pos) partEnd = blank;
        }
        if (draw) drawPart(pos, partEnd);
        y += layout.lineHeight;
        // Blanks at the break are dropped, so the next part begins with a word.
        pos = partEnd;
        while (pos < lineEnd && IsBlank(text[pos])) ++pos;
        if (pos >= lineEnd) {
          lineDone = true;
        } else if (y + layout.lineHeight > layout.bottom) {
          // The page is full in mid-line; the next page goes on from this word.
          return pos;
        }
      }
    }
    // A run of returns and one line feed after it make one line end. In "a\r\n\r\nb" the second
    // return therefore stands at pos as an empty line.
    pos = lineEnd;
    while (pos < layout.end && text[pos] == '\r') ++pos;
    if (pos < layout.end && text[pos] == '\n') ++pos;
  }
  return pos;
}

}  // namespace kov
