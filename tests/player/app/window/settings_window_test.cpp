// The object settings, run-time object and picture commands in the real player on an X
// server: an enter script creates a rectangle and recolours it, sets a text's font size,
// replaces a picture with a BMP file beside the program and fades it to half. The screen
// is compared with the page painted off screen from a second project that holds those
// objects from the start.
#include <gtest/gtest.h>

#include "tests/player/app/startup/window_fixture.h"
#include "tests/player/app/window/child_player.h"
#include "tests/player/pages/draw/page_render.h"
#include "writers/bmp_file_writer.h"
#include "writers/kov_writer.h"
#include "writers/script_writer.h"

// The xcb platform's D-Bus connection keeps a buffer until the process ends.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}

namespace kov {
namespace {

constexpr int32_t kTextKind = 1;
constexpr int32_t kImageKind = 3;
constexpr int32_t kReplaceImage = 73;
constexpr int32_t kImageOpacity = 243;
constexpr int32_t kSetObjectParam = 244;
constexpr int32_t kCreateRectangle = 253;
constexpr uint32_t kGreyRecord = 0xC0C0C0;
constexpr QRgb kGrey = 0xC0C0C0;
constexpr const char* kTitle = "Settings";
const Rect kBox{30, 110, 130, 170};
const Rect kLabel{10, 10, 200, 70};
const Rect kPhoto{220, 20, 300, 80};
constexpr int kPhotoWidth = 80;
constexpr int kPhotoHeight = 60;

ScriptCommandSpec Command(int32_t id, std::string target, std::string argument) {
  ScriptCommandSpec c;
  c.id = id;
  c.target = std::move(target);
  c.argument = std::move(argument);
  return c;
}

// Top rows blue, bottom rows green, top row first, as R, G, B.
std::vector<uint8_t> PhotoPixels() {
  std::vector<uint8_t> rgb;
  for (int y = 0; y < kPhotoHeight; ++y)
    for (int x = 0; x < kPhotoWidth; ++x) {
      const bool top = y < kPhotoHeight / 2;
      rgb.insert(rgb.end(), {0, static_cast<uint8_t>(top ? 0 : 200), static_cast<uint8_t>(top ? 255 : 0)});
    }
  return rgb;
}

ObjectRecordSpec Label(int32_t fontHeight) {
  ObjectRecordSpec o = NamedObject(kTextKind, "Label", kLabel.left, kLabel.top);
  o.right = kLabel.right;
  o.bottom = kLabel.bottom;
  o.text = "Large";
  o.colors = {0x000000, 0x000000, 0x000000};
  o.fontNumbers = {fontHeight, 0, 0, 0, 400};
  return o;
}

ObjectRecordSpec Photo(PictureSpec picture) {
  ObjectRecordSpec o = NamedObject(kImageKind, "Photo", kPhoto.left, kPhoto.top);
  o.right = kPhoto.right;
  o.bottom = kPhoto.bottom;
  o.pictures[0] = std::move(picture);
  return o;
}

WindowSettingsSpec Page(std::vector<ObjectRecordSpec> objects, std::vector<ScriptCommandSpec> enter = {}) {
  WindowSettingsSpec project = TwoPageProject(kTitle);
  project.document.pages[0].color = kGreyRecord;
  project.document.pages[0].objects = std::move(objects);
  ScriptSpec script;
  script.commands = std::move(enter);
  project.document.pages[0].enterScript = ScriptBytes(script);
  return project;
}

using SettingsOnScreen = test::ChildPlayerTest;

TEST_F(SettingsOnScreen, AnEnterScriptsObjectsShowAsTheSameObjectsFromTheStart) {
  BmpFileSpec bmp;
  bmp.width = kPhotoWidth;
  bmp.height = kPhotoHeight;
  bmp.pixels = PackBmpRows24(PhotoPixels(), kPhotoWidth, kPhotoHeight, false);
  ASSERT_TRUE(test::WriteFileBytes(Path("photo.bmp"), WriteBmpFile(bmp)));
  const WindowSettingsSpec scripted = Page(
      {Label(-16), Photo(PictureSpec::Solid(PictureEncoding::kOld, kPhotoWidth, kPhotoHeight, 255, 0, 0))},
      {Command(kCreateRectangle, "Box",
               "made$," + std::to_string(kBox.left) + "," + std::to_string(kBox.top) + "," +
                   std::to_string(kBox.right - kBox.left) + "," + std::to_string(kBox.bottom - kBox.top) +
                   ",255,0,0"),
       Command(kSetObjectParam, "Box", "BGCOLOR=0,128,255"), Command(kSetObjectParam, "Label", "FONTSIZE=24"),
       Command(kReplaceImage, "Photo", "<SrcDir>\\photo.bmp"), Command(kImageOpacity, "Photo", "50")});
  Start(MakeStandalone("kovplayer", ProjectStreamBytes(30, scripted)));
  test::XClient x;
  const xcb_window_t window = WaitForWindow(x, kTitle);
  ASSERT_NE(window, 0u) << m_player.readAll().toStdString();
  QImage grab;
  // The script has run once the box shows in its new colour.
  EXPECT_TRUE(WaitForGrab(window, [&](const QImage& g) {
    grab = g;
    return g.width() > kBox.right && (g.pixel(5, 5) & 0xFFFFFF) == kGrey &&
           (g.pixel(80, 140) & 0xFFFFFF) == 0x0080FFu;
  })) << "the recoloured rectangle never showed";
  ExpectNormalEnd();

  // The same page with the objects as the script left them: the box in its colour, the
  // label 24 points high (32 pixels at 96 dots per inch), the picture of the file at half
  // opacity.
  PictureSpec photo;
  photo.encoding = PictureEncoding::kOld;
  photo.width = kPhotoWidth;
  photo.height = kPhotoHeight;
  photo.data = PhotoPixels();
  ObjectRecordSpec faded = Photo(photo);
  faded.opacity = 0.5;
  faded.wordA = 1;  // drawn blended
  // A made rectangle has a line border in black.
  ObjectRecordSpec box = test::RectangleRecord("Box", kBox, 0xFF8000);
  box.params[0] = 0;
  box.colors[1] = 0x000000;
  WindowSettingsSpec expected = Page({Label(-32), faded, box});
  std::unique_ptr<CPageManager> document = test::ReadTestDocument(expected.document);
  ASSERT_NE(document, nullptr);
  const QImage rendered = test::RenderPage(*document, 320, 200).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(grab.size(), rendered.size());
  int differing = 0;
  for (int y = 0; y < grab.height(); ++y)
    for (int xx = 0; xx < grab.width(); ++xx)
      differing += (grab.pixel(xx, y) | 0xFF000000) != (rendered.pixel(xx, y) | 0xFF000000);
  EXPECT_EQ(differing, 0) << "the screen differs from the page painted here";
}

}  // namespace
}  // namespace kov
