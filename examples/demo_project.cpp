/*
 * Builds the demo project in memory, with no input file. Small helpers turn a name, a position and
 * colours into object records, the page functions gather these into page records, and
 * DemoProjectBytes sets the pages, the master page and the master layer into one window settings
 * record. ProjectStreamBytes then turns that record into the bytes of the stream. Coordinates are
 * pixels of a 640 by 480 window; the pages keep their objects between the header band, which ends
 * at 64, and the footer line at 420.
 */
#include "examples/demo_project.h"

#include <cmath>
#include <string>

#include "player/pages/object_kind.h"
#include "writers/document_record_writer.h"
#include "writers/jpeg_file_writer.h"

namespace kov {

namespace {

// COLORREF values: 0x00BBGGRR.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
// The red byte is the lowest, the reverse of the usual RRGGBB: 0x703010 is red 0x10, green 0x30,
// blue 0x70, a dark blue.
constexpr uint32_t kNavy = 0x703010;
constexpr uint32_t kSky = 0xF0D8B0;
constexpr uint32_t kOrange = 0x2080F0;
constexpr uint32_t kGreen = 0x50A040;
constexpr uint32_t kGrey = 0xC0C0C0;
constexpr uint32_t kPaper = 0xF4F8FA;

ObjectRecordSpec Shape(ObjectKind kind, std::string name, int32_t left, int32_t top, int32_t right,
                       int32_t bottom) {
  ObjectRecordSpec o;
  o.kind = static_cast<int32_t>(kind);
  o.name = std::move(name);
  o.left = left;
  o.top = top;
  o.right = right;
  o.bottom = bottom;
  return o;
}

// A text in Arial: `height` is the character height in pixels; parameter 1 aligns
// (0 left, 1 centred).
ObjectRecordSpec Text(std::string name, std::string text, int32_t left, int32_t top, int32_t right,
                      int32_t height, uint32_t color, int32_t align = 0, int32_t weight = 400) {
  // The box is 8 pixels higher than the characters, to leave room below them: the Welcome headline
  // at top 90 with height 34 ends at 132.
  ObjectRecordSpec o = Shape(ObjectKind::TEXT, std::move(name), left, top, right, top + height + 8);
  o.text = std::move(text);
  o.colors = {color, color, color};
  o.params[0] = align;
  // A negative height follows the Windows LOGFONT convention, in which it means the height of the
  // characters and not of the whole cell. The last number is the weight, 400 for normal and 700
  // for bold.
  o.fontNumbers = {-height, 0, 0, 0, weight};
  o.faceName = "Arial";
  return o;
}

// The size is fixed at 110 by 30, so callers choose only the corner and must space buttons by at
// least 110 pixels.
ObjectRecordSpec Button(std::string name, std::string caption, int32_t left, int32_t top,
                        ObjectAction action) {
  ObjectRecordSpec o = Shape(ObjectKind::TEXTBUTTON, std::move(name), left, top, left + 110, top + 30);
  o.text = std::move(caption);
  o.action = static_cast<int32_t>(action);
  o.colors = {kGrey, kBlack, kSky};
  o.params[0] = 1;  // the object's own font
  o.fontNumbers = {-14, 0, 0, 0, 700};
  o.reactsToMouse = 1;
  return o;
}

// The fill goes into the first and third colour slots and the border into the second. The style is
// passed on unchecked as parameter 1; the Shapes page shows 0, 1 and 2 under the names Flat,
// Raised and Sunken.
ObjectRecordSpec Rectangle(std::string name, int32_t left, int32_t top, int32_t right, int32_t bottom,
                           uint32_t fill, uint32_t border, int32_t style) {
  ObjectRecordSpec o = Shape(ObjectKind::RECTANGLE, std::move(name), left, top, right, bottom);
  o.colors = {fill, border, fill};
  o.params[0] = style;
  return o;
}

// A picture of soft colour bands with a sun, as a JPEG file.
std::vector<uint8_t> DemoJpeg(int width, int height) {
  JpegFileSpec spec;
  spec.width = width;
  spec.height = height;
  spec.quality = 90;
  // Three bytes a pixel, row after row with no padding; 320 by 200 gives 192000 bytes. The factors
  // are widened first so that the product is not computed in int.
  spec.samples.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Runs from 0 in the top row to just under 1 in the bottom one, so red climbs from 90
      // towards 210 while blue falls from 230 towards 190.
      const double sky = static_cast<double>(y) / height;
      double r = 90 + 120 * sky;
      double g = 150 + 60 * sky;
      double b = 230 - 40 * sky;
      // The hill's edge is a sine wave 18 pixels either side of 70% of the height: for 200 rows it
      // stays between 122 and 158.
      const double hill = height * 0.7 + 18 * std::sin(x / 23.0);
      if (y > hill) {
        r = 60;
        g = 140 + 30 * std::sin(x / 11.0);
        b = 60;
      }
      const double dx = x - width * 0.75;
      const double dy = y - height * 0.28;
      // Squared distances avoid a square root. In a 320 by 200 picture the sun is a disc of radius
      // 26 around (240, 56). It is tested after the hill, so it would win where the two overlap.
      if (dx * dx + dy * dy < 26.0 * 26.0) {
        r = 255;
        g = 210;
        b = 60;
      }
      uint8_t* p =
          &spec.samples[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
      // The casts drop the fraction and need values from 0 to 255, since converting a double
      // outside the range of uint8_t is undefined. The formulas above keep to it; green on the
      // hill, for one, stays within 110 to 170.
      p[0] = static_cast<uint8_t>(r);
      p[1] = static_cast<uint8_t>(g);
      p[2] = static_cast<uint8_t>(b);
    }
  }
  return WriteJpegFile(spec);
}

PageRecordSpec WelcomePage() {
  PageRecordSpec page = NamedPage("Welcome");
  page.color = kPaper;
  page.objects.push_back(Text("Headline", "Welcome to kovplayer", 40, 90, 600, 34, kNavy, 0, 700));
  page.objects.push_back(Text("Intro1", "A KOV presentation plays here: pages of objects over a master page,",
                              40, 150, 600, 16, kBlack));
  page.objects.push_back(Text("Intro2", "under a master layer, with texts, buttons, shapes and pictures.", 40,
                              176, 600, 16, kBlack));
  page.objects.push_back(Rectangle("Card", 40, 230, 600, 360, kWhite, kNavy, 0));
  page.objects.push_back(Text("CardText",
                              "This project is written by the build and appended to the player itself,", 60,
                              250, 580, 15, kBlack));
  page.objects.push_back(Text("CardText2",
                              "so that kovplayer alone plays it; kovplayer FILE plays another project.", 60,
                              276, 580, 15, kBlack));
  ObjectRecordSpec dot = Shape(ObjectKind::CIRCLE, "Dot", 60, 312, 90, 342);
  dot.colors = {kOrange, kOrange, kOrange};
  page.objects.push_back(dot);
  page.objects.push_back(
      Text("DotText", "Use the buttons below to move between the pages.", 100, 318, 580, 15, kBlack));
  return page;
}

PageRecordSpec ShapesPage() {
  PageRecordSpec page = NamedPage("Shapes");
  page.color = kWhite;
  page.objects.push_back(Text("Headline", "Shapes", 40, 90, 600, 30, kNavy, 0, 700));
  page.objects.push_back(Rectangle("Flat", 40, 150, 180, 250, kSky, kNavy, 0));
  page.objects.push_back(Rectangle("Raised", 200, 150, 340, 250, kGrey, kBlack, 1));
  page.objects.push_back(Rectangle("Sunken", 360, 150, 500, 250, kGrey, kBlack, 2));
  ObjectRecordSpec circle = Shape(ObjectKind::CIRCLE, "Circle", 40, 270, 160, 390);
  circle.colors = {kOrange, kNavy, kOrange};
  page.objects.push_back(circle);
  ObjectRecordSpec ring = Shape(ObjectKind::CIRCLE, "Ring", 190, 270, 310, 390);
  ring.colors = {kGrey, kBlack, kGrey};
  ring.params[0] = 1;
  page.objects.push_back(ring);
  ObjectRecordSpec line = Shape(ObjectKind::LINE, "Line", 340, 270, 600, 390);
  line.colors = {kGreen, kGreen, kGreen};
  page.objects.push_back(line);
  // The box is 120 by 120, and the points below are relative to its corner, with (60, 60) as the
  // centre.
  ObjectRecordSpec star = Shape(ObjectKind::POLYGON, "Star", 500, 140, 620, 260);
  star.colors = {kGreen, kBlack, kGreen};
  // Ten points, 36 degrees apart, alternate between radius 55 for the tips and 22 for the notches.
  // The start at minus 90 degrees puts the first tip at the top, as y grows downwards: (60, 5),
  // then (72, 42) after the fractions are dropped.
  for (int i = 0; i < 10; ++i) {
    const double angle = -M_PI / 2 + i * M_PI / 5;
    const double radius = i % 2 ? 22 : 55;
    star.polygon.emplace_back(static_cast<int32_t>(60 + radius * std::cos(angle)),
                              static_cast<int32_t>(60 + radius * std::sin(angle)));
  }
  page.objects.push_back(star);
  return page;
}

PageRecordSpec PicturePage() {
  PageRecordSpec page = NamedPage("Picture");
  page.color = kPaper;
  page.objects.push_back(Text("Headline", "A picture", 40, 90, 600, 30, kNavy, 0, 700));
  constexpr int kW = 320;
  constexpr int kH = 200;
  // The same two constants size the box, the picture record and the samples, so the picture fills
  // its box without scaling. Change them together with the caption, which starts 12 pixels below
  // the bottom edge at 340.
  ObjectRecordSpec picture = Shape(ObjectKind::IMAGE, "Landscape", 160, 140, 160 + kW, 140 + kH);
  PictureSpec jpeg;
  jpeg.encoding = PictureEncoding::kJpeg;
  jpeg.width = kW;
  jpeg.height = kH;
  jpeg.data = DemoJpeg(kW, kH);
  picture.pictures[0] = jpeg;
  page.objects.push_back(picture);
  page.objects.push_back(Text("Caption", "A JPEG picture stored in the project.", 160, 352, 480, 15, kBlack));
  return page;
}

}  // namespace

