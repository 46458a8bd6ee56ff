/*
 * Translates between Qt key codes and virtual keys by a table of named keys plus ranges where the
 * two numberings run in step. VirtualKeyOfKeyEvent handles keypad digits and punctuation first and
 * leaves the rest to VirtualKeyFromQt. QtKeyFromVirtualKey reverses only the latter's mapping, so
 * 186 or 96 gives 0 there.
 */
#include "player/app/virtual_keys.h"

#include <Qt>
#include <array>
#include <utility>

namespace kov {

namespace {

// Keys whose virtual key is not their character code.
constexpr std::array<std::pair<int, int>, 26> kNamedKeys{{
    {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09},      {Qt::Key_Backtab, 0x09}, {Qt::Key_Return, 0x0D},
    {Qt::Key_Enter, 0x0D},     {Qt::Key_Shift, 0x10},    {Qt::Key_Control, 0x11}, {Qt::Key_Alt, 0x12},
    {Qt::Key_Pause, 0x13},     {Qt::Key_CapsLock, 0x14}, {Qt::Key_Escape, 0x1B},  {Qt::Key_Space, 0x20},
    {Qt::Key_PageUp, 0x21},    {Qt::Key_PageDown, 0x22}, {Qt::Key_End, 0x23},     {Qt::Key_Home, 0x24},
    {Qt::Key_Left, 0x25},      {Qt::Key_Up, 0x26},       {Qt::Key_Right, 0x27},   {Qt::Key_Down, 0x28},
    {Qt::Key_Print, 0x2C},     {Qt::Key_Insert, 0x2D},   {Qt::Key_Delete, 0x2E},  {Qt::Key_Help, 0x2F},
    {Qt::Key_Menu, 0x5D},      {Qt::Key_NumLock, 0x90},
}};

}  // namespace

int VirtualKeyFromQt(int qtKey) {
  for (const auto& [qt, vk] : kNamedKeys)
    if (qt == qtKey) return vk;
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return qtKey;  // '0' to '9'
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;  // 'A' to 'Z'
  // Both numberings run without gaps from F1 to F24, so F5 gives 0x70 + 4 = 0x74.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 0x70 + (qtKey - Qt::Key_F1);
  return 0;
}

int VirtualKeyOfKeyEvent(int qtKey, bool keypad) {
  // This must come before the fallback, which would return the character code: 7 on the keypad
  // gives 96 + 7 = 103, 7 in the main row gives 55.
  if (keypad && qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return 96 + (qtKey - Qt::Key_0);
  // Each punctuation key with its shifted character.
  static constexpr std::array<std::pair<int, int>, 22> kOemKeys{{
      {Qt::Key_Semicolon, 186},    {Qt::Key_Colon, 186},      {Qt::Key_Equal, 187},
      {Qt::Key_Plus, 187},         {Qt::Key_Comma, 188},      {Qt::Key_Less, 188},
      {Qt::Key_Minus, 189},        {Qt::Key_Underscore, 189}, {Qt::Key_Period, 190},
      {Qt::Key_Greater, 190},      {Qt::Key_Slash, 191},      {Qt::Key_Question, 191},
      {Qt::Key_QuoteLeft, 192},    {Qt::Key_AsciiTilde, 192}, {Qt::Key_BracketLeft, 219},
      {Qt::Key_BraceLeft, 219},    {Qt::Key_Backslash, 220},  {Qt::Key_Bar, 220},
      {Qt::Key_BracketRight, 221}, {Qt::Key_BraceRight, 221}, {Qt::Key_Apostrophe, 222},
      {Qt::Key_QuoteDbl, 222},
  }};
  // The keypad's operators have keys of their own, not these.
  if (!keypad)
    for (const auto& [qt, vk] : kOemKeys)
      if (qt == qtKey) return vk;
  // A keypad operator such as Key_Plus also ends here and gets 0, while the keypad's Enter gets
  // 0x0D from the table.
  return VirtualKeyFromQt(qtKey);
}

int QtKeyFromVirtualKey(int virtualKey, unsigned modifiers) {
  int key = 0;
  if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z')) {
    key = virtualKey;
  } else if (virtualKey >= 0x70 && virtualKey <= 0x87) {
    key = Qt::Key_F1 + (virtualKey - 0x70);
  } else {
    // Where two Qt keys share a virtual key, the first entry wins, so the table's order matters:
    // 0x09 gives Key_Tab, not Key_Backtab, and 0x0D gives Key_Return, not Key_Enter.
    for (const auto& [qt, vk] : kNamedKeys)
      if (vk == virtualKey) {
        key = qt;
        break;
      }
  }
  // Without this exit, an unknown key with modifiers would give a nonzero value made of modifier
  // bits alone.
  if (key == 0) return 0;
  // Qt's modifier bits lie apart from its key codes, so both fit in one int: 0x74 with 0x0006
  // becomes Ctrl+Shift+F5.
  if ((modifiers & kModControl) != 0) key |= Qt::ControlModifier;
  if ((modifiers & 0x0001) != 0) key |= Qt::AltModifier;
  if ((modifiers & 0x0004) != 0) key |= Qt::ShiftModifier;
  if ((modifiers & 0x0008) != 0) key |= Qt::MetaModifier;
  return key;
}

}  // namespace kov
