// The player's Media Control Interface: command strings in, answers out, one interpreter
// per main window. It stands in for the system's MCI string interface with the playback
// subset that pages and scripts use (open with alias, play, pause, resume, stop, seek,
// close, status, set time format, put window, window state); every other command fails
// with an empty answer. Each device is one media graph, the same engine the video window
// plays through; a device opened with a parent window shows its video in a window of its
// own inside that parent.
#pragma once
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "media/video/media_graph.h"
#include "platform/base/mci_service.h"

namespace kov {

class IWaitService;

// The error numbers the interpreter answers with, as scripts know them.
inline constexpr int kMciErrorUnrecognizedKeyword = 259;
inline constexpr int kMciErrorUnrecognizedCommand = 261;
inline constexpr int kMciErrorBadInteger = 270;
inline constexpr int kMciErrorMissingParameter = 273;
inline constexpr int kMciErrorFileNotFound = 275;
inline constexpr int kMciErrorOutOfRange = 282;
inline constexpr int kMciErrorDuplicateAlias = 289;
inline constexpr int kMciErrorBadTimeFormat = 293;
inline constexpr int kMciErrorInvalidFile = 296;
inline constexpr int kMciErrorNoWindow = 346;

// An open waits at most this long for the graph's outcome.
inline constexpr int kMciOpenTimeoutMs = 10000;

struct MciServices {
  MediaGraphFactory graphs;      // required
  IWaitService* wait = nullptr;  // required: opens and "play ... wait" wait through it
  // The element of an open as this machine opens it (path macros expanded, native
  // path); none: used as written.
  std::function<std::string(std::string_view element)> resolvePath;
  // The widget of a window handle; none: QWidget::find.
  std::function<QWidget*(uint64_t handle)> findWindow;
};

class MciInterpreter final : public IMciService {
 public:
  explicit MciInterpreter(MciServices services);
  ~MciInterpreter() override;
  MciInterpreter(const MciInterpreter&) = delete;
  MciInterpreter& operator=(const MciInterpreter&) = delete;

  int SendString(std::string_view command, std::string& answer) override;

  // Closes every device, as "close all" does.
  void CloseAll();

  // What the tests look at: the open devices' names, a device's graph and window.
  std::vector<std::string> DeviceNames() const;
  IMediaGraph* GraphOf(std::string_view name) const;
  QWidget* WindowOf(std::string_view name) const;

 private:
  struct Device;
  struct Words;

  int Run(Words& words, std::string& answer);
  int Open(Words& words);
  int Play(Device& device, Words& words);
  int Seek(Device& device, Words& words);
  int Status(Device& device, Words& words, std::string& answer);
  int Set(Device& device, Words& words);
  int Put(Device& device, Words& words);
  int Window(Device& device, Words& words);
  int WaitForPlayEnd(uint64_t serial);

  Device* Find(uint64_t serial) const;
  // The open device whose name is the longest that `text` begins with, followed by a
  // blank or the end; `length` receives the name's length.
  Device* Match(std::string_view text, size_t& length) const;
  void Close(uint64_t serial);
  // Ends plays that passed their end point.
  void CheckPlayEnds();
  void UpdateBoundsTimer();

  MciServices m_services;
  std::vector<std::unique_ptr<Device>> m_devices;
  uint64_t m_nextSerial = 1;
  QTimer m_boundsTimer;
};

}  // namespace kov
