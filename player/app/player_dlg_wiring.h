// The parts the main window holds beside its own state and connects at set-up: the file,
// dialog, clipboard, printing and system commands, the media commands, the video
// windows' maker, the MCI interpreter, the launcher, and what they reach of the window.
#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace kov {

class CFileCommandSet;
class CLauncher;
class IMciService;
class CPlayerDlg;
class IVideoWindowMaker;
class PlayerVideoHost;
class PlayerWindow;

class PlayerDlgWiring {
 public:
  explicit PlayerDlgWiring(CPlayerDlg& dlg);
  ~PlayerDlgWiring();
  PlayerDlgWiring(const PlayerDlgWiring&) = delete;
  PlayerDlgWiring& operator=(const PlayerDlgWiring&) = delete;

  // Once the window exists: the commands registered with the executor, the song list
  // handed to the evaluator's owner.
  void SetUp(PlayerWindow& window);
  // The open project is left (closed, or replaced by another read whole).
  void LeaveProject();
  // A project was read whole.
  void ProjectRead();

  CFileCommandSet* FileCommands() const;
  // Click actions' and Run's launcher of programs, folders, documents and players.
  CLauncher* Launcher() const;
  // The main window as its video windows see it.
  PlayerVideoHost& VideoHost() const;
  // What makes a video object's window (none before the set-up).
  IVideoWindowMaker* VideoMaker() const;
  // The window's MCI interpreter; null before set-up.
  IMciService* Mci() const;

 private:
  struct Parts;
  CPlayerDlg& m_dlg;
  std::unique_ptr<Parts> m_parts;
};

}  // namespace kov
