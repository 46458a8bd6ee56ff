// The host window of a Flash object: it holds one player control, loads the movie,
// applies the object's settings, answers the Flash script commands, and turns the
// movie's FSCommand "KOV" into a script that the main window runs later. Before a movie
// is shown it makes sure a player is there and is new enough for the movie.
#pragma once
#include <QPointer>
#include <memory>
#include <string>
#include <string_view>

#include "media/flash/flash_control.h"
#include "media/flash/flash_settings.h"
#include "media/windowed/host_window.h"
#include "player/pages/object_companions.h"

namespace kov {

class IDialogService;

// What a Flash host needs of its main window.
class IFlashHostWindow {
 public:
  virtual ~IFlashHostWindow() = default;
  // The project allows installing the Flash player without asking.
  virtual bool QuietFlashInstall() const = 0;
  virtual IDialogService& Dialogs() = 0;
  // Queues a script text and posts the message that runs it.
  virtual void QueueFlashScript(const std::string& text) = 0;
  virtual std::string ExpandPathMacros(std::string_view text) = 0;
};

class CFlashHost : public IFlashHost, public CWindowedHostBase {
 public:
  CFlashHost(IFlashHostWindow& window, FlashControlFactory factory);
  ~CFlashHost() override;

  // Makes the host window at `placed` in `parent` and the control inside it. False when
  // no control could be made (the window is there, hidden, and shows nothing).
  bool Create(const Rect& placed, QWidget* parent, const std::string& movie);
  void LoadMovie(int layer, const std::string& path);
  void ApplySettings(const FlashSettings& settings);
  void SetPlaying(bool playing);
  void Close();
  // A box through the dialog service; in quiet mode "yes" without showing anything.
  int AskUser(std::string_view text, std::string_view caption, unsigned type);
  void OnFSCommand(const std::string& command, const std::string& argument);

  // IFlashHost.
  void RunCommand(const std::string& text) override;
  std::string GetProperty(const std::string& name) override;

  // Expires when the host is deleted: a box runs the event loop, which may free the host.
  std::weak_ptr<void> Life() const { return m_life; }
  bool HasControl() const { return m_control != nullptr; }
  IFlashControl* Control() const { return m_control.get(); }
  const std::string& Movie() const { return m_movie; }

 private:
  // False when the host was freed meanwhile.
  bool CheckMovieVersion(const std::string& path);
  void InstallRightClickHook();
  void RemoveRightClickHook();

  IFlashHostWindow& m_window;
  FlashControlFactory m_factory;
  bool m_created = false;
  std::unique_ptr<IFlashControl> m_control;
  bool m_mainWindowSet = false;
  bool m_quiet = false;
  std::string m_movie;
  // A movie from the network may not run project scripts.
  bool m_movieIsLocal = false;
  QPointer<QWidget> m_hooked;
  std::shared_ptr<int> m_life = std::make_shared<int>(0);
};

}  // namespace kov
