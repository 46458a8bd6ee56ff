// Qt key codes as the virtual keys that the key scripts and the input fields know.
#pragma once

namespace kov {

inline constexpr unsigned kModControl = 0x0002;  // MOD_CONTROL

// The virtual key of a Qt key (Qt::Key), 0 for a key without one.
int VirtualKeyFromQt(int qtKey);
// The same with the keypad's digits (96 to 105) and the US layout's punctuation keys (186
// to 192, 219 to 222); `keypad` says the key is on the numeric keypad.
int VirtualKeyOfKeyEvent(int qtKey, bool keypad);
// The Qt key sequence value (key | modifiers) of a virtual key with MOD_ modifiers; 0 for
// a virtual key without a Qt key.
int QtKeyFromVirtualKey(int virtualKey, unsigned modifiers);

}  // namespace kov
