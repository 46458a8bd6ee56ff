// "<Temp>" and "<Embedded>": the player's temporary folder and the sub-folder that
// embedded files are extracted to. Both belong to this user alone (mode 0700, owned by
// the effective user, no symbolic link), so that another user can neither read what a
// project extracts nor plant a file or a link where the player is about to write.
//
// "<Temp>" lies under $XDG_RUNTIME_DIR when that is set, else under $TMPDIR or /tmp;
// "<Embedded>" is its "KOVRANdel" sub-folder, the name the format has always used.
#pragma once
#include <string>
#include <string_view>

namespace kov {

inline constexpr std::string_view kEmbeddedFolderName = "KOVRANdel";

struct PrivateTempFolders {
  std::string temp;      // "<Temp>", a native path without a trailing "/"; empty when none
  std::string embedded;  // "<Embedded>"; empty when none
};

// The folder the private folders are made in: $XDG_RUNTIME_DIR, else $TMPDIR, else /tmp
// (a variable counts only when it holds an absolute path).
std::string PrivateTempBase();

// Makes `path` a folder of this user's only: creates it with mode 0700, or accepts an
// existing real folder owned by the effective user and narrows its mode to 0700. False
// for anything else (a link, a file, another user's folder).
bool EnsurePrivateFolder(const std::string& path);

// Makes "<Temp>" and "<Embedded>" in `base`. When the usual name is taken by something
// that is not ours, a fresh folder with a unique name is made instead. Members are empty
// when no private folder can be had; nothing is then extracted.
PrivateTempFolders OpenPrivateTempFolders(const std::string& base = PrivateTempBase());

}  // namespace kov
