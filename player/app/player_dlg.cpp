/*
 * Opens projects and swaps them into the running player. Start-up reads the trailer and the
 * appended project from the program file, settles the single-instance question, then tries the
 * project file from the command line before falling back to the appended one. All roads meet in
 * ReadProject, which loads into a separate document and touches the open project only after a
 * complete load. The starting flag, set during start-up alone, changes which font is used and how
 * a bad version is handled.
 */
#include "player/app/player_dlg.h"

#include <unistd.h>

#include <filesystem>
#include <new>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/base/winpath.h"
#include "player/app/player_app.h"
#include "player/app/player_dlg_wiring.h"
#include "player/document/byte_source.h"
#include "player/document/record_read_context.h"
#include "player/document/standalone_trailer.h"

namespace kov {

namespace {

constexpr const char* kCannotOpen = "Cannot Open ";
constexpr const char* kCorruptedBlock = "Corrupted stand-alone file (2)";

// The path from the root: "<SrcDir>" must name the same folder whichever folder the player
// works in later.
std::string AbsolutePath(const std::string& nativePath) {
  // In "/home/u", "../p/a.prj" becomes "/home/p/a.prj". If the absolute path cannot be formed, the
  // path is returned as given.
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(nativePath, error);
  return error ? nativePath : absolute.lexically_normal().string();
}

}  // namespace

std::string CurrentProgramFile() {
  std::vector<char> buffer(4096);
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
  // readlink cuts a long path without an error, so a completely filled buffer counts as failure.
  // It also writes no terminating null, which is why the length is passed below.
  if (n <= 0 || static_cast<size_t>(n) >= buffer.size()) return {};
  return std::string(buffer.data(), static_cast<size_t>(n));
}

// Members are initialised in the order of their declaration: the program file and code page must
// stay declared before the project file and document, which are built from them. The dialog
// service is dereferenced at once and must not be null.
CPlayerDlg::CPlayerDlg(PlayerDlgServices services)
    : m_dialogs(*services.dialogs),
      m_hooks(services.hooks ? *services.hooks : m_defaultHooks),
      m_profile(services.profile),
      m_extraction(std::move(services.extraction)),
      m_programFile(services.programFile.empty() ? CurrentProgramFile() : std::move(services.programFile)),
      m_codePage(services.codePage),
      m_projectFile(m_codePage.FromUtf8(m_programFile)),
      m_document(FolderPart(m_programFile), m_extraction) {
  // In force until SetWindowServices names others.
  MainWindowServices defaults;
  defaults.hooks = &m_scriptHooks;
  m_window.SetServices(defaults);
  RegisterSettingsCommands(m_executor.Commands(), m_settingsHost);
  RegisterPageCommands(m_executor.Commands(), m_pageCommandHost);
}

CPlayerDlg::~CPlayerDlg() {
  // The transition window goes first; then the window and what it holds, the document
  // last (its file store removes the extracted files).
  m_transition.reset();
  // The document is declared before the window members and so is destroyed after them; it must not
  // keep a link to them.
  m_document.SetMainWindow(nullptr);
}

void CPlayerDlg::ShowMessage(const std::string& text) {
  m_dialogs.ShowMessage(text);
}

bool CPlayerDlg::OpenStartupProject(const std::string& projectPath) {
  // Puts the flag back on every way out, including the early returns and an exception.
  struct StartingScope {
    bool& flag;
    bool saved;
    explicit StartingScope(bool& f) : flag(f), saved(f) { flag = true; }
    ~StartingScope() { flag = saved; }
  } starting(m_startup.starting);

  std::string cause;
  auto file = FileByteSource::Open(m_programFile, &cause);
  if (!file) {
    ShowMessage(kCannotOpen + m_codePage.FromUtf8(m_programFile) + "\n" + m_codePage.FromUtf8(cause));
    return false;
  }
  const StandaloneTrailerRead read = ReadStandaloneTrailer(*file);
  if (!read.trailer) {
    ShowMessage(read.message);
    return false;
  }
  // Stored before any later return, because the caller reads these fields to decide whether to
  // hand the command line to a running instance.
  m_startup.oneInstance = read.trailer->oneInstance;
  m_startup.mutexName = read.trailer->mutexName;
  std::optional<std::vector<uint8_t>> block;
  try {
    block = ReadStandaloneBlock(*file, *read.trailer);
  } catch (const std::bad_alloc&) {
    ShowMessage(kOutOfMemoryMessage);
    return false;
  }
  file.reset();
  if (!block) {
    ShowMessage(kCorruptedBlock);
    return false;
  }

  // Can only come after the trailer, which supplies the mutex name.
  m_startup.mutexExisted = m_hooks.CreateInstanceMutex(m_startup.mutexName);
  // Returns without a message: the caller recognises this case by mutexExisted. With newWindow
  // set, opening goes on even though another instance exists.
  if (!m_startup.newWindow && m_startup.oneInstance && m_startup.mutexExisted) return false;

  // A project file that fails to open or load is not the end; the appended block, already in
  // memory, is read instead.
  if (!projectPath.empty() && OpenProjectFile(projectPath)) return true;
  return Serialize(*block);
}

bool CPlayerDlg::OpenProjectFile(const std::string& path) {
  const std::string nativePath = NativePath(path, m_codePage);
  std::optional<std::vector<uint8_t>> bytes;
  try {
    bytes = ReadProjectFile(nativePath);
  } catch (const std::bad_alloc&) {
    ShowMessage(kOutOfMemoryMessage);
    return false;
  }
  if (!bytes) return false;
  // Made absolute now, since a relative path would change its meaning with the working folder.
  return ReadProject(*bytes, true, m_codePage.FromUtf8(AbsolutePath(nativePath)));
}

bool CPlayerDlg::Serialize(std::span<const uint8_t> bytes) {
  return ReadProject(bytes, false, m_codePage.FromUtf8(m_programFile));
}

bool CPlayerDlg::ReadProject(std::span<const uint8_t> bytes, bool switching, std::string sourceFile) {
  ProjectLoadOptions options;
  options.programFolder = FolderPart(m_programFile);
  options.extraction = m_extraction;
  // The profile's font applies only at start-up; a project opened later gets the default object
  // font.
  options.initialObjectFont = m_startup.starting && m_profile
                                  ? ReadFontProfile(*m_profile, DefaultObjectFont())
                                  : DefaultObjectFont();
  options.codePage = m_codePage;

  LoadedProject loaded = LoadProject(bytes, options);

  m_loadFailed = !loaded.Complete();
  if (!m_loadFailed) {
    // The open project is left only now, so that a project that fails to read leaves
    // it running as it was.
    if (switching) {
      // Running waits are stopped and timers killed while the old pages still exist, so that none
      // of them acts on the project that replaces it.
      m_executor.RaiseWaitStop();
      m_hooks.RaiseWaitStop();
      m_document.ResetMouseStates();
      m_hooks.KillPageAndScriptTimers();
      m_hooks.RemoveInstalledFonts();
      if (m_wiring) m_wiring->LeaveProject();
    }
    m_document.ReplaceProject(*loaded.document);
    // Events posted earlier carry the old number and can be told apart from those of the new
    // project.
    ++m_projectGeneration;
    // Has to precede the reset below, after which references to old objects would dangle.
    ForgetInputReferences();
    m_settings = std::move(loaded.settings);
    m_formatVersion = loaded.version;
    m_projectFile = std::move(sourceFile);
    // Null until the window is set up, as during the startup project.
    if (m_wiring) m_wiring->ProjectRead();
    if (CPlayerApp* app = CPlayerApp::Instance()) app->SetProjectFile(m_projectFile);
    // The old project goes here, before anything is shown.
    loaded.document.reset();
  }
  // Messages are shown for failed loads as well, and only after the swap is complete.
  for (const std::string& message : loaded.messages) ShowMessage(message);
  // Start-up is left out here, as its caller learns of the failure from the return value.
  if (loaded.outcome == LoadOutcome::BadVersion && !m_startup.starting) m_hooks.RunOkHandling();
  return !m_loadFailed;
}

}  // namespace kov
