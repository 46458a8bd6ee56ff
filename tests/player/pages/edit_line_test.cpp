// The input field's editing model with a fixed-width font (10 pixels a character): typing
// by field type, editing keys, presses and drags, the clipboard, the draw's scrolling by
// last action, growing and fixed boxes, and what the draw paints.
#include "player/pages/edit_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/fixed_width_canvas.h"

namespace kov {
namespace {

using test::RecordingEditCanvas;

// Stands in for the window around the field: a test sets clientWidth, shift and clipboard before
// it acts, and reads hotKeys, commits and invalidated afterwards.
class FakeHost : public IEditLineHost {
 public:
  void InvalidateRect(const Rect& r) override { invalidated.push_back(r); }
  int ClientWidth() const override { return clientWidth; }
  void SetClipboardHotKeys(bool enabled) override { hotKeys = enabled; }
  bool ShiftDown() const override { return shift; }
  // An unset optional means the clipboard has no text at all; a paste must then leave the field
  // and its selection alone, which is not the same as pasting an empty string.
  std::optional<std::string> ClipboardText() override { return clipboard; }
  void SetClipboardText(std::string_view text) override { clipboard = std::string(text); }
  // The object is ignored, since Field builds its line with a null one; only the number of commits
  // is checked.
  void CommitInputField(CPageObject*) override { ++commits; }

  // Wide enough to keep the limit on growing boxes out of the way; the growth test sets 200
  // instead.
  int clientWidth = 1000;
  bool hotKeys = false;
  bool shift = false;
  std::optional<std::string> clipboard;
  int commits = 0;
  std::vector<Rect> invalidated;
};

// One field with its host and canvas. The line starts unfocused, so a test has to call Activate or
// press inside the box before characters, keys or clipboard commands have an effect.
struct Field {
  // The default box leaves 96 pixels between its 2-pixel margins, room for nine characters, so the
  // six-letter texts used below are not cut by a draw.
  explicit Field(const std::string& text, EditLineSettings s = {}, Rect box = {0, 0, 100, 20})
      : line(nullptr) {
    line.SetText(text);
    line.SetSettings(s);
    line.SetBox(box);
    line.SetMeasure(std::make_shared<test::FixedWidthMeasure>());
  }
  std::string Draw() {
    canvas.Clear();
    line.Draw(canvas);
    return canvas.texts.empty() ? std::string("<none>") : canvas.texts.back().text;
  }
  // Types each character; returns which were taken.
  std::string Type(const std::string& chars) {
    // The cast to unsigned char below matters for bytes such as 0xE9: where char is signed they
    // would otherwise reach OnChar as negative numbers.
    std::string taken;
    for (char c : chars)
      if (line.OnChar(&host, static_cast<unsigned char>(c))) taken += c;
    return taken;
  }
  // Starts from false, so a true result can only have been set by OnKeyDown.
  bool Key(int vk) {
    bool handled = false;
    line.OnKeyDown(handled, &host, vk);
    return handled;
  }

