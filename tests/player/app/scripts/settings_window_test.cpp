// The settings commands on a real main window: registered by the window itself, acting on
// the open project's current page.
#include <gtest/gtest.h>

#include <fstream>

#include "player/pages/object_fields.h"
#include "tests/player/app/scripts/script_window_fixture.h"
#include "writers/bmp_file_writer.h"

namespace kov {
namespace {

// The fixture installs only commands 30, 86 and 249, so the commands in this script are answered
// by handlers the window registered itself.
TEST_F(ScriptWindowTest, SettingsCommandsActOnTheCurrentPage) {
  WindowSettingsSpec project = ThreePages();
  project.document.pages[0].objects = {Object(1, "Label"), Object(4, "Spot")};
  CPlayerDlg& dlg = Open(project);
  BmpFileSpec bmp;
  bmp.width = 4;
  bmp.height = 4;
  bmp.pixels = PackBmpRows24(std::vector<uint8_t>(4 * 4 * 3, 90), 4, 4, false);
  const std::vector<uint8_t> bytes = WriteBmpFile(bmp);
  // The stream is a temporary: it is flushed and closed at the end of this statement, before the
  // script opens the picture.
  std::ofstream(Path("pic.bmp"), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  CScript script;
  SetScript(script,
            "CreateRectangle(\"\",\"box$,100,100,-50,-20\")\n"
            "SetObjectParam(\"box$\",\"BGCOLOR=0,128,255\")\n"
            "SetObjectParam(\"Label\",\"FONTSIZE=12\")\n"
            "ReplaceImage(\"Spot\",\"" +
                Path("pic.bmp") +
                "\")\n"
                "ImageOpacity(\"Spot\",\"50\")\n");
  script.m_ownerName = "test";
  EXPECT_EQ(dlg.RunScript(script), 1);
  // CreateRectangle put the new object's name into box$, which is how the later SetObjectParam and
  // this lookup find it.
  const std::string name = Text("box$");
  ASSERT_FALSE(name.empty());
  CPageObject& box = ObjectOf("Start", name);
  EXPECT_EQ(box.m_kind, ObjectKind::RECTANGLE);
  // Negative sizes extend left and up from the given point: x runs from 100 - 50 = 50 to 100, y
  // from 100 - 20 = 80 to 100, and the stored rectangle is in normal order.
  EXPECT_EQ(box.m_rect, (Rect{50, 80, 100, 100}));
  EXPECT_EQ(box.Color(ShapeFields::kFillColor), MakeRgb(0, 128, 255));
  // 12 points at 96 dots per inch are 12 * 96 / 72 = 16 pixels; the negative sign marks a
  // character height in the LOGFONT convention.
  EXPECT_EQ(ObjectOf("Start", "Label").m_font.lfHeight, -16);
  CPageObject& spot = ObjectOf("Start", "Spot");
  EXPECT_EQ(spot.m_kind, ObjectKind::IMAGE);
  EXPECT_EQ(spot.Picture(ImageFields::kSourcePicture).width, 4u);
  EXPECT_DOUBLE_EQ(spot.m_opacity, 0.5);
  EXPECT_TRUE(m_dialogs.boxes.empty());
}

}  // namespace
}  // namespace kov
