/*
 * Prints text through CTextPrinter and the page picture through Qt. For a picture the printer is
 * chosen and set up first, and the render callback runs after that, so a cancelled dialog or a
 * failed setup costs no rendering. PrintPageImageTo then cuts the picture, scales it by the paper
 * width and paints it in one job.
 */
#include "player/app/commands/page_printing.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <algorithm>

#include "imaging/image_library.h"
#include "platform/base/dialog_service.h"
#include "platform/base/winpath.h"
#include "platform/qt/services/text_printer.h"

namespace kov {

bool PrintPageImageTo(QPrinter& printer, const RgbImage* page, int percent, const Rect& rect,
                      IDialogService& dialogs) {
  QPainter painter;
  if (!painter.begin(&printer)) {
    dialogs.ShowMessage(kCouldNotStartPrintJob);
    return false;
  }
  const int64_t pageWidth = printer.width(), pageHeight = printer.height();
  if (pageWidth <= 0 || pageHeight <= 0) {
    dialogs.ShowMessage(kPrinterDriverProblem);
    painter.end();
    return false;
  }
  // The job is open from here on, so each early exit below ends the painter and returns what end()
  // reports.
  if (!page || percent <= 0) return painter.end();
  const double s = percent * 0.01;
  const int64_t outWidth = static_cast<int64_t>(static_cast<double>(pageWidth) * s);
  // Half of the width left over goes on the left: 50 percent of 4000 gives a picture 2000 wide at
  // x 1000. Above 100 percent x is negative, so both sides run off the paper equally.
  const int64_t x = percent == 100 ? 0 : static_cast<int64_t>((1 - s) * static_cast<double>(pageWidth) * 0.5);

  // Owns the cut pixels until the drawing is done; `picture` only points at them or at `page`.
  RgbImageHandle cropped;
  const RgbImage* picture = page;
  if (!IsRectEmpty(rect)) {
    const Rect whole{0, 0, page->Width(), page->Height()};
    Rect cut;
    if (!IntersectRect(cut, rect, whole)) return painter.end();
    cropped =
        ImageCrop(page->Pixels(), page->Width(), page->Height(), cut.left, cut.top, cut.right, cut.bottom);
    if (!cropped) return painter.end();
    picture = cropped.get();
  }
  const int64_t w = picture->Width(), h = picture->Height();
  if (w <= 0 || h <= 0 || outWidth <= 0) return painter.end();
  // Height follows width alone: 800 by 600 drawn 2000 wide becomes 1500 high.
  const int64_t outHeight = outWidth * h / w;
  // QImage uses these pixels in place, so the picture must outlive the drawing.
  const QImage image(picture->Pixels(), static_cast<int>(w), static_cast<int>(h),
                     static_cast<qsizetype>(picture->RowBytes()), QImage::Format_RGB888);
  painter.drawImage(
      QRectF(static_cast<double>(x), 0, static_cast<double>(outWidth), static_cast<double>(outHeight)),
      image);
  return painter.end();
}

CommandPrinting::CommandPrinting(IDialogService& dialogs, std::function<RgbImageHandle()> renderPage,
                                 CodePage codePage)
    : m_dialogs(dialogs), m_renderPage(std::move(renderPage)), m_codePage(std::move(codePage)) {}

void CommandPrinting::PrintText(std::string_view text, const std::optional<LOGFONT>& font) {
  CTextPrinter printer(m_dialogs, m_codePage);
  printer.SetText(std::string(text));
  printer.Print(font);
}

void CommandPrinting::PrintPageImage(int percent, const Rect& rect) {
  PrintDialogOptions options;
  const std::optional<PrintDialogResult> choice = m_dialogs.ChoosePrinter(options);
  if (!choice) return;
  QPrinter printer(QPrinter::HighResolution);
  if (!SetUpPrinter(printer, *choice, m_dialogs, m_codePage)) return;
  // The page picture lives for this print only.
  const RgbImageHandle page = m_renderPage ? m_renderPage() : nullptr;
  PrintPageImageTo(printer, page.get(), percent, rect, m_dialogs);
}

}  // namespace kov
