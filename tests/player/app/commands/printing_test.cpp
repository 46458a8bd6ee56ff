/*
 * Prints to PDF files in a scratch folder and reads them back with QPdfDocument to check what
 * reached the paper. Text goes through CTextPrinter and page pictures through CommandPrinting;
 * both ask the recording dialog service, so the answers must be queued before printing starts.
 * Wording and page breaks are compared as extracted text. Tab stops, sizes and positions are
 * measured on rendered pixels, mostly as shares of the rendered width, which keeps the expected
 * numbers free of the paper size.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <filesystem>

#include "platform/qt/services/text_printer.h"
#include "player/app/commands/page_printing.h"
#include "tests/support/recording_dialog_service.h"
#include "tests/support/scratch_folder.h"

namespace kov {
namespace {

class PrintingTest : public ::testing::Test {
 public:
  // Answers the next print dialog with print to file, the save dialog with `name`.
  std::string PrintToFile(const std::string& name, int from = 1, int to = 65535) {
    PrintDialogResult choice;
    choice.fromPage = from;
    choice.toPage = to;
    choice.printToFile = true;
    dialogs.QueuePrinter(choice);
    const std::string path = folder.Path() + "/" + name;
    dialogs.QueueFileName(path);
    // Only the place where the file will appear; nothing is there until something is printed.
    return path;
  }
  // The counter gives each print its own file, so a test can keep several results open and compare
  // them.
  std::string PrintText(const std::string& text, int from = 1, int to = 65535) {
    const std::string path = PrintToFile("text" + std::to_string(++m_count) + ".pdf", from, to);
    CTextPrinter printer(dialogs);
    printer.SetText(text);
    printer.Print(std::nullopt);
    return path;
  }

  RecordingDialogService dialogs;
  ScratchFolder folder;

 private:
  int m_count = 0;
};

struct Pdf {
  // A failed load is reported but does not end the test, as ASSERT cannot be used in a
  // constructor.
  explicit Pdf(const std::string& path) {
    EXPECT_EQ(doc.load(QString::fromStdString(path)), QPdfDocument::Error::None);
  }
  int Pages() const { return doc.pageCount(); }
  // The page's text, lines without their ends.
  QStringList Lines(int page) {
    QString all = doc.getAllText(page).text();
    all.replace(QStringLiteral("\r"), QString());
    QStringList lines = all.split(u'\n');
    for (QString& l : lines) l = l.trimmed();
    // Blank lines are dropped, so an index into the result counts only lines that hold text.
    lines.removeAll(QString());
    return lines;
  }
  QImage Render(int page, int width) {
    // The height follows from the page's proportions, so a pixel measures the same both ways: a
    // page of 595 by 842 points at width 1000 becomes 1000 by 1415.
    const QSizeF points = doc.pagePointSize(page);
    const QImage rendered =
        doc.render(page, QSize(width, static_cast<int>(width * points.height() / points.width())));
    // The renderer leaves the paper transparent; put it on white.
    QImage paper(rendered.size(), QImage::Format_RGB32);
    paper.fill(Qt::white);
    // The painter is a temporary, so it has finished with the image before the image is returned.
    QPainter(&paper).drawImage(0, 0, rendered);
    return paper;
  }
  QPdfDocument doc;
};

// The page number is a line of its own, which the other text tests have to count as the last one.
TEST_F(PrintingTest, AnEmptyTextPrintsOnePageWithItsNumber) {
  Pdf pdf(PrintText(""));
  ASSERT_EQ(pdf.Pages(), 1);
  EXPECT_EQ(pdf.Lines(0), QStringList{"1"});
}

TEST_F(PrintingTest, LongWordsBreakBetweenCharactersAndSpacesWrap) {
  const std::string word(300, 'W');
  // Two words that each fill most of a line (about 90 characters of 10 pt fit) wrap at
  // the space between them.
  const std::string a(60, 'a'), b(60, 'b');
  Pdf pdf(PrintText(word + "\r\n" + a + " " + b));
  ASSERT_EQ(pdf.Pages(), 1);
  const QStringList lines = pdf.Lines(0);
  ASSERT_GE(lines.size(), 4);
  QString joined;
  // The last three lines are the two short words and the page number, so everything before them is
  // a piece of the long word. Joined, the pieces must give back all 300 letters, with nothing
  // added at the breaks.
  for (int i = 0; i + 3 < lines.size(); ++i) joined += lines[i];
  EXPECT_EQ(joined, QString::fromStdString(word));
  // At least six lines means at least three pieces of the long word; with about 90 characters to a
  // line, 300 letters take four.
  EXPECT_GT(lines.size(), 5);
  EXPECT_EQ(lines[lines.size() - 3], QString::fromStdString(a));
  EXPECT_EQ(lines[lines.size() - 2], QString::fromStdString(b));
  EXPECT_EQ(lines.back(), "1");
}

// The left edge of the last glyph on the text line whose band holds row `y`.
int LastGlyphLeft(const QImage& image, int top, int bottom) {
  auto inked = [&](int x) {
    for (int y = top; y < bottom; ++y)
      if (qGray(image.pixel(x, y)) < 128) return true;
    return false;
  };
  // Walks in from the right edge to the first inked column, then on to the left as long as the
  // next column has ink. This finds one glyph's edge only if a blank column parts it from the
  // glyph before it, as the tab does here.
  int x = image.width() - 1;
  while (x > 0 && !inked(x)) --x;
  while (x > 0 && inked(x - 1)) --x;
  return x;
}

// The lines start with 0, 10 and 17 characters, so their tabs lead to columns 8, 16 and 24, and
// the three X's stand at one, two and three times the same distance.
TEST_F(PrintingTest, TabsAlignAtMultiplesOfEightCharacters) {
  // Letters without ascenders or descenders, so the lines are apart.
  Pdf pdf(PrintText("\tX\r\nxxxxxxxxxx\tX\r\nxxxxxxxxxxxxxxxxx\tX"));
  QImage page = pdf.Render(0, 2000);
  ASSERT_FALSE(page.isNull());
  // Find the three text bands from the top.
  std::vector<std::pair<int, int>> bands;
  bool in = false;
  for (int y = 0; y < page.height() / 2; ++y) {
    bool ink = false;
    for (int x = 0; x < page.width() && !ink; ++x) ink = qGray(page.pixel(x, y)) < 128;
    if (ink && !in) bands.push_back({y, y});
    // The end is one past the last inked row, as the loop in LastGlyphLeft expects.
    if (ink) bands.back().second = y + 1;
    in = ink;
  }
  ASSERT_GE(bands.size(), 3u);
  // The text starts 3.75 % of the page width from the edge, 75 of 2000 pixels. Without taking this
  // off, the distances would not be multiples of each other.
  const double left = 1.5 * 0.025 * page.width();
  const double t1 = LastGlyphLeft(page, bands[0].first, bands[0].second) - left;
  const double t2 = LastGlyphLeft(page, bands[1].first, bands[1].second) - left;
  const double t3 = LastGlyphLeft(page, bands[2].first, bands[2].second) - left;
  EXPECT_NEAR(t2, 2 * t1, 3);
  EXPECT_NEAR(t3, 3 * t1, 3);
  // Eight characters of 10 pt Liberation Mono (0.6 em each) on a page 2000 pixels wide.
  const double pointsWide = pdf.doc.pagePointSize(0).width();
  // Eight characters take 48 points; on a page 595 points wide that is about 161 pixels.
  EXPECT_NEAR(t1, 8 * 6.0 * 2000 / pointsWide, 4);
}

TEST_F(PrintingTest, APageRangeBreaksAsTheWholeText) {
  std::string text;
  for (int i = 1; i <= 300; ++i) text += "line " + std::to_string(i) + " with some words\r\n";
  Pdf whole(PrintText(text));
  ASSERT_GE(whole.Pages(), 4);
  // Pages 3 and 4 of the text are pages 0 and 1 of this file, and 2 and 3 of the whole one.
  Pdf part(PrintText(text, 3, 4));
  ASSERT_EQ(part.Pages(), 2);
  EXPECT_EQ(part.doc.getAllText(0).text(), whole.doc.getAllText(2).text());
  EXPECT_EQ(part.doc.getAllText(1).text(), whole.doc.getAllText(3).text());
  // The printed number is the page's place in the whole text, 4, not its place in this job, 2.
  EXPECT_TRUE(part.doc.getAllText(1).text().trimmed().endsWith(" 4"));
  EXPECT_EQ(part.Render(0, 400), whole.Render(2, 400));
  // A range given downwards prints downwards.
  Pdf down(PrintText(text, 4, 3));
  ASSERT_EQ(down.Pages(), 2);
  EXPECT_EQ(down.doc.getAllText(0).text(), whole.doc.getAllText(3).text());
  EXPECT_EQ(down.doc.getAllText(1).text(), whole.doc.getAllText(2).text());
  // Pages past the end of the text are not printed.
  Pdf beyond(PrintText("short", 1, 9));
  EXPECT_EQ(beyond.Pages(), 1);
}

// Cancels at each of the two dialogs in turn. Neither may leave a file behind or show a message,
// and the print dialog must have been opened both times.
TEST_F(PrintingTest, ACancelledDialogWritesNothing) {
  CTextPrinter printer(dialogs);
  printer.SetText("x");
  printer.Print(std::nullopt);  // no answer queued: the print dialog is cancelled
  PrintDialogResult choice;
  choice.printToFile = true;
  dialogs.QueuePrinter(choice);
  printer.Print(std::nullopt);  // the save dialog is cancelled
  EXPECT_EQ(dialogs.printRequests.size(), 2u);
  EXPECT_TRUE(dialogs.printRequests[0].pageRange);
  EXPECT_TRUE(dialogs.printRequests[0].printToFile);
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
  EXPECT_TRUE(dialogs.boxes.empty());
}

// A page picture: white with a red block at `red` and a blue one at `blue`.
RgbImageHandle PagePicture(int width, int height, Rect red, Rect blue) {
  RgbImageHandle image = RgbImage::Create(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = image->Row(y) + x * 3;
      const bool inRed = x >= red.left && x < red.right && y >= red.top && y < red.bottom;
      const bool inBlue = x >= blue.left && x < blue.right && y >= blue.top && y < blue.bottom;
      // The bytes are red, green, blue. Each block clears the two channels that are not its own,
      // so a red pixel is 255, 0, 0; where the blocks overlap the pixel is black.
      p[0] = inBlue ? 0 : 255;
      p[1] = inRed || inBlue ? 0 : 255;
      p[2] = inRed ? 0 : 255;
    }
  }
  return image;
}

// The bounding box of the pixels close to `color`.
QRect Box(const QImage& image, QColor color) {
  QRect box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // The tolerance lets in slightly blended pixels at the edges. White stays out, as it differs
      // from pure red or blue by 255 in two channels. If nothing matches, the box stays empty.
      if (std::abs(c.red() - color.red()) < 60 && std::abs(c.green() - color.green()) < 60 &&
          std::abs(c.blue() - color.blue()) < 60)
        box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

// On a page rendered 1000 wide, 50 % gives 500 pixels, with the other 500 split into 250 on each
// side. The 200 by 100 picture keeps its shape, so the height is 250.
TEST_F(PrintingTest, PrintPageAtHalfThePaperWidthCentredAtTheTop) {
  const std::string path = PrintToFile("page.pdf");
  CommandPrinting printing(dialogs, [] { return PagePicture(200, 100, {0, 0, 200, 100}, {}); });
  printing.PrintPageImage(50, Rect{});
  Pdf pdf(path);
  ASSERT_EQ(pdf.Pages(), 1);
  const QImage page = pdf.Render(0, 1000);
  const QRect red = Box(page, Qt::red);
  EXPECT_NEAR(red.width(), 500, 3);
  EXPECT_NEAR(red.left(), 250, 3);
  EXPECT_NEAR(red.top(), 0, 2);
  EXPECT_NEAR(red.height(), 250, 3);
}

// The part is 20 by 100. At 10 % it is 100 pixels wide, so five times as high, 500, and it starts
// at (1000 - 100) / 2 = 450.
TEST_F(PrintingTest, PrintRectKeepsATallNarrowObjectsProportions) {
  const std::string path = PrintToFile("rect.pdf");
  CommandPrinting printing(dialogs, [] { return PagePicture(200, 100, {}, {10, 0, 30, 100}); });
  printing.PrintPageImage(10, Rect{10, 0, 30, 100});
  Pdf pdf(path);
  const QImage page = pdf.Render(0, 1000);
  const QRect blue = Box(page, Qt::blue);
  EXPECT_NEAR(blue.width(), 100, 3);
  EXPECT_NEAR(blue.height(), 500, 4);
  EXPECT_NEAR(blue.left(), 450, 3);
}

TEST_F(PrintingTest, RectanglesOutsideThePageAndNoPercentPrintEmptyPages) {
  for (const auto& [percent, rect] :
       {std::pair{50, Rect{300, 300, 400, 400}}, std::pair{0, Rect{}}, std::pair{-5, Rect{}}}) {
    const std::string path = PrintToFile("empty" + std::to_string(percent) + ".pdf");
    CommandPrinting printing(dialogs, [] { return PagePicture(200, 100, {0, 0, 200, 100}, {}); });
    printing.PrintPageImage(percent, rect);
    Pdf pdf(path);
    // A page still comes out; it just carries no picture.
    ASSERT_EQ(pdf.Pages(), 1) << percent;
    EXPECT_TRUE(Box(pdf.Render(0, 200), Qt::red).isEmpty()) << percent;
  }
  // A part that lies half outside is cut to the picture.
  const std::string path = PrintToFile("cut.pdf");
  CommandPrinting printing(dialogs, [] { return PagePicture(200, 100, {0, 0, 200, 100}, {}); });
  // Only {100, 50, 200, 100} lies on the picture, 100 by 50, so the full width of 1000 goes with a
  // height of 500. Uncut, the part would be 300 by 350 and red would fill only a third of the
  // width.
  printing.PrintPageImage(100, Rect{100, 50, 400, 400});
  const QRect red = Box(Pdf(path).Render(0, 1000), Qt::red);
  EXPECT_NEAR(red.width(), 1000, 3);
  EXPECT_NEAR(red.height(), 500, 4);
  EXPECT_TRUE(dialogs.boxes.empty());
}

}  // namespace
}  // namespace kov
