// Whether a Flash player is there to show movies, and the questions about installing one.
// The player is the Ruffle bundle that the build puts beside the program; it plays what
// Flash Player 32 plays. Nothing is ever downloaded or installed at run time: the
// installer's roads keep only their once-per-run answers.
#pragma once
#include <string>

namespace kov {

// The texts of the installation questions and messages.
inline constexpr int kFlashInstallCaptionId = 26044;
inline constexpr const char* kFlashInstallCaption = "Flash Player installation";
inline constexpr const char* kFlashNotInstalled = "The Flash player is not installed. Install it now?";
inline constexpr const char* kFlashInstallFailed = "The Flash player could not be installed.";
inline constexpr const char* kFlashNeedsNewer = "This movie needs a newer Flash player. Install it now?";

// The major version of Flash Player that the bundle stands for.
inline constexpr int kBundledFlashPlayerVersion = 32;

// Process-wide, for one run: false and -1 at start.
struct FlashPlayerState {
  int installedVersion = -1;
  bool installationSucceeded = false;
  bool installationAttempted = false;
  bool embeddedInstallationDone = false;
  bool versionQuestionAsked = false;
};
FlashPlayerState& FlashState();

// The folder that holds the bundle (its "ruffle.js"): "ruffle" beside the program unless
// set.
std::string FlashBundleFolder();
void SetFlashBundleFolder(const std::string& folder);

// kBundledFlashPlayerVersion with the bundle in its folder, else -1.
int GetInstalledFlashVersion();
// True when a player is installed. No installer is run here.
bool EnsureFlashInstalled();
// The once-per-run answer of the download road, which this player does not have.
bool DownloadAndInstallFlash();

// The player major that a movie of `swfVersion` needs: versions 1 to 10 their own, 11
// and 12 need 10, 13 to 22 need 11, 23 and later the version less 11.
int RequiredFlashPlayerMajor(int swfVersion);

}  // namespace kov
