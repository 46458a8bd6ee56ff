/*
 * Tells whether the bundled player can be used by looking for its script on disk, and keeps the
 * answers in one record shared by the whole process.
 */
#include "media/flash/flash_player_state.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace kov {

namespace {

std::string& BundleFolderSetting() {
  static std::string folder;
  return folder;
}

}  // namespace

FlashPlayerState& FlashState() {
  static FlashPlayerState state;
  return state;
}

std::string FlashBundleFolder() {
  // Setting an empty folder brings the default back.
  if (!BundleFolderSetting().empty()) return BundleFolderSetting();
  return (QCoreApplication::applicationDirPath() + "/ruffle").toStdString();
}

void SetFlashBundleFolder(const std::string& folder) {
  BundleFolderSetting() = folder;
}

int GetInstalledFlashVersion() {
  const QFileInfo script(QString::fromStdString(FlashBundleFolder()) + "/ruffle.js");
  return script.isFile() ? kBundledFlashPlayerVersion : -1;
}

// A missing player is remembered for the run, while a found one is looked for again at each call.
// A different folder must therefore be set before the first call that fails.
bool EnsureFlashInstalled() {
  FlashPlayerState& s = FlashState();
  if (s.embeddedInstallationDone) return s.installationSucceeded;
  s.installedVersion = GetInstalledFlashVersion();
  s.installationSucceeded = s.installedVersion > 0;
  if (s.installationSucceeded) return true;
  s.embeddedInstallationDone = true;
  return s.installationSucceeded;
}

bool DownloadAndInstallFlash() {
  FlashPlayerState& s = FlashState();
  if (s.installationAttempted) return s.installationSucceeded;
  s.installationAttempted = true;
  return s.installationSucceeded;
}

// For example, 12 gives 10, 22 gives 11, 23 gives 12 and 43 gives 32.
int RequiredFlashPlayerMajor(int swfVersion) {
  if (swfVersion <= 10) return swfVersion;
  if (swfVersion <= 12) return 10;
  if (swfVersion <= 22) return 11;
  return swfVersion - 11;
}

}  // namespace kov