std::vector<uint8_t> DemoProjectBytes() {
  WindowSettingsSpec settings;
  settings.title = std::string(kDemoTitle);
  settings.caption = 1;
  settings.clientWidth = kDemoWidth;
  settings.clientHeight = kDemoHeight;
  settings.profileSection = "kovplayer demo";

  // This must stay a reference: with a copy, the pages added below would never reach the settings
  // that are written.
  DocumentRecordSpec& doc = settings.document;
  doc.pages = {WelcomePage(), ShapesPage(), PicturePage()};

  doc.masterPage.color = kPaper;
  doc.masterPage.objects.push_back(Rectangle("Band", 0, 0, kDemoWidth, 64, kNavy, kNavy, 3));
  doc.masterPage.objects.push_back(Text("BandTitle", "kovplayer", 24, 14, 400, 28, kWhite, 0, 700));
  ObjectRecordSpec rule = Shape(ObjectKind::LINE, "Rule", 20, 420, kDemoWidth - 20, 421);
  rule.colors = {kNavy, kNavy, kNavy};
  doc.masterPage.objects.push_back(rule);

  // The buttons stand at 434 to 464, below the footer line. Previous ends at 130 and Next starts
  // at 140; Quit runs from 510 to 620, which leaves the same 20 pixel margin as on the left.
  doc.masterLayer.objects.push_back(Button("Previous", "< Previous", 20, 434, ObjectAction::kPreviousPage));
  doc.masterLayer.objects.push_back(Button("Next", "Next >", 140, 434, ObjectAction::kNextPage));
  doc.masterLayer.objects.push_back(Button("Quit", "Quit", kDemoWidth - 130, 434, ObjectAction::kExit));
  return ProjectStreamBytes(kDemoVersion, settings);
}

}  // namespace kov
