/*
 * Runs script command lines through the fixture's executor and checks what they change: page
 * objects, the pages' own settings, the backdrop window, the list box and the script variables.
 * Most tests add objects to the host's page, run one line of script and compare fields, together
 * with the rectangles or calls the host recorded. Many tables are cumulative: a row runs on the
 * state left by the rows above it, so rows can't be reordered or removed on their own. Tests that
 * need picture files use a second fixture that writes them to a temporary folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/mul_div.h"
#include "platform/qt/dc.h"
#include "tests/platform/qt/dc_test_util.h"
#include "tests/player/app/commands/settings_commands_fixture.h"
#include "writers/bmp_file_writer.h"
#include "writers/jpeg_file_writer.h"

namespace kov {
namespace {

// The exact product is divided and rounded to the nearest integer, with halves going away from
// zero: 1*3/2 is 1.5 and gives 2, -1.5 gives -2, and 7*72/96 is 5.25 and gives 5. A zero divisor
// and a result beyond 32 bits both give -1, so that value alone doesn't tell a failure from a real
// result.
TEST(MulDivTest, RoundsHalfAwayFromZeroAndFailsLikeWin32) {
  struct Case {
    int32_t a, b, c, expected;
  } cases[] = {
      {12, 96, 72, 16},
      {1, 3, 2, 2},
      {-1, 3, 2, -2},
      {1, -3, 2, -2},
      {5, 1, 0, -1},
      {INT32_MAX, 2, 1, -1},
      {INT32_MIN, 1, 1, INT32_MIN},
      {7, 72, 96, 5},
      {-16, 72, 96, -12},
  };
  for (const Case& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
  // At 96 pixels per inch a point is 96/72 pixels, so 12 points are 16 pixels. The height is
  // negative because Win32 reads a negative lfHeight as the character height without internal
  // leading.
  EXPECT_EQ(FontHeightFromPoints(12), -16);
  EXPECT_EQ(PointsFromFontHeight(-16), 12);
}

// --- SetObjectParam: colours

TEST_F(SettingsCommandsTest, ColourKeysChooseTheSlotByWhereTheEqualsSignStands) {
  // A COLORREF holds red in its low byte, so "1,2,3" reads 0x030201. Each part keeps its low byte
  // only: 256,257,-2 become 00, 01 and FE, giving 0xFE0100, and the empty middle part of "1,,3"
  // becomes FF. Counted from 1, the equals sign stands at 8 in "BGCOLOR=", 10 in "TEXTCOLOR=" and
  // 12 in "BORDERCOLOR=".
  struct Case {
    ObjectKind kind;
    std::string argument;
    ColorField field;
    COLORREF expected;
  } cases[] = {
      // Two missing parts count as -1, whose low byte is 255: white.
      {ObjectKind::RECTANGLE, "BGCOLOR=255", ShapeFields::kFillColor, 0xFFFFFF},
      {ObjectKind::RECTANGLE, "BORDERCOLOR=1,2,3", ShapeFields::kBorderColor, 0x030201},
      {ObjectKind::RECTANGLE, "TEXTCOLOR=1,2,3", ShapeFields::kBorderColor, 0xFFFFFF},
      {ObjectKind::INPUTFIELD, "BGCOLOR=1,2,3", InputFieldFields::kBackgroundColor, 0x030201},
      {ObjectKind::INPUTFIELD, "TEXTCOLOR=1,2,3", InputFieldFields::kTextColor, 0x030201},
      {ObjectKind::INPUTFIELD, "BORDERCOLOR=1,2,3", InputFieldFields::kBorderColor, 0x030201},
      {ObjectKind::TEXTBUTTON, "TEXTCOLOR=256,257,-2", TextButtonFields::kTextColor, 0xFE0100},
      {ObjectKind::TEXT, "TEXTCOLOR=0,0,0", TextFields::kNormalColor, 0},
      {ObjectKind::TEXT, "BGCOLOR=0,0,0", TextFields::kNormalColor, 0xFFFFFF},
      {ObjectKind::LINE, "BGCOLOR= 9,8,7", LineFields::kColor, 0x070809},
      {ObjectKind::PARAGRAPH, "TEXTCOLOR=1,,3", ParagraphFields::kTextColor, 0x03FF01},
      // "BGCOLOR =" puts the "=" at 9: the border slot.
      {ObjectKind::CIRCLE, "BGCOLOR =1,2,3", ShapeFields::kBorderColor, 0x030201},
      {ObjectKind::CIRCLE, "BGCOLOR=", ShapeFields::kFillColor, 0xFFFFFF},
  };
  for (const Case& c : cases) {
    // The rows reuse the name "o", so the object of the row before has to go first or the lookup
    // by name would have two candidates.
    host.page.DeleteAllObjects();
    CPageObject& o = Add(c.kind, "o");
    // All three colour slots start white, so a key its kind doesn't take, such as TEXTCOLOR on a
    // rectangle, is expected to read 0xFFFFFF afterwards.
    for (int n = 1; n <= 3; ++n) o.Color(ColorField{n}) = 0xFFFFFF;
    host.invalidated.clear();
    Run("SetObjectParam(\"o\",\"" + c.argument + "\")");
    EXPECT_EQ(o.Color(c.field), c.expected) << c.argument;
    // The outer rectangle plus 1, then the run's own enlargement by 1.
    ASSERT_EQ(host.invalidated.size(), 1u) << c.argument;
    // With both enlargements removed this is 10,10,60,40, the object's outer rectangle. It is
    // expected even from rows whose key changes no colour.
    EXPECT_EQ(host.invalidated[0], (Rect{8, 8, 62, 42})) << c.argument;
  }
}

TEST_F(SettingsCommandsTest, PickedColourAndListBoxColours) {
  CPageObject& rect = Add(ObjectKind::RECTANGLE, "r");
  // The fake dialog answers from this queue. With nothing queued it behaves as cancelled, which
  // the cancel tests rely on.
  host.dialogs.QueueColor(MakeRgb(10, 20, 30));
  RunLines({"ColorPicker()", "SetObjectParam(\"r\",\"BGCOLOR=CBK_SelColor\")"});
  EXPECT_EQ(Text("CBK_SelColor"), "10,20,30");
  // The dialog was opened once and began at black, since CBK_SelColor had no value yet.
  EXPECT_EQ(host.dialogs.colorDialogStarts, std::vector<COLORREF>{0});
  EXPECT_EQ(rect.Color(ShapeFields::kFillColor), MakeRgb(10, 20, 30));

  Add(ObjectKind::LISTBOX, "list");
  RunLines({"SetObjectParam(\"list\",\"BGCOLOR=1,2,3\")", "SetObjectParam(\"list\",\"TEXTCOLOR=4,5,6\")",
            "SetObjectParam(\"list\",\"BORDERCOLOR=7,8,9\")"});
  EXPECT_EQ(host.listBox.background, MakeRgb(1, 2, 3));
  EXPECT_EQ(host.listBox.text, MakeRgb(4, 5, 6));
  // Three commands leave only two pairs of calls: BORDERCOLOR doesn't reach the list box at all.
  // Within a pair the colours are applied before the redraw.
  EXPECT_EQ(host.listBox.calls, (std::vector<std::string>{"ApplyColors", "Redraw", "ApplyColors", "Redraw"}));
}

// No colour is queued, so the dialog is cancelled. The old value is not kept: the variable becomes
// empty, and the text object that bears the variable's name has to show the same.
TEST_F(SettingsCommandsTest, ColorPickerCancelledEmptiesTheVariableAndUpdatesItsObject) {
  CPageObject& shown = Add(ObjectKind::TEXT, "CBK_SelColor", {0, 0, 5, 5});
  host.evaluator.SetStringVariable("CBK_SelColor", "1,2,3");
  shown.m_text = "1,2,3";
  Run("ColorPicker()");
  EXPECT_EQ(Text("CBK_SelColor"), "");
  EXPECT_EQ(shown.m_text, "");
}

// --- SetObjectParam: script keys

TEST_F(SettingsCommandsTest, ScriptKeysReplaceTheScriptsAndMakeTheObjectReactToTheMouse) {
  CPageObject& text = Add(ObjectKind::TEXT, "t");
  // A parse error with the report flag off shows nothing; the records are installed.
  Run("SetObjectParam(\"t\",\"MOUSEUPSCRIPT:0=Bogus(\")");
  EXPECT_TRUE(host.dialogs.boxes.empty());
  EXPECT_EQ(text.m_reactsToMouse, 1);
  EXPECT_TRUE(host.invalidated.empty());  // nothing added to the dirty rectangle

  // Cleared again so that the check below proves MOUSEDOWNSCRIPT sets the flag by itself, not that
  // it was left over from the first command.
  text.m_reactsToMouse = 0;
  Run("SetObjectParam(\"t\",\"MOUSEDOWNSCRIPT=x=5\")");
  EXPECT_EQ(text.m_reactsToMouse, 1);
  // Only the first equals sign separates key from script, so the script is "x=5". Running it
  // directly proves that it was parsed into a working script and not just stored.
  ASSERT_FALSE(text.m_pressScript.IsEmpty());
  executor.RunScript(text.m_pressScript);
  double x = 0;
  EXPECT_TRUE(host.evaluator.GetNumberVariable("x", x));
  EXPECT_EQ(x, 5);

  // With the report flag on, the parser's message is shown.
  Run("SetObjectParam(\"t\",\"MOUSEUPSCRIPT:1=Bogus(\")");
  EXPECT_FALSE(host.dialogs.boxes.empty());

  // A list box takes no script keys: nothing changes, only its area is repainted.
  CPageObject& list = Add(ObjectKind::LISTBOX, "list", {0, 0, 20, 20});
  host.invalidated.clear();
  Run("SetObjectParam(\"list\",\"MOUSEUPSCRIPT:0=x=1\")");
  // The flag and the click script stay as they were created, yet the repaint below still covers
  // the object's rectangle enlarged by 2 on each side.
  EXPECT_EQ(list.m_reactsToMouse, 0);
  EXPECT_TRUE(list.m_clickScript.IsEmpty());
  EXPECT_EQ(host.invalidated, (std::vector<Rect>{{-2, -2, 22, 22}}));

  // A SCRIPT object's key is "SCRIPT", and it never starts reacting to the mouse.
  CPageObject& holder = Add(ObjectKind::SCRIPT, "s");
  Run("SetObjectParam(\"s\",\"SCRIPT=y=2\")");
  EXPECT_FALSE(holder.m_clickScript.IsEmpty());
  EXPECT_EQ(holder.m_reactsToMouse, 0);
}

// --- SetObjectParam: other keys

TEST_F(SettingsCommandsTest, BorderTypeBackgroundAndPasswordSwitches) {
  // The three objects are shared by all rows. The "dotted" row therefore expects 3 because an
  // unknown border name leaves what "None" set just before it.
  CPageObject& field = Add(ObjectKind::INPUTFIELD, "f");
  CPageObject& rect = Add(ObjectKind::RECTANGLE, "r");
  CPageObject& text = Add(ObjectKind::TEXT, "t");
  // Border names are matched without regard to case and only up to a comma, so "None,1" counts as
  // None. BG is stricter: "TRUE" and a 1 after a blank switch it on, while "True" switches it off.
  // The key itself must be in capitals, so "password=1" leaves the 0 of the row above.
  struct Case {
    std::string object, argument;
    // Captures by reference and is called after the command, so it reads the new state. The
    // password switch of an input field is read from m_imageView.pan.
    std::function<int()> read;
    int expected;
  } cases[] = {
      {"r", "BORDERTYPE=sunken", [&] { return rect.Param(ShapeFields::kBorderStyle); }, 2},
      {"r", "BORDERTYPE=None,1", [&] { return rect.Param(ShapeFields::kBorderStyle); }, 3},
      {"r", "BORDERTYPE=dotted", [&] { return rect.Param(ShapeFields::kBorderStyle); }, 3},
      {"f", "BORDERTYPE=WINDOWS", [&] { return field.Param(InputFieldFields::kBorderStyle); }, 1},
      {"t", "BORDERTYPE=SUNKEN", [&] { return text.Param(TextFields::kAlignment); }, 0},
      {"f", "BG=TRUE", [&] { return field.FlagWord(InputFieldFields::kOpaque); }, 1},
      {"f", "BG=True", [&] { return field.FlagWord(InputFieldFields::kOpaque); }, 0},
      {"f", "BG= 1", [&] { return field.FlagWord(InputFieldFields::kOpaque); }, 1},
      {"f", "PASSWORD=1", [&] { return int(field.m_imageView.pan); }, 1},
      {"f", "PASSWORD=no", [&] { return int(field.m_imageView.pan); }, 0},
      {"f", "password=1", [&] { return int(field.m_imageView.pan); }, 0},
  };
  for (const Case& c : cases) {
    Run("SetObjectParam(\"" + c.object + "\",\"" + c.argument + "\")");
    EXPECT_EQ(c.read(), c.expected) << c.object << " " << c.argument;
  }
}

TEST_F(SettingsCommandsTest, FontKeys) {
  CPageObject& text = Add(ObjectKind::TEXT, "t");
  // Starts from an all-zero font so that the first row's zeros are known values.
  text.m_font = LOGFONT{};
  // Every row lists the whole font as it stands after all rows up to it, not just the field its
  // own key changes.
  struct Case {
    std::string argument;
    int32_t height, weight;
    int italic, underline, strike, charset;
    std::string face;
  };
  // Sizes go from points to a negative pixel height: 9 points give -12 and 14 give -19 (18.67
  // rounded). The fraction is dropped first, so 10.9 counts as 10 and gives -13. A size of -10
  // turns into +13. 100000 ends at -2184, which is the height of 1638 points. The lower-case key
  // "fontstyle" and the effect "wavy" change nothing, "204x" is read as 204, and empty parts of
  // FONTALL keep the current values. A face name is cut to 31 bytes, which leaves room for the
  // terminator in LOGFONT's 32.
  const Case cases[] = {
      {"FONTSIZE=12", -16, 0, 0, 0, 0, 0, ""},
      {"FONTSTYLE=bold", -16, 700, 0, 0, 0, 0, ""},
      {"fontstyle=ITALIC", -16, 700, 0, 0, 0, 0, ""},
      {"FONTSTYLE=BoldItalic", -16, 700, 1, 0, 0, 0, ""},
      {"FONTEFFECT=strikeunder", -16, 700, 1, 1, 1, 0, ""},
      {"FONTEFFECT=wavy", -16, 700, 1, 1, 1, 0, ""},
      {"FONTSCRIPT=204x", -16, 700, 1, 1, 1, 204, ""},
      {"FONTNAME=Arial", -16, 700, 1, 1, 1, 204, "Arial"},
      {"FONTSIZE=0", 0, 700, 1, 1, 1, 204, "Arial"},
      {"FONTSIZE=-10", 13, 700, 1, 1, 1, 204, "Arial"},
      {"FONTSIZE=100000", -2184, 700, 1, 1, 1, 204, "Arial"},
      {"FONTSIZE=10.9", -13, 700, 1, 1, 1, 204, "Arial"},
      {"FONTALL=Courier New|REGULAR|9|0|UNDERLINE", -12, 400, 0, 1, 0, 0, "Courier New"},
      {"FONTALL=||14||", -19, 400, 0, 1, 0, 0, "Courier New"},
      {"FONTNAME=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD", -19, 400, 0, 1, 0, 0,
       "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"},
  };
  for (const Case& c : cases) {
    Run("SetObjectParam(\"t\",\"" + c.argument + "\")");
    const LOGFONT& f = text.m_font;
    EXPECT_EQ(f.lfHeight, c.height) << c.argument;
    EXPECT_EQ(f.lfWeight, c.weight) << c.argument;
    EXPECT_EQ(f.lfItalic, c.italic) << c.argument;
    EXPECT_EQ(f.lfUnderline, c.underline) << c.argument;
    EXPECT_EQ(f.lfStrikeOut, c.strike) << c.argument;
    EXPECT_EQ(f.lfCharSet, c.charset) << c.argument;
    EXPECT_EQ(f.FaceName(), c.face) << c.argument;
  }
  // A numeric variable of the size's name gives the size.
  host.evaluator.SetNumberVariable("big", 24);
  Run("SetObjectParam(\"t\",\"FONTSIZE=big\")");
  // 24 points times 96/72 is 32 pixels.
  EXPECT_EQ(text.m_font.lfHeight, -32);
}

TEST_F(SettingsCommandsTest, FontSizeRelaysAParagraphAndTextButtonsTakeTheirOwnFont) {
  // An empty layout is enough, since only its presence matters: the font size command must reset
  // the pointer so that no layout made with the old size is used again.
  struct Layout : IParagraphLayout {};
  CPageObject& paragraph = Add(ObjectKind::PARAGRAPH, "p");
  paragraph.m_paragraphLayout = std::make_unique<Layout>();
  Run("SetObjectParam(\"p\",\"FONTSIZE=12\")");
  EXPECT_EQ(paragraph.m_paragraphLayout, nullptr);
  EXPECT_EQ(paragraph.m_font.lfHeight, -16);

  CPageObject& button = Add(ObjectKind::TEXTBUTTON, "b");
  // The rest of the key has no meaning, yet the button is marked as having its own font. The mark
  // depends on the key beginning with FONT, not on a font field having changed.
  Run("SetObjectParam(\"b\",\"FONTWHATEVER=1\")");
  EXPECT_EQ(button.Param(TextButtonFields::kOwnFont), 1);

  Add(ObjectKind::LISTBOX, "list");
  Run("SetObjectParam(\"list\",\"FONTNAME=Arial\")");
  EXPECT_EQ(host.listBox.font.FaceName(), "Arial");
  // The font is handed over before the redraw, and one command gives one redraw.
  EXPECT_EQ(host.listBox.calls, (std::vector<std::string>{"ApplyFont", "Redraw"}));
  // Without its window a list box's font keys change nothing.
  host.listWindow = false;
  // Emptied so that any call found below belongs to the second command.
  host.listBox.calls.clear();
  Run("SetObjectParam(\"list\",\"FONTNAME=Other\")");
  EXPECT_TRUE(host.listBox.calls.empty());
}

TEST_F(SettingsCommandsTest, FontPickerThenFontAll) {
  // The height of -19 is chosen to survive the trip through the variable: 19*72/96 is 14.25 and is
  // written as 14 points, and 14*96/72 is 18.67 and comes back as 19.
  LOGFONT chosen;
  chosen.SetFaceName("Liberation Serif");
  chosen.lfHeight = -19;
  chosen.lfWeight = 700;
  chosen.lfItalic = 1;
  chosen.lfStrikeOut = 1;
  chosen.lfCharSet = 161;
  host.dialogs.QueueFont(chosen);
  CPageObject& text = Add(ObjectKind::TEXT, "t");
  // FONTALL names the variable in lower case while the picker writes "CBK_Font", so the lookup
  // must ignore case.
  RunLines({"FontPicker()", "SetObjectParam(\"t\",\"FONTALL=cbk_font\")"});
  // The parts are face, style, points, character set and effect, each closed by a bar. FONTALL
  // reads the same order, so the two formats have to change together.
  EXPECT_EQ(Text("CBK_Font"), "Liberation Serif|BOLDITALIC|14|161|STRIKEOUT|");
  ASSERT_EQ(host.dialogs.fontDialogStarts.size(), 1u);
  EXPECT_FALSE(host.dialogs.fontDialogStarts[0].has_value());  // no "CBK_Font" yet: the default
  EXPECT_EQ(text.m_font.FaceName(), "Liberation Serif");
  EXPECT_EQ(text.m_font.lfHeight, -19);
  EXPECT_EQ(text.m_font.lfWeight, 700);
  EXPECT_EQ(text.m_font.lfCharSet, 161);
  EXPECT_EQ(text.m_font.lfStrikeOut, 1);

  // The next picker starts from "CBK_Font"; cancel leaves it.
  Run("FontPicker()");
  ASSERT_EQ(host.dialogs.fontDialogStarts.size(), 2u);
  const std::optional<LOGFONT>& start = host.dialogs.fontDialogStarts[1];
  ASSERT_TRUE(start.has_value());
  EXPECT_EQ(start->FaceName(), "Liberation Serif");
  EXPECT_EQ(start->lfHeight, -19);
  EXPECT_EQ(start->lfWeight, 700);
  EXPECT_EQ(start->lfItalic, 1);
  EXPECT_EQ(start->lfCharSet, 161);
  // No font was queued for the second picker, so it was cancelled. Unlike a cancelled ColorPicker,
  // it keeps the variable.
  EXPECT_EQ(Text("CBK_Font"), "Liberation Serif|BOLDITALIC|14|161|STRIKEOUT|");

  // A 40-byte face in "CBK_Font" starts the dialog cut to 31 bytes.
  host.evaluator.SetStringVariable("CBK_Font", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD|ITALIC|8|0|NONE|");
  LOGFONT plain;
  plain.SetFaceName("X");
  plain.lfWeight = 400;
  host.dialogs.QueueFont(plain);
  Run("FontPicker()");
  EXPECT_EQ(host.dialogs.fontDialogStarts[2]->FaceName(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");
  // "ITALIC" alone sets the italic flag and no weight, so the weight stays 0 and doesn't become
  // 400.
  EXPECT_EQ(host.dialogs.fontDialogStarts[2]->lfWeight, 0);
  EXPECT_EQ(host.dialogs.fontDialogStarts[2]->lfItalic, 1);
  // The chosen font has height 0, which is written as 0 points. The whole variable is replaced, so
  // nothing of the long face or the old style remains.
  EXPECT_EQ(Text("CBK_Font"), "X|REGULAR|0|0|NONE|");
}

// --- SetProjectParam

TEST_F(SettingsCommandsTest, ProjectParamChangesPagesAndTheBackdrop) {
  // The backdrop window must exist for the rows that expect calls on it. The end of the test takes
  // it away again.
  host.backdrop = true;
  host.evaluator.SetStringVariable("CBK_SelColor", "4,5,6");
  // Only the exact names PAGEBG and MASTERPAGEBG select a page. The rows with "other" and
  // lower-case "pagebg" end up at the backdrop, as FULLSCREENBG does. Colours follow the low byte
  // rule, so "COLOR=7" gives 0xFFFF07. FROMMASTER acts on the page alone, so the MASTERPAGEBG row
  // leaves the flag at 1, and a bare "COLOR" without an equals sign changes nothing.
  struct Case {
    std::string target, argument;
    // Reads the field after the command. For backdrop rows it reads the page instead, to show that
    // the page was left alone.
    std::function<int64_t()> read;
    int64_t expected;
    std::vector<std::string> backdrop;
  } cases[] = {
      {"PAGEBG", "COLOR=1,2,3", [&] { return host.page.m_color; }, 0x030201, {}},
      {"MASTERPAGEBG", "COLOR= CBK_SelColor", [&] { return host.master.m_color; }, 0x060504, {}},
      {"FULLSCREENBG",
       "COLOR=7",
       [&] { return host.page.m_color; },
       0x030201,
       {"color " + std::to_string(0xFFFF07), "invalidate"}},
      {"PAGEBG", "DISPLAY=tile", [&] { return host.page.m_tile; }, 1, {}},
      // STRETCH changes nothing on a page, but the window is still repainted.
      {"PAGEBG", "DISPLAY=STRETCH", [&] { return host.page.m_tile; }, 1, {}},
      {"PAGEBG", "DISPLAY=Normal,x", [&] { return host.page.m_tile; }, 0, {}},
      {"other", "DISPLAY=STRETCH", [&] { return host.page.m_tile; }, 0, {"mode 2", "invalidate"}},
      {"PAGEBG", "FROMMASTER=TRUE", [&] { return host.page.m_useMasterBackground; }, 1, {}},
      {"MASTERPAGEBG", "FROMMASTER=0", [&] { return host.page.m_useMasterBackground; }, 1, {}},
      {"pagebg",
       "COLOR=9,9,9",
       [&] { return host.page.m_color; },
       0x030201,
       {"color " + std::to_string(0x090909), "invalidate"}},
      {"PAGEBG", "IMAGE=", [&] { return host.page.m_hasBackground; }, 0, {}},
      {"FULLSCREENBG", "IMAGE= <SrcDir>\\b.jpg ", [&] { return 0; }, 0, {"picture /x/b.jpg"}},
      {"PAGEBG", "COLOR", [&] { return host.page.m_color; }, 0x030201, {}},
  };
  // The IMAGE row depends on this folder: blanks around the path are dropped and "<SrcDir>\b.jpg"
  // becomes "/x/b.jpg".
  host.folder = "/x/";
  for (const Case& c : cases) {
    host.backdropCalls.clear();
    host.clientInvalidations = 0;
    Run("SetProjectParam(\"" + c.target + "\",\"" + c.argument + "\")");
    EXPECT_EQ(c.read(), c.expected) << c.target << " " << c.argument;
    EXPECT_EQ(host.backdropCalls, c.backdrop) << c.target << " " << c.argument;
    // The client area is repainted exactly once per command, also for rows that change nothing on
    // the page.
    EXPECT_EQ(host.clientInvalidations, 1) << c.target << " " << c.argument;
  }
  // Without the backdrop window nothing reaches it.
  host.backdrop = false;
  host.backdropCalls.clear();
  Run("SetProjectParam(\"FULLSCREENBG\",\"COLOR=1,1,1\")");
  EXPECT_TRUE(host.backdropCalls.empty());
}

// --- Create commands

TEST_F(SettingsCommandsTest, CreateCommands) {
  // The second argument lists the variable for the name, then x, y, width, height and the kind's
  // own values, and missing ones take defaults such as 50 by 50. A negative size extends to the
  // left or upwards: x 100 with width -50 gives 50 to 100. Lines keep their direction instead, so
  // 10 with -5 ends at 5, and CreateLineAB takes the end point itself. Colour parts are limited
  // here, not cut to a byte: 300,-5,7 gives 0x0700FF. Coordinates are held within plus and minus
  // 0x3FFFFFFF, so sums can't overflow.
  struct Case {
    std::string line;
    RunTimeObjectKind kind;
    Rect rect;
    COLORREF color;
    std::string text, name;
  } cases[] = {
      {"CreateRectangle(\"\",\"var$,100,100,-50,-20\")",
       RunTimeObjectKind::kRectangle,
       {50, 80, 100, 100},
       0x0000FF,
       "",
       ""},
      {"CreateCircle(\"c\",\"\")", RunTimeObjectKind::kCircle, {0, 0, 50, 50}, 0x0000FF, "", "c"},
      {"CreateCircle(\"c\",\",1,2,3,4,300,-5,7\")",
       RunTimeObjectKind::kCircle,
       {1, 2, 4, 6},
       0x0700FF,
       "",
       "c"},
      {"CreateLine(\"l\",\",10,10,-5,-5\")", RunTimeObjectKind::kLine, {10, 10, 5, 5}, 0x0000FF, "", "l"},
      {"CreateLineAB(\"v\",\",10,10,110,60\")",
       RunTimeObjectKind::kLine,
       {10, 10, 110, 60},
       0x0000FF,
       "",
       "v"},
      {"CreateHotSpot(\"h\",\",5,5,-10\")", RunTimeObjectKind::kHotSpot, {-5, 5, 5, 55}, 0, "", "h"},
      {"CreateScript(\"s\",\"x\")", RunTimeObjectKind::kScript, {0, 0, 0, 0}, 0, "", "s"},
      {"CreateText(\"t\",\",3,4\")", RunTimeObjectKind::kText, {3, 4, 3, 4}, 0, "Text", "t"},
      {"CreateText(\"t\",\",3,4,hello\")", RunTimeObjectKind::kText, {3, 4, 3, 4}, 0, "hello", "t"},
      {"CreateTextButton(\"b\",\",1,1\")", RunTimeObjectKind::kTextButton, {1, 1, 81, 26}, 0, "Button", "b"},
      {"CreateParagraph(\"p\",\",0,0,,,words\")",
       RunTimeObjectKind::kParagraph,
       {0, 0, 80, 80},
       0,
       "words",
       "p"},
      {"CreateRectangle(\"r\",\",2147483647,0,100,100\")",
       RunTimeObjectKind::kRectangle,
       {0x3FFFFFFF, 0, 0x3FFFFFFF, 100},
       0x0000FF,
       "",
       "r"},
      {"CreateRectangle(\"r\",\",0,0,-2147483648,10\")",
       RunTimeObjectKind::kRectangle,
       {-0x3FFFFFFF, 0, 0, 10},
       0x0000FF,
       "",
       "r"},
      // A prefix naming no page stays in the name.
      {"CreateHotSpot(\"Nowhere::h\",\"\")",
       RunTimeObjectKind::kHotSpot,
       {0, 0, 50, 50},
       0,
       "",
       "Nowhere::h"},
  };
  for (const Case& c : cases) {
    // The checks look at entry 0, so requests of the previous row must be gone.
    host.requests.clear();
    Run(c.line);
    ASSERT_EQ(host.requests.size(), 1u) << c.line;
    const RunTimeObjectRequest& r = host.requests[0];
    EXPECT_EQ(r.kind, c.kind) << c.line;
    EXPECT_EQ(r.rect, c.rect) << c.line;
    // A colour of 0 in the table means that the row doesn't check it.
    if (c.color != 0) {
      EXPECT_EQ(r.color, c.color) << c.line;
    }
    EXPECT_EQ(r.text, c.text) << c.line;
    EXPECT_EQ(r.name, c.name) << c.line;
    // The current page gets the object, also in the "Nowhere::h" row, where no other page was
    // found.
    EXPECT_EQ(host.createdOn.back(), &host.page) << c.line;
  }
  // The page's own name went to var$.
  EXPECT_EQ(Text("var$"), "Made1");
}

// The part before "::" selects the page and is removed from the name. The index is evaluated when
// the command runs: with i at 2 the name is stored in names$[2].
TEST_F(SettingsCommandsTest, CreateOnAnotherPageAndIntoAnArrayElement) {
  host.evaluator.SetNumberVariable("i", 2);
  host.requests.clear();
  Run("CreateRectangle(\"Page2::box\",\"names$[i],1,1,2,2\")");
  ASSERT_EQ(host.requests.size(), 1u);
  EXPECT_EQ(host.requests[0].name, "box");
  EXPECT_EQ(host.createdOn.back(), &host.second);
  EXPECT_EQ(Text("names$[2]"), "box");
  // The new object's rectangle is repainted at the run's end.
  EXPECT_EQ(host.invalidated.back(), (Rect{0, 0, 4, 4}));
}

// --- Pictures

class PictureCommandsTest : public SettingsCommandsTest {
 public:
  // The process id keeps test programs running side by side out of each other's folder. The folder
  // setting ends with a slash because file names are appended to it directly.
  PictureCommandsTest() {
    folder = std::filesystem::temp_directory_path() / ("kov_settings_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    host.folder = folder.string() + "/";
    BmpFileSpec spec;
    spec.width = 4;
    spec.height = 3;
    spec.pixels = PackBmpRows24(std::vector<uint8_t>(4 * 3 * 3, 200), 4, 3, false);
    const std::vector<uint8_t> bytes = WriteBmpFile(spec);
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a command reads it.
    std::ofstream(folder / "pic.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The ending sends this file to the BMP reader, which has to refuse the contents.
    std::ofstream(folder / "text.bmp") << "not a picture";
    JpegFileSpec jpeg;
    jpeg.width = 6;
    jpeg.height = 5;
    jpeg.samples.assign(6 * 5 * 3, 128);
    const std::vector<uint8_t> jpegBytes = WriteJpegFile(jpeg);
    // Any ending but ".BMP" is read as JPEG.
    std::ofstream(folder / "photo.pic", std::ios::binary)
        .write(reinterpret_cast<const char*>(jpegBytes.data()),
               static_cast<std::streamsize>(jpegBytes.size()));
  }
  // Removes the folder with everything in it, so tests must not keep files there that are needed
  // later.
  ~PictureCommandsTest() override { std::filesystem::remove_all(folder); }
  std::filesystem::path folder;
};

TEST_F(PictureCommandsTest, ReplaceImageEmptyThenWithAPicture) {
  CPageObject& image = Add(ObjectKind::IMAGE, "img", {0, 0, 8, 6});
  // A 2 by 2 picture, different in size from both files, so the width tells which picture the
  // object holds.
  image.Picture(ImageFields::kSourcePicture).Assign(std::vector<uint8_t>(2 * 2 * 3, 9), 2, 2);
  Run("ReplaceImage(\"img\",\"\")");
  // An object without a picture becomes a hotspot. The next command, given a file, must turn it
  // back into an image.
  EXPECT_EQ(image.m_kind, ObjectKind::HOTSPOT);
  EXPECT_FALSE(image.Picture(ImageFields::kSourcePicture).HasPixels());
  EXPECT_EQ(host.invalidated.front(), (Rect{0, 0, 8, 6}));

  host.invalidated.clear();
  // The file was written as "pic.bmp", so it has to be found in spite of the capitals in the
  // ending.
  Run("ReplaceImage(\"img\",\"<SrcDir>\\pic.BMP\")");
  EXPECT_TRUE(host.dialogs.boxes.empty());
  EXPECT_EQ(image.m_kind, ObjectKind::IMAGE);
  EXPECT_EQ(image.Picture(ImageFields::kSourcePicture).width, 4u);
  EXPECT_EQ(image.Picture(ImageFields::kSourcePicture).height, 3u);
  ASSERT_FALSE(host.invalidated.empty());
  EXPECT_EQ(host.invalidated.front(), image.GetOuterRect());

  // A picture not fitted to the rectangle is shown at 100 percent, or at the kept zoom.
  image.m_imageView.fitted = 0;
  // With neither fitting nor a kept zoom the displayed size must equal the 6 by 5 pixels of the
  // file.
  image.m_imageView.keepZoom = 0;
  Run("ReplaceImage(\"img\",\"<SrcDir>\\photo.pic\")");
  EXPECT_TRUE(host.dialogs.boxes.empty());
  EXPECT_EQ(image.Picture(ImageFields::kSourcePicture).width, 6u);
  EXPECT_EQ(image.GetDisplayedImageSize(), (Size{6, 5}));
}

// One file doesn't exist and the other can't be decoded. Both give the same message with the
// expanded path, and the object keeps its kind and its 2 by 2 picture, so loading has to succeed
// before anything is replaced.
TEST_F(PictureCommandsTest, ReplaceImageFailuresKeepThePictures) {
  CPageObject& image = Add(ObjectKind::IMAGE, "img", {0, 0, 8, 6});
  image.Picture(ImageFields::kSourcePicture).Assign(std::vector<uint8_t>(2 * 2 * 3, 9), 2, 2);
  for (const std::string file : {"missing.jpg", "text.bmp"}) {
    // Leaves only the message of the current file for the comparison below.
    host.dialogs.Clear();
    Run("ReplaceImage(\"img\",\"<SrcDir>\\" + file + "\")");
    EXPECT_EQ(host.dialogs.Texts(), std::vector<std::string>{"Cannot load image:\n" + host.folder + file});
    EXPECT_EQ(image.Picture(ImageFields::kSourcePicture).width, 2u);
    EXPECT_EQ(image.m_kind, ObjectKind::IMAGE);
  }
}

TEST_F(PictureCommandsTest, ReplaceImageEmptyTakesAVideoWindowDownOnce) {
  CPageObject& video = Add(ObjectKind::VIDEO, "v", {0, 0, 8, 6});
  // The fake window counts its destruction here. The counter lives outside the object, so it can
  // still be read after the object is gone.
  int destroyed = 0;
  video.m_videoWindow = std::make_unique<FakeVideoWindow>(destroyed);
  Run("ReplaceImage(\"v\",\"\")");
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(video.m_videoWindow, nullptr);
  EXPECT_EQ(video.m_kind, ObjectKind::HOTSPOT);
  EXPECT_EQ(host.timerKills, 1);
  // This frees the object, so the reference to it can't be used from here on. Only the counter
  // shows that the window wasn't destroyed a second time.
  host.page.DeleteAllObjects();
  EXPECT_EQ(destroyed, 1);
}

TEST_F(SettingsCommandsTest, ImageOpacityIsKeptUnlimitedAndRepaintsAtOnce) {
  CPageObject& image = Add(ObjectKind::IMAGE, "img", {0, 0, 8, 6});
  // The picture is as large as the object, so the repainted rectangle can be read directly:
  // 0,0,8,6 enlarged by 1 on each side.
  image.Picture(ImageFields::kSourcePicture).Assign(std::vector<uint8_t>(8 * 6 * 3, 9), 8, 6);
  for (const auto& [percent, opacity] :
       std::vector<std::pair<std::string, double>>{{"150", 1.5}, {"-50", -0.5}, {"30", 0.3}}) {
    host.invalidated.clear();
    Run("ImageOpacity(\"img\",\"" + percent + "\")");
    EXPECT_DOUBLE_EQ(image.m_opacity, opacity);
    // Blending is switched on whatever the percentage, also for values outside 0 to 100.
    EXPECT_EQ(image.Word(ImageFields::kBlending), 1);
    ASSERT_FALSE(host.invalidated.empty());
    EXPECT_EQ(host.invalidated.front(), (Rect{-1, -1, 9, 7}));
  }
  // Drawn, the blending clamps what the command keeps: 150 percent is opaque, -50 invisible.
  for (const auto& [percent, expected] :
       std::vector<std::pair<std::string, COLORREF>>{{"150", MakeRgb(200, 0, 0)}, {"-50", 0}}) {
    // The names "d150" and "d-50" keep the two objects apart on one page. The target starts black,
    // so an invisible picture leaves 0 while an opaque one gives its own red of 200.
    CPageObject& drawn = Add(ObjectKind::IMAGE, "d" + percent, {0, 0, 2, 1});
    drawn.m_imageView.fitted = 0;
    std::vector<uint8_t> red = {200, 0, 0, 200, 0, 0};
    drawn.Picture(ImageFields::kSourcePicture).Assign(std::move(red), 2, 1);
    Run("ImageOpacity(\"d" + percent + "\",\"" + percent + "\")");
    auto dc = test::MakeDc(2, 1, 0);
    drawn.DrawImage(*dc);
    EXPECT_EQ(test::Px(*dc, 0, 0), expected) << percent;
  }
  // Other kinds are left alone.
  CPageObject& rect = Add(ObjectKind::RECTANGLE, "r");
  rect.m_opacity = 0.5;
  Run("ImageOpacity(\"r\",\"10\")");
  EXPECT_EQ(rect.m_opacity, 0.5);
}

TEST_F(SettingsCommandsTest, ImageViewCommandsActOnlyForTheirIdsAndConditions) {
  CPageObject& image = Add(ObjectKind::IMAGE, "img", {0, 0, 40, 30});
  image.Picture(ImageFields::kSourcePicture).Assign(std::vector<uint8_t>(20 * 10 * 3, 9), 20, 10);
  // Sets the view up from the picture before the flags are changed by hand, so the angle read
  // below is a settled one.
  image.ApplyImageView();
  image.m_imageView.fitted = 0;
  const double angle = image.m_imageView.rotationAngle;
  Run("RotateImageRel(\"img\",\"45\")");
  EXPECT_EQ(image.m_imageView.rotationAngle, angle);  // not fitted: nothing

  Run("UseImageBkgColor(\"img\",\"1\")");
  EXPECT_EQ(image.m_imageView.wholeRectHit, 1);
  host.evaluator.SetStringVariable("CBK_SelColor", "1,2,3");
  Run("SetImageBkgColor(\"img\",\" CBK_SelColor\")");
  EXPECT_EQ(image.m_imageView.backgroundColor, MakeRgb(1, 2, 3));
  // Two parts are not a colour for this command, so the old one stays. SetObjectParam would have
  // filled the missing part with 255.
  Run("SetImageBkgColor(\"img\",\"4,5\")");
  EXPECT_EQ(image.m_imageView.backgroundColor, MakeRgb(1, 2, 3));

  // Rotation needs a fitted picture and scrolling needs one that isn't, so the flag is switched
  // between the two halves of the test.
  image.m_imageView.fitted = 1;
  const Point origin = image.m_imageView.origin;
  Run("ScrollImageView(\"img\",\"5,5\")");
  EXPECT_EQ(image.m_imageView.origin, origin);  // fitted: nothing
  Run("RotateImageTo(\"img\",\"90\")");
  EXPECT_EQ(image.m_imageView.rotationAngle, 90);

  // A remark or another id without a handler reaching the default slot does nothing.
  host.invalidated.clear();
  Run("RestoreImage(\"none\")");
  EXPECT_TRUE(host.invalidated.empty());
}

// Three commands open two pictures, since an empty file name opens nothing. The macro is expanded,
// while a plain name passes through as written. Only "CENTER" in capitals centres the popup.
TEST_F(SettingsCommandsTest, ViewImageGoesToThePopup) {
  host.folder = "/p/";
  RunLines({"ViewImage(\"<SrcDir>\\a.jpg\",\"CENTER\")", "ViewImage(\"b.bmp\",\"center\")",
            "ViewImage(\"\",\"CENTER\")"});
  EXPECT_EQ(host.viewed, (std::vector<std::string>{"/p/a.jpg centred", "b.bmp"}));
}

}  // namespace
}  // namespace kov
