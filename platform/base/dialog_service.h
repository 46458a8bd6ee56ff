// The player's message boxes and standard dialogs, as every module sees them: a box is
// one call with the text, the caption and the Win32 style bits, answering with the Win32
// button id; the file, folder and print dialogs answer with what was chosen, or nothing on
// cancel. The Qt layer shows real modal dialogs; tests hand in a recording fake, so no
// dialog ever blocks a test.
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

enum class FileDialogMode { kOpen, kSave };

// A file chosen together with the filter pair it was chosen under (0 the first).
struct FileDialogChoice {
  std::string path;
  int filterIndex = 0;
};

// What the print dialog offers. Without a page range the dialog asks for no pages.
struct PrintDialogOptions {
  bool pageRange = false;
  int minPage = 1;
  int maxPage = 65535;
  bool printToFile = false;
};

// The printer chosen. `fromPage`..`toPage` is the range asked for (the whole range when
// all pages were chosen). With `printToFile` the output is a PDF file: `outputFile` when
// the dialog already named one, else the caller asks for it with a save dialog.
struct PrintDialogResult {
  std::string printerName;
  int fromPage = 1;
  int toPage = 1;
  bool printToFile = false;
  std::string outputFile;
};

class IDialogService {
 public:
  virtual ~IDialogService() = default;
  // Texts are 8-bit code-page bytes, as project texts are. Returns the button pressed.
  virtual int MessageBox(std::string_view text, std::string_view caption, unsigned style) = 0;
  // The same box, ended with 1 (OK) when nobody answered within `timeoutMs` (0: no
  // time-out); `timedOut` tells which. The time-out ends this box only.
  virtual int MessageBoxWithTimeout(std::string_view text, std::string_view caption, unsigned style,
                                    int timeoutMs, bool& timedOut) {
    (void)timeoutMs;
    timedOut = false;
    return MessageBox(text, caption, style);
  }

  // The open or save dialog. `filter` holds pairs of description and pattern joined by
  // "|" ("Texts|*.txt|All files|*.*||"); `defaultName` is both the initial file name and
  // the default extension. Returns the full path chosen (code-page text, "/" separators).
  virtual std::optional<std::string> GetFileName(FileDialogMode, std::string_view /*filter*/,
                                                 std::string_view /*defaultName*/) {
    return std::nullopt;
  }
  // The same dialog, answering with the filter the user chose as well.
  virtual std::optional<FileDialogChoice> ChooseFile(FileDialogMode mode, std::string_view filter,
                                                     std::string_view defaultName) {
    std::optional<std::string> path = GetFileName(mode, filter, defaultName);
    if (!path) return std::nullopt;
    return FileDialogChoice{std::move(*path), 0};
  }
  // The folder browser rooted at `initialFolder` (nothing outside it can be chosen; an
  // empty text roots it at the file system's root). A missing initial folder returns
  // nothing without showing anything.
  virtual std::optional<std::string> BrowseForFolder(std::string_view /*title*/,
                                                     std::string_view /*initialFolder*/) {
    return std::nullopt;
  }
  virtual std::optional<PrintDialogResult> ChoosePrinter(const PrintDialogOptions&) { return std::nullopt; }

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
