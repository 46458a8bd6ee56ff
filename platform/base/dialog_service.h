// The player's message boxes, as every module sees them: one call with the text, the
// caption and the Win32 style bits, answering with the Win32 button id. The Qt layer shows
// real modal boxes; tests hand in a recording fake, so no box ever blocks a test.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/colorref.h"
#include "platform/base/logfont.h"

namespace kov {

// Style bits (MB_*) and answers (ID*) with their Win32 values, so that callers can pass
// on what a project or a script asks for unchanged.
inline constexpr unsigned kMbOk = 0x00;
inline constexpr unsigned kMbOkCancel = 0x01;
inline constexpr unsigned kMbYesNo = 0x04;
inline constexpr unsigned kMbIconError = 0x10;
inline constexpr unsigned kMbIconQuestion = 0x20;
inline constexpr unsigned kMbIconWarning = 0x30;
inline constexpr unsigned kMbIconInformation = 0x40;

inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

// The caption of a box whose caller names none: the application title.
inline constexpr std::string_view kApplicationTitle = "KOVRAN Player";

class IDialogService {
 public:
  virtual ~IDialogService() = default;
  // Texts are 8-bit code-page bytes, as project texts are. Returns the button pressed.
  virtual int MessageBox(std::string_view text, std::string_view caption, unsigned style) = 0;

  // The font dialog: screen fonts with underline and strike-out, no colour choice. It
  // starts from `initial` (none: the dialog's default). The font chosen keeps the initial
  // character set, since the dialog offers none; nothing on cancel.
  virtual std::optional<LOGFONT> ChooseFont(const std::optional<LOGFONT>& /*initial*/) {
    return std::nullopt;
  }
  // The colour dialog over the main window, starting from `initial`; nothing on cancel.
  virtual std::optional<COLORREF> ChooseColor(COLORREF /*initial*/) { return std::nullopt; }

  // The standard box: OK only, the application title, the warning icon.
  int ShowMessage(std::string_view text) {
    return MessageBox(text, kApplicationTitle, kMbOk | kMbIconWarning);
  }
};

}  // namespace kov