  CEditLine line;
  FakeHost host;
  RecordingEditCanvas canvas;
};

// fixedWidth keeps the box at its size and false lets it grow with the text; followCaret makes the
// draw scroll to the caret instead of cutting the text to what fits.
EditLineSettings Settings(int fieldType = 0, bool followCaret = false, bool fixedWidth = true) {
  EditLineSettings s;
  s.fieldType = fieldType;
  s.followCaret = followCaret;
  s.fixedWidth = fixedWidth;
  s.clipboard = true;
  return s;
}

// Type 1 takes digits and the minus sign; type 2 also takes the point and a small e, but not a
// capital E. In the first row the a, the point and the e are refused and "12-3" is left.
TEST(EditLine, TypingByFieldType) {
  const struct {
    int type;
    std::string typed, taken;
  } rows[] = {
      {1, "12a-3.e", "12-3"},
      {2, "1.5e-3xE", "1.5e-3"},
      {0, "aZ.! ~", "aZ.! ~"},
      {7, "\xE9\xFF", "\xE9\xFF"},  // code-page bytes above 127 are characters too
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.typed);
    Field f("", Settings(row.type));
    f.line.Activate(&f.host);
    EXPECT_EQ(f.Type(row.typed), row.taken);
    EXPECT_EQ(f.line.GetText(), row.taken);
    // The mask must stay as long as the text, one star for each byte, whatever the field type.
    EXPECT_EQ(f.line.MaskedText(), std::string(row.taken.size(), '*'));
  }
}

// A true result here means the character was consumed, not that it was inserted.
TEST(EditLine, ControlCharactersAndUnmappableOnesAreTakenWithoutChange) {
  Field f("ab", Settings());
  f.line.Activate(&f.host);
  // Drops the selection made by Activate and puts the caret between a and b, so a character
  // wrongly inserted would show up inside the text.
  f.line.SetSelection(1, 1);
  EXPECT_TRUE(f.line.OnChar(&f.host, '\t'));
  EXPECT_TRUE(f.line.OnChar(&f.host, 0x1B));
  // 300 does not fit in one byte, so there is nothing to insert.
  EXPECT_TRUE(f.line.OnChar(&f.host, 300));
  EXPECT_EQ(f.line.GetText(), "ab");
  // A number field refuses them outright, and an inactive field refuses everything.
  Field n("1", Settings(1));
  n.line.Activate(&n.host);
  EXPECT_FALSE(n.line.OnChar(&n.host, '\t'));
  n.line.Deactivate(&n.host);
  EXPECT_FALSE(n.line.OnChar(&n.host, '5'));
  EXPECT_EQ(n.line.GetText(), "1");
}

// The selection made on activation runs backwards, with the caret at 0 and the anchor at the end,
// so the first typed character replaces all five letters.
TEST(EditLine, ActivationSelectsTheWholeTextAndTypingReplacesIt) {
  Field f("hello", Settings());
  f.line.Activate(&f.host);
  EXPECT_EQ(f.line.Caret(), 0);
  EXPECT_EQ(f.line.Anchor(), 5);
  EXPECT_TRUE(f.line.Focused());
  EXPECT_TRUE(f.host.hotKeys);
  ASSERT_EQ(f.Type("x"), "x");
  EXPECT_EQ(f.line.GetText(), "x");
  EXPECT_EQ(f.line.Caret(), 1);
  EXPECT_EQ(f.line.Anchor(), 1);
  // x = 500 lies beyond the right edge at 100. Such a press takes the focus away, and the
  // clipboard hot keys have to go off with it.
  f.line.OnMouseDown(&f.host, 500, 5, false);  // outside the box
  EXPECT_FALSE(f.line.Focused());
  EXPECT_FALSE(f.host.hotKeys);
}

// With a measure the press can be placed at once; without one it waits for the next draw. Both
// ways must end alike: x = 42 is boundary (42 - 2) / 10 = 4, so "bcd" is selected and X replaces
// it.
TEST(EditLine, DragOverTheSecondToFourthCharacterAndType) {
  for (bool measuredAtPress : {true, false}) {
    SCOPED_TRACE(measuredAtPress);
    Field f("abcdef", Settings());
    if (!measuredAtPress) f.line.SetMeasure(nullptr);
    f.line.OnMouseDown(&f.host, 12, 5, false);  // boundary 1 lies at 2 + 10
    // Needed for the pass without a measure, where this draw turns the waiting press into caret 1
    // before the mouse moves on.
    f.Draw();
    EXPECT_EQ(f.line.Caret(), 1);
    f.line.OnMouseMove(&f.host, 42, 5, 1);
    f.Draw();
    EXPECT_EQ(f.line.Caret(), 4);
    EXPECT_EQ(f.line.Anchor(), 1);
    ASSERT_EQ(f.Type("X"), "X");
    EXPECT_EQ(f.line.GetText(), "aXef");
    EXPECT_EQ(f.line.Caret(), 2);
    EXPECT_EQ(f.line.Anchor(), 2);
  }
}

// The first character spans 2 to 12 with its middle at 7, so a press at 6 gives boundary 0 and one
// at 8 gives boundary 1. Presses past the text go to its end.
TEST(EditLine, CaretPlacementAtPressAndDrag) {
  // Boundaries of "abcdef" lie at 2, 12, ..., 62; a press left of a character's middle
  // goes to the boundary before it.
  const struct {
    int first, pressX, caret;
  } presses[] = {
      {0, 0, 0}, {0, 6, 0}, {0, 8, 1}, {0, 12, 1}, {0, 56, 5}, {0, 58, 6}, {0, 63, 6}, {2, 12, 3}, {2, 99, 6},
  };
  for (const auto& row : presses) {
    SCOPED_TRACE(row.pressX);
    Field f("abcdef", Settings());
    // With two characters scrolled off, boundary 2 lies at x = 2, so a press at 12 means boundary
    // 3.
    f.line.SetFirstVisible(row.first);
    f.line.SetMeasure(nullptr);  // placed by the draw
    f.line.OnMouseDown(&f.host, row.pressX, 5, false);
    // -1 marks a press that has not been turned into a text position yet.
    EXPECT_EQ(f.line.Caret(), -1);
    f.Draw();
    EXPECT_EQ(f.line.Caret(), row.caret);
    EXPECT_EQ(f.line.Anchor(), row.caret);
  }
  // A drag rounds differently from a press: it goes to the first boundary at or right of the
  // mouse. 12 is exactly boundary 1, while 13 already gives boundary 2; positions outside the text
  // stop at 0 and 6.
  const struct { int mouseX, caret; } drags[] = {{13, 2}, {12, 1}, {-50, 0}, {100, 6}};
  for (const auto& row : drags) {
    SCOPED_TRACE(row.mouseX);
    Field f("abcdef", Settings());
    f.line.OnMouseDown(&f.host, 32, 5, false);
    f.line.OnMouseMove(&f.host, row.mouseX, 5, 1);
    f.Draw();
    EXPECT_EQ(f.line.Caret(), row.caret);
    EXPECT_EQ(f.line.Anchor(), 3);
  }
  // Releasing the button ends the drag.
  Field f("abcdef", Settings());
  f.line.OnMouseDown(&f.host, 32, 5, false);
  // A move with no button held ends the drag, so the next move must not extend the selection even
  // though it reports a button again.
  f.line.OnMouseMove(&f.host, 62, 5, 0);
  f.line.OnMouseMove(&f.host, 62, 5, 1);
  f.Draw();
  EXPECT_EQ(f.line.Caret(), 3);
  EXPECT_FALSE(f.line.Selecting());
}

// A left press at x = 32 would collapse the selection to boundary 3; the last argument marks a
// right press, which leaves caret and anchor where they were.
TEST(EditLine, RightPressKeepsASelection) {
  Field f("abcdef", Settings());
  f.line.Activate(&f.host);
  f.line.OnMouseDown(&f.host, 32, 5, true);
  EXPECT_EQ(f.line.Caret(), 0);
  EXPECT_EQ(f.line.Anchor(), 6);
}

// Deleting a selection leaves caret and anchor at its lower end, whichever way it was made.
// Without shift, left moves one place from the caret and not to the selection's edge: caret 3,
// anchor 1 gives 2. Home and End drop the selection even with shift down.
TEST(EditLine, EditingKeys) {
  const struct {
    const char* what;
    int caret, anchor;
    bool shift;
    std::vector<int> keys;
    std::string text;
    int caretAfter, anchorAfter;
  } rows[] = {
      {"backspace at 0", 0, 0, false, {kVkBack}, "abcdef", 0, 0},
      {"delete at the end", 6, 6, false, {kVkDelete}, "abcdef", 6, 6},
      {"backspace", 3, 3, false, {kVkBack}, "abdef", 2, 2},
      {"delete", 3, 3, false, {kVkDelete}, "abcef", 3, 3},
      {"backspace a selection", 4, 1, false, {kVkBack}, "aef", 1, 1},
      {"delete a selection", 1, 4, false, {kVkDelete}, "aef", 1, 1},
      {"shift left extends", 3, 3, true, {kVkLeft, kVkLeft}, "abcdef", 1, 3},
      {"shift right extends", 3, 3, true, {kVkRight}, "abcdef", 4, 3},
      {"left drops", 3, 1, false, {kVkLeft}, "abcdef", 2, 2},
      {"right at the end", 6, 6, false, {kVkRight}, "abcdef", 6, 6},
      {"home drops", 3, 5, true, {kVkHome}, "abcdef", 0, 0},
      {"end drops", 3, 1, true, {kVkEnd}, "abcdef", 6, 6},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Field f("abcdef", Settings());
    f.line.Activate(&f.host);
    f.line.SetSelection(row.caret, row.anchor);
    f.host.shift = row.shift;
    // A key counts as handled even when it changes nothing, as backspace does at position 0.
    for (int key : row.keys) EXPECT_TRUE(f.Key(key));
    EXPECT_EQ(f.line.GetText(), row.text);
    EXPECT_EQ(f.line.Caret(), row.caretAfter);
    EXPECT_EQ(f.line.Anchor(), row.anchorAfter);
  }
  Field f("abc", Settings());
  EXPECT_FALSE(f.Key(kVkHome));  // not focused
  f.line.Activate(&f.host);
  // Letter keys are left unhandled here; their text comes in through OnChar.
  EXPECT_FALSE(f.Key('A'));
}

// Typing, right, End and paste move the first visible character just far enough to show the caret:
// caret 10 with room for 4 gives 6. Backspace with the caret left of the view starts one character
// before it: caret 2 gives 1. Without an action the view stays, even with the caret outside it.
TEST(EditLine, DrawScrollsByTheLastAction) {
  // A box 44 pixels wide holds 4 characters (w = 40) of "abcdefghij".
  const struct {
    const char* what;
    std::string text;
    int caret, first;
    std::function<void(Field&)> act;
    // The home, deleted and nothing rows expect all text from the first visible character on,
    // beyond the four that fit; the other rows expect just those four.
    std::string drawn;
    int firstAfter;
  } rows[] = {
      {"typed", "abcdefghi", 9, 0, [](Field& f) { f.Type("j"); }, "ghij", 6},
      {"left", "abcdefghij", 5, 5, [](Field& f) { f.Key(kVkLeft); }, "efgh", 4},
      {"right", "abcdefghij", 4, 0, [](Field& f) { f.Key(kVkRight); }, "bcde", 1},
      {"home", "abcdefghij", 8, 6, [](Field& f) { f.Key(kVkHome); }, "abcdefghij", 0},
      {"end", "abcdefghij", 0, 0, [](Field& f) { f.Key(kVkEnd); }, "ghij", 6},
      {"deleted before it", "abcdefghij", 3, 5, [](Field& f) { f.Key(kVkBack); }, "bdefghij", 1},
      {"pasted", "", 0, 0,
       [](Field& f) {
         f.host.clipboard = "abcdefghij";
         f.line.DoClipboard(&f.host, kClipboardPaste);
       },
       "ghij", 6},
      {"nothing", "abcdefghij", 9, 3, [](Field&) {}, "defghij", 3},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Field f(row.text, Settings(0, true), {0, 0, 44, 20});
    f.line.Activate(&f.host);
    // Has to follow Activate, which would select the whole text again.
    f.line.SetSelection(row.caret, row.caret);
    f.line.SetFirstVisible(row.first);
    row.act(f);
    EXPECT_EQ(f.Draw(), row.drawn);
    EXPECT_EQ(f.line.FirstVisible(), row.firstAfter);
    // The draw uses up the action, so a later repaint does not scroll for it a second time.
    EXPECT_EQ(f.line.LastAction(), EditAction::NONE);
  }
}

// A width of 2 less the 4 pixels of margin is negative, so not even one character fits. Scrolling
// by the number that fits could then carry the first visible character past the caret.
TEST(EditLine, ABoxTooNarrowForTextNeverScrollsPastTheCaret) {
  Field f("", Settings(0, true), {0, 0, 2, 20});
  f.line.Activate(&f.host);
  for (char c : std::string("abcdef")) {
    f.Type(std::string(1, c));
    f.Draw();
    EXPECT_LE(f.line.FirstVisible(), f.line.Caret());
  }
  f.Key(kVkLeft);
  f.Draw();
  f.Key(kVkRight);
  f.Draw();
  f.Key(kVkEnd);
  f.Draw();
  EXPECT_LE(f.line.FirstVisible(), 6);
}

// Here the draw shortens the stored text itself, not just what it paints: the eight characters
// that do not fit are gone, and caret and anchor, at 12 and 10, are both pulled back to 4.
TEST(EditLine, FixedFieldWithoutFollowCaretKeepsWhatFits) {
  Field f("abcdefghijkl", Settings(), {0, 0, 44, 20});
  f.line.SetSelection(12, 10);
  EXPECT_EQ(f.Draw(), "abcd");
  EXPECT_EQ(f.line.GetText(), "abcd");
  EXPECT_EQ(f.line.MaskedText(), "****");
  EXPECT_EQ(f.line.Caret(), 4);
  EXPECT_EQ(f.line.Anchor(), 4);
}

// 17 characters end at 184 and 18 at 194. The character that passes 190 is still kept and further
// ones are dropped, so the box ends 4 pixels beyond the limit.
TEST(EditLine, GrowingFieldStopsTenPixelsBeforeTheWindowEdge) {
  // Client width 200: the box may reach 190; 10 + 10 × n + 4 passes it at n = 18.
  Field f("", Settings(0, false, false), {10, 0, 14, 20});
  f.host.clientWidth = 200;
  f.line.Activate(&f.host);
  for (int i = 0; i < 30; ++i) {
    f.Type("a");
    f.Draw();
  }
  EXPECT_EQ(f.line.GetText().size(), 18u);
  EXPECT_EQ(f.line.Box().right, 10 + 180 + 4);

  // A paste that would go further is cut at the first character that passes the limit.
  Field p("", Settings(0, false, false), {10, 0, 14, 20});
  p.host.clientWidth = 200;
  p.line.Activate(&p.host);
  p.host.clipboard = std::string(40, 'b');
  p.line.DoClipboard(&p.host, kClipboardPaste);
  // Before the draw has measured the pasted text the new right edge is unknown, so the area up to
  // the client edge is invalidated.
  EXPECT_EQ(p.host.invalidated.back(), (Rect{10, 0, 200, 20}));
  p.Draw();
  EXPECT_EQ(p.line.GetText(), std::string(18, 'b'));
  EXPECT_EQ(p.line.Caret(), 18);
  EXPECT_EQ(p.line.Box().right, 194);
}

// Cut must neither copy nor delete, and as nothing changes it must not commit either.
TEST(EditLine, PasswordFieldShowsStarsAndKeepsItsTextOffTheClipboard) {
  EditLineSettings s = Settings();
  s.password = true;
  Field f("secret", s);
  f.line.Activate(&f.host);
  EXPECT_EQ(f.Draw(), "******");
  f.host.clipboard = "kept";
  f.line.DoClipboard(&f.host, kClipboardCopy);
  f.line.DoClipboard(&f.host, kClipboardCut);
  EXPECT_EQ(f.host.clipboard, "kept");
  EXPECT_EQ(f.line.GetText(), "secret");
  EXPECT_EQ(f.host.commits, 0);
  // The selection from Activate still covers all six characters, so the paste replaces them
  // instead of being inserted.
  f.line.DoClipboard(&f.host, kClipboardPaste);  // paste still works
  EXPECT_EQ(f.line.GetText(), "kept");
  EXPECT_EQ(f.line.MaskedText(), "****");
}

// Only a command that changes the text commits, and then once; a copy does not. Pasting "XY" over
// positions 1 to 4 leaves the caret behind the new text, at 3. Paste stops at a NUL but keeps tabs
// and returns, which OnChar would swallow.
TEST(EditLine, Clipboard) {
  const struct {
    const char* what;
    bool flag, focused;
    int caret, anchor, command;
    std::optional<std::string> clipboard;
    std::string text;
    std::optional<std::string> clipboardAfter;
    int caretAfter, anchorAfter, commits;
  } rows[] = {
      {"copy", true, true, 1, 4, kClipboardCopy, "old", "abcdef", "bcd", 1, 4, 0},
      {"cut", true, true, 4, 1, kClipboardCut, "old", "aef", "bcd", 1, 1, 1},
      {"copy nothing selected", true, true, 2, 2, kClipboardCopy, "old", "abcdef", "old", 2, 2, 0},
      {"cut nothing selected", true, true, 2, 2, kClipboardCut, "old", "abcdef", "old", 2, 2, 0},
      {"paste over a selection", true, true, 1, 4, kClipboardPaste, "XY", "aXYef", "XY", 3, 3, 1},
      {"paste with no text", true, true, 1, 4, kClipboardPaste, std::nullopt, "abcdef", std::nullopt, 1, 4,
       0},
      {"paste cut at a NUL", true, true, 6, 6, kClipboardPaste, std::string("x\0y", 3), "abcdefx",
       std::string("x\0y", 3), 7, 7, 1},
      {"paste control characters", true, true, 0, 0, kClipboardPaste, "\t\r", "\t\rabcdef", "\t\r", 2, 2, 1},
      {"clipboard flag clear", false, true, 1, 4, kClipboardCut, "old", "abcdef", "old", 1, 4, 0},
      {"not focused", true, false, 1, 4, kClipboardPaste, "XY", "abcdef", "XY", 1, 4, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    EditLineSettings s = Settings();
    s.clipboard = row.flag;
    Field f("abcdef", s);
    if (row.focused) f.line.Activate(&f.host);
    // Set after Activate, which would otherwise replace it with a selection of the whole text.
    f.line.SetSelection(row.caret, row.anchor);
    f.host.clipboard = row.clipboard;
    f.line.DoClipboard(&f.host, row.command);
    EXPECT_EQ(f.line.GetText(), row.text);
    EXPECT_EQ(f.line.MaskedText(), std::string(row.text.size(), '*'));
    EXPECT_EQ(f.host.clipboard, row.clipboardAfter);
    EXPECT_EQ(f.line.Caret(), row.caretAfter);
    EXPECT_EQ(f.line.Anchor(), row.anchorAfter);
    EXPECT_EQ(f.host.commits, row.commits);
  }
}

// A caret still at -1 counts as position 0 for the paste, so "tail" ends up behind the capped
// text. No draw follows, since it would cut this fixed field to what fits.
TEST(EditLine, HugePasteIsCappedAndAPendingCaretPastesAtTheStart) {
  Field f("tail", Settings());
  f.line.SetMeasure(nullptr);
  f.line.OnMouseDown(&f.host, 30, 5, false);  // pending: no draw yet
  ASSERT_EQ(f.line.Caret(), -1);
  f.host.clipboard = std::string(100 * 1024, 'p');
  f.line.DoClipboard(&f.host, kClipboardPaste);
  EXPECT_EQ(f.line.GetText().size(), CEditLine::kMaxPaste + 4);
  EXPECT_EQ(f.line.GetText().substr(CEditLine::kMaxPaste), "tail");
  EXPECT_EQ(f.line.Caret(), static_cast<int>(CEditLine::kMaxPaste));
}

// With a measure at hand the press is placed without a further draw: x = 32 is boundary 3, X goes
// in there, and Delete then takes the d behind it.
TEST(EditLine, AKeyBeforeTheFirstDrawAfterAPressActsAtThePress) {
  Field f("abcdef", Settings());
  f.Draw();
  f.line.OnMouseDown(&f.host, 32, 5, false);
  EXPECT_EQ(f.line.Caret(), 3);
  f.Type("X");
  EXPECT_EQ(f.line.GetText(), "abcXdef");
  f.Key(kVkDelete);
  EXPECT_EQ(f.line.GetText(), "abcXef");
}

// Style 0 draws a plain frame in the border colour, 1 and 2 draw an inner and an outer pair of
// edges with light and dark changed over, and 3 draws no border. Edges are compared in drawing
// order, the inner pair first.
TEST(EditLine, DrawPaintsFillBorderTextCaretAndSelection) {
  const COLORREF border = MakeRgb(1, 2, 3);
  const struct {
    int style;
    std::vector<test::Fill> frames, edges;
  } rows[] = {
      {0, {{{0, 0, 100, 20}, border}}, {}},
      {1,
       {},
       {{{1, 1, 99, 19}, MakeRgb(224, 224, 224)},
        {{1, 1, 99, 19}, MakeRgb(128, 128, 128)},
        {{0, 0, 100, 20}, MakeRgb(255, 255, 255)},
        {{0, 0, 100, 20}, MakeRgb(64, 64, 64)}}},
      {2,
       {},
       {{{1, 1, 99, 19}, MakeRgb(64, 64, 64)},
        {{1, 1, 99, 19}, MakeRgb(224, 224, 224)},
        {{0, 0, 100, 20}, MakeRgb(128, 128, 128)},
        {{0, 0, 100, 20}, MakeRgb(255, 255, 255)}}},
      {3, {}, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.style);
    EditLineSettings s = Settings();
    s.borderStyle = row.style;
    s.borderColor = border;
    s.opaque = true;
    s.backgroundColor = MakeRgb(9, 9, 9);
    Field f("abcdef", s);
    f.Draw();
    EXPECT_EQ(f.canvas.fills, (std::vector<test::Fill>{{{0, 0, 100, 20}, MakeRgb(9, 9, 9)}}));
    EXPECT_EQ(f.canvas.frames, row.frames);
    EXPECT_EQ(f.canvas.edges, row.edges);
    EXPECT_EQ(f.canvas.texts, (std::vector<test::DrawnText>{{2, 0, "abcdef"}}));
    EXPECT_EQ(f.canvas.clips, (std::vector<Rect>{{2, 2, 98, 18}}));
    EXPECT_TRUE(f.canvas.inverted.empty());  // not focused
  }
  Field f("abcdef", Settings());
  // The caret and the selection are painted just for a focused field, as the rows above show by
  // their empty list.
  f.line.Activate(&f.host);
  f.line.SetSelection(2, 2);
  f.Draw();
  // A caret is an inverted block one pixel wide at 2 + 2 × 10 = 22, as high as the 20-pixel box
  // less its margins.
  EXPECT_EQ(f.canvas.inverted, (std::vector<test::InvertedBlock>{{22, 2, 1, 16}}));
  f.line.SetSelection(4, 1);
  f.Draw();
  // The block starts at the caret, x = 42, and runs back to 13, one pixel short of the anchor's
  // boundary at 12; hence the negative width of -29.
  EXPECT_EQ(f.canvas.inverted, (std::vector<test::InvertedBlock>{{42, 2, -29, 16}}));
}

}  // namespace
}  // namespace kov
