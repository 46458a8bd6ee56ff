/*
 * Runs one Flash object from its first show to its close. Create settles the player question and
 * makes the window and the control; LoadMovie, ApplySettings and SetPlaying then pass the object's
 * wishes to that control and do nothing while there is none. Script text comes in through
 * RunCommand and GetProperty, and the movie's own commands leave through OnFSCommand. A question
 * to the user can free the host in the middle of a method, so code that may have asked looks at
 * the life token before it touches the host again.
 */
#include "media/flash/flash_host.h"

#include <QWidget>

#include "imaging/swf_header_reader.h"
#include "media/flash/flash_player_state.h"
#include "media/flash/movie_location.h"
#include "media/flash/right_click_hook.h"
#include "platform/base/codepage.h"
#include "platform/base/dialog_service.h"
#include "platform/base/numbers.h"
#include "platform/base/strings.h"
#include "platform/base/winpath.h"

namespace kov {

namespace {

// Yes/no, question icon, second button default, task-modal; OK, exclamation, task-modal.
constexpr unsigned kAskType = 0x2124;
constexpr unsigned kTellType = 0x2030;

// The header reader's path for a movie: local files only.
std::string HeaderPath(const std::string& movie) {
  // Any scheme, "file:" included, gives no path, so such a movie has version -1 and passes the
  // version check unasked.
  if (!MovieScheme(movie).empty()) return {};
  return NativePath(movie, SystemCodePage());
}

int MovieVersion(const std::string& movie) {
  const std::string path = HeaderPath(movie);
  return path.empty() ? -1 : GetSwfFileVersion(path);
}

}  // namespace

CFlashHost::CFlashHost(IFlashHostWindow& window, FlashControlFactory factory)
    : m_window(window), m_factory(std::move(factory)) {}

CFlashHost::~CFlashHost() {
  Close();
}

int CFlashHost::AskUser(std::string_view text, std::string_view caption, unsigned type) {
  if (m_quiet) return kIdYes;
  return m_window.Dialogs().MessageBox(text, caption, type);
}

bool CFlashHost::Create(const Rect& placed, QWidget* parent, const std::string& movie) {
  // A local copy of the token can still be asked after the host is gone, when m_life itself can no
  // longer be read.
  const std::weak_ptr<void> life = m_life;
  m_quiet = m_window.QuietFlashInstall();
  FlashPlayerState& state = FlashState();
  if (!EnsureFlashInstalled() && !state.installationAttempted) {
    // Asked once per run, whatever the answer.
    const bool yes = AskUser(kFlashNotInstalled, kFlashInstallCaption, kAskType) == kIdYes;
    if (life.expired()) return false;
    if (yes) DownloadAndInstallFlash();
    state.installationAttempted = true;
    if (!state.installationSucceeded) AskUser(kFlashInstallFailed, kFlashInstallCaption, kTellType);
    if (life.expired()) return false;
  }
  // Kept even when no control can be made, so that GetProperty still answers from the movie's file
  // header.
  m_movie = movie;
  if (!CheckMovieVersion(movie)) return false;
  if (!CreateHostWindow(parent, placed)) return true;
  m_created = true;
  // No player, no control.
  if (state.installedVersion > 0 && m_factory) m_control = m_factory(*HostWindow());
  if (!m_control) return false;
  m_control->onFSCommand = [this](const std::string& command, const std::string& argument) {
    OnFSCommand(command, argument);
  };
  // From here on FSCommands and movie names given to RunCommand are acted on, until Close turns
  // this off.
  m_mainWindowSet = true;
  return true;
}

// Asks at most once per run. With player 32, a movie of version 43 needs 32 and passes, while 44
// needs 33 and asks. A negative version on either side passes, and so does a refused or failed
// installation: the movie is then tried anyway.
bool CFlashHost::CheckMovieVersion(const std::string& path) {
  FlashPlayerState& state = FlashState();
  const int version = MovieVersion(path);
  if (version < 0 || state.installedVersion < 0 || state.versionQuestionAsked) return true;
  const int needed = RequiredFlashPlayerMajor(version);
  if (state.installedVersion >= needed) return true;
  state.versionQuestionAsked = true;
  const std::weak_ptr<void> life = m_life;
  if (AskUser(kFlashNeedsNewer, kFlashInstallCaption, kAskType) == kIdYes) DownloadAndInstallFlash();
  if (life.expired()) return false;
  if (state.installedVersion < needed) AskUser(kFlashInstallFailed, kFlashInstallCaption, kTellType);
  return !life.expired();
}

void CFlashHost::LoadMovie(int layer, const std::string& path) {
  if (!m_control) return;
  // After a false check this object is gone, so the check must stand first and m_control must not
  // be read.
  if (!CheckMovieVersion(path) || !m_control) return;
  m_movie = path;
  // OnFSCommand goes by this, so it is set before the new movie can send a command.
  m_movieIsLocal = IsLocalMovie(path);
  m_control->LoadMovie(layer, path);
}

void CFlashHost::ApplySettings(const FlashSettings& s) {
  if (!m_control) return;
  m_control->SetLoop(s.loop);
  m_control->SetMenu(s.menu);
  if (s.noRightClickMenu) InstallRightClickHook();
  m_control->SetQuality2(QualityWord(s.quality));
  // The object's color has red in the lowest byte, the control's in the third: 0x000000FF becomes
  // 0x00FF0000.
  m_control->SetBackgroundColor(SwapRedBlue(s.backgroundColor));
  // The player has no frame number to set: a given frame changes nothing.
}

void CFlashHost::SetPlaying(bool playing) {
  if (m_control) m_control->SetPlaying(playing);
}

void CFlashHost::InstallRightClickHook() {
  if (!m_control || !m_control->Widget()) return;
  // Remembered so that removal names the same widget; the pointer empties itself if the widget is
  // deleted first.
  m_hooked = m_control->Widget();
  // The qualified name is needed, since the method of the same name hides the free function.
  kov::InstallRightClickHook(m_hooked.data());
}

void CFlashHost::RemoveRightClickHook() {
  if (!m_hooked && !m_control) return;
  kov::RemoveRightClickHook(m_hooked.data());
  m_hooked.clear();
}

// The destructor runs this again after a page leave, so each step must bear being repeated. The
// callback is emptied before the control is freed, so that nothing the control does while going
// reaches the host.
void CFlashHost::Close() {
  RemoveRightClickHook();
  FreeHostWindow();
  if (m_control) m_control->onFSCommand = nullptr;
  m_control.reset();
  m_created = false;
  m_mainWindowSet = false;
}

void CFlashHost::OnFSCommand(const std::string& command, const std::string& argument) {
  if (ToLowerAscii(command) != "kov" || !m_mainWindowSet || !m_movieIsLocal) return;
  // Only queued, because this still runs inside the control's callback.
  m_window.QueueFlashScript(argument);
}

void CFlashHost::RunCommand(const std::string& text) {
  if (!m_control) return;
  const std::string verb = ToLowerAscii(text);
  if (verb == "play") {
    m_control->SetPlaying(true);
  } else if (verb == "stop") {
    m_control->SetPlaying(false);
  } else if (verb == "back" || verb == "forward" || verb == "rewind" || verb == "loop") {
    // The player has no frame stepping, rewinding or looping switch.
  } else if (verb == "minmenu") {
    m_control->SetMenu(false);
  } else if (verb == "fullmenu") {
    m_control->SetMenu(true);
  } else if (verb == "showmenu") {
    RemoveRightClickHook();
  } else if (verb == "hidemenu") {
    InstallRightClickHook();
  } else if (m_mainWindowSet) {
    // The text as given is used, not the lower-cased verb, since file names may depend on case.
    // Nothing follows the load, which may have freed the host.
    const std::string movie = m_window.ExpandPathMacros(text);
    LoadMovie(0, movie);
  }
}

std::string CFlashHost::GetProperty(const std::string& name) {
  const std::string key = ToLowerAscii(name);
  // Without a control these names fall through to the empty result at the end; the ones below need
  // only the movie's file or the installed player.
  if (m_control) {
    if (key == "scale") return m_control->Scale();
    if (key == "bgcolor") return m_control->BGColor();
    if (key == "quality") return m_control->Quality2();
    if (key == "playing") return m_control->IsPlaying() ? "true" : "false";
    if (key == "movie") return MovieFileName(m_control->Movie());
    if (key == "totalframes") return FormatInt(m_control->TotalFrames());
  }
  if (key == "originalwidth" || key == "originalheight") {
    Rect frame{};
    const std::string path = HeaderPath(m_movie);
    if (path.empty() || GetSwfFrameRect(path, frame) != 0) return "0";
    return FormatInt(key == "originalwidth" ? SwfStageWidth(frame) : SwfStageHeight(frame));
  }
  if (key == "fileversion") return FormatInt(MovieVersion(m_movie));
  if (key == "playerversion") return FormatInt(GetInstalledFlashVersion());
  return {};
}

}  // namespace kov
