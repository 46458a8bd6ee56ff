/*
 * Runs text commands that open, play, seek, query and close named media devices. SendString gives
 * Run a cursor over the words; Run finds the device by name and hands the rest of the command to
 * the verb's handler. Graph events arrive through the device's listener methods, which change its
 * mode and wake a waiting command. Opening and "play ... wait" pump events, and other commands may
 * close the device meanwhile, so they keep its serial number and look it up again afterwards.
 * Positions are held in 100-ns units and converted where a command gives or asks for them.
 */
#include "media/mci/mci_interpreter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>

#include "platform/base/wait_service.h"

namespace kov {

namespace {

// Answered while a device is still opening, for the device verbs other than "status" and "close".
constexpr int kMciErrorNotReady = 276;
constexpr int64_t kUnitsPerMs = 10000;
// How often a play with a "to" position is compared with the graph's position. The end may be
// noticed about this much late, which CheckPlayEnds corrects by setting the position.
constexpr int kBoundsCheckMs = 15;
// A "play ... wait" pumps in slices of this length, looking at its device between them.
constexpr auto kPlayWaitSlice = std::chrono::milliseconds(500);

bool Blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Folds ASCII letters only, whatever the locale, so code-page bytes above 127 must match exactly.
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// These words end an unquoted phrase. "alias long wait" gives the alias "long" and then the option
// "wait"; a name that contains such a word has to be quoted.
constexpr std::string_view kOpenKeywords[] = {"type",      "alias", "style", "parent",
                                              "shareable", "wait",  "notify"};

bool IsOpenKeyword(std::string_view word) {
  return std::any_of(std::begin(kOpenKeywords), std::end(kOpenKeywords),
                     [word](std::string_view k) { return SameNoCase(word, k); });
}

// Decimal digits only, at most 18 of them.
std::optional<int64_t> Unsigned(std::string_view word) {
  // Eighteen nines are below the 64-bit limit of about 9.22e18, so the sum below cannot overflow.
  // An empty word is no number.
  if (word.empty() || word.size() > 18) return std::nullopt;
  int64_t value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// A signed 32-bit decimal.
std::optional<int> Signed(std::string_view word) {
  const bool negative = !word.empty() && word[0] == '-';
  const std::optional<int64_t> magnitude = Unsigned(negative ? word.substr(1) : word);
  // The range is symmetric: -2147483647 is accepted, while -2147483648 is refused because its
  // magnitude is above the maximum.
  if (!magnitude || *magnitude > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(negative ? -*magnitude : *magnitude);
}

// Rounds to the nearest integer. The limits of 9.0e18 lie inside the 64-bit range, so llround
// never gets a value it cannot represent; infinities and NaN become 0.
int64_t SaturatingUnits(double units) {
  if (!std::isfinite(units)) return 0;
  if (units >= 9.0e18) return std::numeric_limits<int64_t>::max();
  if (units <= -9.0e18) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(std::llround(units));
}

// What a waiter and the device's graph events share; a waiter holds it across its pump,
// so the device may go meanwhile.
struct DeviceSignals {
  bool wake = false;
  bool openFinished = false;
  int32_t openCode = 0;
  bool firstFrame = false;
  bool gone = false;
};

// A device starts as kNotReady and leaves that mode only at the end of a successful Open.
enum class DeviceMode { kNotReady, kStopped, kPlaying, kPaused };

}  // namespace

// A cursor over the command's blank-separated words.
struct MciInterpreter::Words {
  std::string_view text;
  size_t pos = 0;

  void SkipBlanks() {
    while (pos < text.size() && Blank(text[pos])) ++pos;
  }
  bool AtEnd() {
    SkipBlanks();
    return pos >= text.size();
  }
  std::string_view Rest() {
    SkipBlanks();
    return text.substr(pos);
  }
  // Looks at the next word without taking it; only the blanks before it are passed. At the end the
  // word is empty.
  std::string_view Peek() {
    SkipBlanks();
    size_t end = pos;
    while (end < text.size() && !Blank(text[end])) ++end;
    return text.substr(pos, end - pos);
  }
  std::string_view Next() {
    const std::string_view word = Peek();
    pos += word.size();
    return word;
  }
  // Consumes the next word only when all of it equals the keyword, so handlers can try one keyword
  // after another.
  bool Take(std::string_view keyword) {
    if (!SameNoCase(Peek(), keyword)) return false;
    Next();
    return true;
  }
  // A quoted text, or the words up to the first open keyword (or the end), inner blanks
  // as written. None for a quote that does not end.
  std::optional<std::string> Phrase() {
    SkipBlanks();
    if (pos < text.size() && text[pos] == '"') {
      const size_t close = text.find('"', pos + 1);
      if (close == std::string_view::npos) return std::nullopt;
      std::string inside(text.substr(pos + 1, close - pos - 1));
      pos = close + 1;
      return inside;
    }
    const size_t start = pos;
    size_t end = pos;
    // Peek moves pos over blanks, so `end` keeps the place after the last accepted word. "my
    // song.mp3 alias a" yields "my song.mp3", without the blank before "alias", and pos is set
    // back to that place.
    for (;;) {
      const std::string_view word = Peek();
      if (word.empty() || IsOpenKeyword(word)) break;
      pos += word.size();
      end = pos;
    }
    pos = end;
    return std::string(text.substr(start, end - start));
  }
};

struct MciInterpreter::Device final : IMediaGraphListener {
  // Waiters are told first, through the signals they share. The graph goes before the window
  // because it was created with that window and with this device as its listener.
  ~Device() override {
    shared->gone = true;
    shared->wake = true;
    graph.reset();
    if (window) {
      window->hide();
      window->deleteLater();
    }
  }

  void OnOpenFinished(int32_t code) override {
    // Only the first result counts; a later one cannot change an open already decided.
    if (shared->openFinished) return;
    shared->openFinished = true;
    shared->openCode = code;
    shared->wake = true;
  }
  void OnFirstFrame() override {
    shared->firstFrame = true;
    shared->wake = true;
  }
  void OnEndOfMedia() override {
    if (mode != DeviceMode::kPlaying || !graph) return;
    // A repeat goes on without raising wake, so a "play ... wait" keeps waiting through the
    // rounds.
    if (repeat) {
      graph->SetPosition(playFrom);
      graph->Run();
      return;
    }
    // The bounds timer may still be running here; its next tick finds no bounded play and stops
    // it.
    mode = DeviceMode::kStopped;
    atEnd = true;
    playTo.reset();
    shared->wake = true;
  }
  void OnGraphError(int32_t code) override {
    // An error before the open has finished is the open's result. Code 0 would read as success in
    // Open, so it is replaced by kMediaFailed.
    if (!shared->openFinished) {
      OnOpenFinished(code != 0 ? code : kMediaFailed);
      return;
    }
    if (mode == DeviceMode::kPlaying || mode == DeviceMode::kPaused) mode = DeviceMode::kStopped;
    shared->wake = true;
  }

  // Returns 0 for a missing or unusable rate. The conversions test for that before they divide,
  // and then count in milliseconds.
  double FrameRate() const {
    const double fps = graph ? graph->FrameRate() : 0.0;
    return std::isfinite(fps) && fps > 0 ? fps : 0.0;
  }
  // A result of 0 means the length is not known; the position checks then set no upper limit.
  int64_t DurationUnits() const {
    return graph ? std::max<int64_t>(0, graph->DurationMs()) * kUnitsPerMs : 0;
  }
  int64_t PositionUnits() const {
    if (!graph) return 0;
    const int64_t duration = DurationUnits();
    // After the natural end the full length is reported, wherever the graph itself stands.
    if (atEnd) return duration;
    const int64_t position = std::max<int64_t>(0, graph->Position());
    return duration > 0 ? std::min(position, duration) : position;
  }
  // A value in the device's time format as 100-ns units, and back.
  int64_t ToUnits(int64_t value) const {
    // At 25 frames per second, frame 50 is 50 * 1e7 / 25 = 20000000 units, or 2 seconds. In
    // milliseconds the value 2000 gives the same.
    if (frames && FrameRate() > 0) return SaturatingUnits(static_cast<double>(value) * 1e7 / FrameRate());
    return SaturatingUnits(static_cast<double>(value) * kUnitsPerMs);
  }
  int64_t FromUnits(int64_t units) const {
    if (frames && FrameRate() > 0) return SaturatingUnits(static_cast<double>(units) * FrameRate() / 1e7);
    // Cuts off the part below a millisecond: 12349999 units are 1234.
    return units / kUnitsPerMs;
  }
  // A position given in the command, in units; none when it is no number or beyond the
  // media's length.
  std::optional<int64_t> PositionArgument(std::string_view word) const {
    const std::optional<int64_t> value = Unsigned(word);
    if (!value) return std::nullopt;
    // Compared in the device's own format, so the number that "status ... length" answers is
    // itself accepted, even where the conversion dropped a fraction.
    const int64_t length = FromUnits(DurationUnits());
    if (DurationUnits() > 0 && *value > length) return std::nullopt;
    return ToUnits(*value);
  }
  void Rest() {
    if (graph) graph->Rest();
  }

  uint64_t serial = 0;
  std::string name;
  std::shared_ptr<DeviceSignals> shared = std::make_shared<DeviceSignals>();
  std::unique_ptr<IMediaGraph> graph;
  QPointer<QWidget> window;
  DeviceMode mode = DeviceMode::kNotReady;
  bool frames = false;
  bool repeat = false;
  bool atEnd = false;
  int64_t playFrom = 0;
  std::optional<int64_t> playTo;
};

// The timer is a member, so the connection that captures `this` ends with the interpreter. It is
// started only by UpdateBoundsTimer.
MciInterpreter::MciInterpreter(MciServices services) : m_services(std::move(services)) {
  m_boundsTimer.setInterval(kBoundsCheckMs);
  QObject::connect(&m_boundsTimer, &QTimer::timeout, [this] { CheckPlayEnds(); });
}

MciInterpreter::~MciInterpreter() {
  CloseAll();
}

void MciInterpreter::CloseAll() {
  // Taken out first: a device's end may reach back into the list.
  std::vector<std::unique_ptr<Device>> devices = std::move(m_devices);
  m_devices.clear();
  devices.clear();
  m_boundsTimer.stop();
}

std::vector<std::string> MciInterpreter::DeviceNames() const {
  std::vector<std::string> names;
  for (const auto& d : m_devices) names.push_back(d->name);
  return names;
}

// The pointer is borrowed and lasts only until the device closes. Open refuses names that differ
// only in case, so the first match is the only one.
IMediaGraph* MciInterpreter::GraphOf(std::string_view name) const {
  for (const auto& d : m_devices)
    if (SameNoCase(d->name, name)) return d->graph.get();
  return nullptr;
}

// Null also for a known device that has no window, or whose window was destroyed with its parent.
QWidget* MciInterpreter::WindowOf(std::string_view name) const {
  for (const auto& d : m_devices)
    if (SameNoCase(d->name, name)) return d->window.data();
  return nullptr;
}

// Serial numbers are handed out once and not reused, so a device closed and opened again under the
// same name is not mistaken for the old one.
MciInterpreter::Device* MciInterpreter::Find(uint64_t serial) const {
  for (const auto& d : m_devices)
    if (d->serial == serial) return d.get();
  return nullptr;
}

// Names may contain blanks, so the text is compared with each whole name and the longest match
// wins. With devices "song" and "song two", the text "song two from 5" gives the second and a
// length of 8. A name must be followed by a blank or the end: "songs" does not match "song".
MciInterpreter::Device* MciInterpreter::Match(std::string_view text, size_t& length) const {
  Device* best = nullptr;
  length = 0;
  for (const auto& d : m_devices) {
    const size_t n = d->name.size();
    if (n == 0 || n <= length || text.size() < n) continue;
    if (!SameNoCase(text.substr(0, n), d->name)) continue;
    if (text.size() > n && !Blank(text[n])) continue;
    best = d.get();
    length = n;
  }
  return best;
}

// The device leaves the list before it is destroyed, so nothing its end sets off can find it
// there. An unknown serial does nothing.
void MciInterpreter::Close(uint64_t serial) {
  const auto it = std::find_if(m_devices.begin(), m_devices.end(),
                               [serial](const auto& d) { return d->serial == serial; });
  if (it == m_devices.end()) return;
  std::unique_ptr<Device> device = std::move(*it);
  m_devices.erase(it);
  device.reset();
  UpdateBoundsTimer();
}

// Ends or restarts the plays that have reached their "to" position; the end of the media itself
// comes through OnEndOfMedia. The timer, each command and the wait loop call this.
void MciInterpreter::CheckPlayEnds() {
  for (const auto& d : m_devices) {
    if (d->mode != DeviceMode::kPlaying || !d->playTo || !d->graph) continue;
    if (d->graph->Position() < *d->playTo) continue;
    if (d->repeat) {
      d->graph->SetPosition(d->playFrom);
      continue;
    }
    d->graph->Rest();
    // The check comes a little after the position was passed, so the device is set back to exactly
    // where it was told to end.
    d->graph->SetPosition(*d->playTo);
    d->mode = DeviceMode::kStopped;
    d->playTo.reset();
    d->shared->wake = true;
  }
  UpdateBoundsTimer();
}

void MciInterpreter::UpdateBoundsTimer() {
  const bool wanted = std::any_of(m_devices.begin(), m_devices.end(), [](const auto& d) {
    return d->mode == DeviceMode::kPlaying && d->playTo.has_value();
  });
  // Started only when idle, because starting a running QTimer begins its interval anew.
  if (wanted && !m_boundsTimer.isActive()) m_boundsTimer.start();
  if (!wanted && m_boundsTimer.isActive()) m_boundsTimer.stop();
}

int MciInterpreter::SendString(std::string_view command, std::string& answer) {
  answer.clear();
  // Plays that are past their end are settled first, so that a "status ... mode" does not answer
  // "playing" merely because the timer has not fired yet.
  CheckPlayEnds();
  Words words{command};
  const int result = Run(words, answer);
  // A handler may have filled the answer before it met an unwanted word; a failed command answers
  // nothing.
  if (result != 0) answer.clear();
  if (answer.size() > kMciAnswerBufferSize - 1) answer.resize(kMciAnswerBufferSize - 1);
  return result;
}

int MciInterpreter::Run(Words& words, std::string& answer) {
  const std::string_view verb = words.Next();
  if (SameNoCase(verb, "open")) return Open(words);

  static constexpr std::string_view kDeviceVerbs[] = {"play",  "pause",  "resume", "stop", "seek",
                                                      "close", "status", "set",    "put",  "window"};
  // An unknown verb is reported before the device name is looked at.
  if (std::none_of(std::begin(kDeviceVerbs), std::end(kDeviceVerbs),
                   [verb](std::string_view v) { return SameNoCase(verb, v); }))
    return kMciErrorUnrecognizedCommand;

  size_t length = 0;
  Device* device = Match(words.Rest(), length);
  // A device that is itself named "all" goes first: only when no name matches does "close all"
  // close everything.
  if (SameNoCase(verb, "close") && !device && SameNoCase(words.Rest(), "all")) {
    CloseAll();
    return 0;
  }
  if (!device) return words.AtEnd() ? kMciErrorMissingParameter : kMciErrorInvalidDeviceName;
  // Rest() has already moved pos over the blanks, so adding the name's length lands right after
  // the name.
  words.pos += length;

  // Status and close come before the readiness check, so a device can be queried or closed while
  // its Open is still pumping.
  if (SameNoCase(verb, "status")) return Status(*device, words, answer);
  if (SameNoCase(verb, "close")) {
    if (!words.AtEnd()) return kMciErrorUnrecognizedKeyword;
    Close(device->serial);
    return 0;
  }
  if (device->mode == DeviceMode::kNotReady) return kMciErrorNotReady;
  if (SameNoCase(verb, "play")) return Play(*device, words);
  if (SameNoCase(verb, "seek")) return Seek(*device, words);
  if (SameNoCase(verb, "set")) return Set(*device, words);
  if (SameNoCase(verb, "put")) return Put(*device, words);
  if (SameNoCase(verb, "window")) return Window(*device, words);

  // pause, resume, stop: nothing may follow.
  if (!words.AtEnd()) return kMciErrorUnrecognizedKeyword;
  if (SameNoCase(verb, "pause")) {
    // Pause works only on a playing device and resume only on a paused one; in other modes both
    // succeed without effect. The "to" position outlives a pause, so a resumed play still ends
    // there, while stop drops it.
    if (device->mode == DeviceMode::kPlaying) {
      device->Rest();
      device->mode = DeviceMode::kPaused;
    }
  } else if (SameNoCase(verb, "resume")) {
    if (device->mode == DeviceMode::kPaused) {
      device->graph->Run();
      device->mode = DeviceMode::kPlaying;
    }
  } else {
    // The back end's own stop would rewind; the device keeps its place, and only a seek
    // moves it.
    if (device->mode == DeviceMode::kPlaying || device->mode == DeviceMode::kPaused) device->Rest();
    device->mode = DeviceMode::kStopped;
    device->playTo.reset();
    device->shared->wake = true;
  }
  UpdateBoundsTimer();
  return 0;
}

// Parses and checks everything before a device is created, so a bad command leaves nothing behind.
// Then it opens the graph and pumps events until the result, the first frame of a video, or the
// deadline.
int MciInterpreter::Open(Words& words) {
  const std::optional<std::string> element = words.Phrase();
  if (!element) return kMciErrorMissingParameter;
  if (element->empty()) return kMciErrorMissingParameter;
  std::string alias;
  std::optional<uint64_t> parent;
  bool topLevel = false, frameless = false;
  while (!words.AtEnd()) {
    if (words.Take("type")) {
      if (words.Next().empty()) return kMciErrorMissingParameter;
    } else if (words.Take("alias")) {
      const std::optional<std::string> phrase = words.Phrase();
      if (!phrase || phrase->empty()) return kMciErrorMissingParameter;
      alias = *phrase;
    } else if (words.Take("style")) {
      const std::string_view style = words.Next();
      if (SameNoCase(style, "child")) {
        // The later style word replaces the earlier one, so both flags are set in each case.
        topLevel = frameless = false;
      } else if (SameNoCase(style, "popup")) {
        topLevel = frameless = true;
      } else if (SameNoCase(style, "overlapped")) {
        topLevel = true;
        frameless = false;
      } else {
        return style.empty() ? kMciErrorMissingParameter : kMciErrorUnrecognizedKeyword;
      }
    } else if (words.Take("parent")) {
      const std::string_view word = words.Next();
      const std::optional<int64_t> handle = Unsigned(word);
      if (!handle) return word.empty() ? kMciErrorMissingParameter : kMciErrorBadInteger;
      parent = static_cast<uint64_t>(*handle);
    } else if (words.Take("shareable") || words.Take("wait") || words.Take("notify")) {
    } else {
      return kMciErrorUnrecognizedKeyword;
    }
  }
  // Without an alias the device goes by the element as written, not by the resolved path.
  const std::string name = alias.empty() ? *element : alias;
  for (const auto& d : m_devices)
    if (SameNoCase(d->name, name)) return kMciErrorDuplicateAlias;

  // File functions that take C strings would stop at a zero byte and look at a different, shorter
  // path.
  if (element->find('\0') != std::string::npos) return kMciErrorFileNotFound;
  const std::string path = m_services.resolvePath ? m_services.resolvePath(*element) : *element;
  std::error_code error;
  if (path.empty() || !std::filesystem::is_regular_file(path, error)) return kMciErrorFileNotFound;

  QWidget* parentWidget = nullptr;
  // Handle 0 names no window: the device plays its sound alone.
  if (parent && *parent != 0) {
    parentWidget =
        m_services.findWindow ? m_services.findWindow(*parent) : QWidget::find(static_cast<WId>(*parent));
    if (!parentWidget) return kMciErrorNoWindow;
  }
  if (!m_services.graphs || !m_services.wait) return kMciErrorInvalidFile;

  auto owned = std::make_unique<Device>();
  Device& device = *owned;
  device.serial = m_nextSerial++;
  device.name = name;
  // No parent, no window: the widget is made only inside a window the command named. It stays
  // hidden until a play or "window ... state show".
  if (parentWidget) {
    device.window =
        topLevel ? new QWidget(parentWidget, frameless ? Qt::Window | Qt::FramelessWindowHint : Qt::Window)
                 : new QWidget(parentWidget);
    device.window->hide();
  }
  device.graph = m_services.graphs(device, device.window.data());
  if (!device.graph) return kMciErrorInvalidFile;
  // Both are copied now, because the device may be destroyed while events are pumped and `device`
  // would then dangle.
  const uint64_t serial = device.serial;
  const std::shared_ptr<DeviceSignals> shared = device.shared;
  // Registered while it opens, so that a status asked meanwhile answers "not ready" and a
  // second open of the name fails.
  m_devices.push_back(std::move(owned));
  device.graph->Open(path);

  // One deadline covers both waits: time spent on opening is not granted again for the first
  // frame.
  const auto deadline = IWaitService::Clock::now() + std::chrono::milliseconds(kMciOpenTimeoutMs);
  while (!shared->openFinished && !shared->gone && IWaitService::Clock::now() < deadline) {
    shared->wake = false;
    if (!m_services.wait->PumpUntil(deadline, shared->wake)) break;
  }
  // The device may have been closed, or closed and opened again, while the events ran.
  Device* opened = Find(serial);
  if (!opened) return kMciErrorInvalidDeviceName;
  // Covers a timeout as well as a reported error. Closing removes the entry, so the name can be
  // used again.
  if (!shared->openFinished || shared->openCode != 0) {
    Close(serial);
    return kMciErrorInvalidFile;
  }
  // Rests on the first frame, so that positions and seeks hold before the first play; a
  // video's frame rate may come with that frame only.
  opened->Rest();
  // A first frame that does not come in time is no failure: the device is still made ready below.
  // The pointer is looked up again because this pump, too, may have closed the device.
  if (opened->graph->HasVideo() && !opened->graph->HasFrame()) {
    while (!shared->firstFrame && !shared->gone && IWaitService::Clock::now() < deadline) {
      shared->wake = false;
      if (!m_services.wait->PumpUntil(deadline, shared->wake)) break;
    }
    opened = Find(serial);
    if (!opened) return kMciErrorInvalidDeviceName;
  }
  if (opened->window) {
    if (!opened->graph->HasVideo()) {
      // Sound alone never gets a window.
      opened->window->deleteLater();
      opened->window = nullptr;
    } else {
      // The window starts at its parent's corner in the video's native size; "put" changes that
      // later.
      const Size size = opened->graph->NativeSize();
      opened->window->setGeometry(0, 0, std::max(0, size.cx), std::max(0, size.cy));
      opened->graph->SetVideoArea(std::max(0, size.cx), std::max(0, size.cy));
    }
  }
  // Set last: until here the other verbs are refused as not ready, so none can act on a
  // half-opened device.
  opened->mode = DeviceMode::kStopped;
  return 0;
}

// Reads all options before it touches the device, so a refused command leaves a running play
// alone. A missing, malformed or too large position is answered as out of range.
int MciInterpreter::Play(Device& device, Words& words) {
  std::optional<int64_t> from, to;
  bool repeat = false, wait = false;
  while (!words.AtEnd()) {
    if (words.Take("from")) {
      from = device.PositionArgument(words.Next());
      if (!from) return kMciErrorOutOfRange;
    } else if (words.Take("to")) {
      to = device.PositionArgument(words.Next());
      if (!to) return kMciErrorOutOfRange;
    } else if (words.Take("repeat")) {
      repeat = true;
    } else if (words.Take("wait")) {
      wait = true;
    } else if (words.Take("notify")) {
    } else {
      return kMciErrorUnrecognizedKeyword;
    }
  }
  // Without "from" the play goes on from the current place, except that a repeat at the end starts
  // over at 0. "to" is checked against this start and may equal it.
  const int64_t start = from.value_or(device.atEnd && repeat ? 0 : device.PositionUnits());
  if (to && *to < start) return kMciErrorOutOfRange;
  device.repeat = repeat;
  // Later rounds of a repeat begin at "from", or else at 0. A device resting at 5000 ms that gets
  // "play x repeat" runs from 5000 to the end, then from 0 to the end.
  device.playFrom = from.value_or(0);
  device.playTo = to;
  if (from || (device.atEnd && repeat)) {
    device.graph->SetPosition(start);
    device.atEnd = false;
  }
  if (device.atEnd) {
    // At the end there is nothing left to play.
    device.mode = DeviceMode::kStopped;
    return 0;
  }
  device.graph->Run();
  device.mode = DeviceMode::kPlaying;
  if (device.window) {
    device.window->show();
    device.window->raise();
  }
  UpdateBoundsTimer();
  // The wait gets the serial and not the device, which may be closed while it lasts; nothing here
  // may use `device` afterwards.
  return wait ? WaitForPlayEnd(device.serial) : 0;
}

// Returns 0 however the play ends: at its end, by a stop, a pause or a close, or when PumpUntil
// returns false. A pause raises no wake, so it is noticed when the current slice is over.
int MciInterpreter::WaitForPlayEnd(uint64_t serial) {
  for (;;) {
    CheckPlayEnds();
    Device* device = Find(serial);
    if (!device || device->mode != DeviceMode::kPlaying) return 0;
    const std::shared_ptr<DeviceSignals> shared = device->shared;
    shared->wake = false;
    if (!m_services.wait->PumpUntil(IWaitService::Clock::now() + kPlayWaitSlice, shared->wake)) return 0;
  }
}

// Leaves the device stopped at the target, also when it was playing, and drops a pending "to". The
// whole command is checked before anything moves.
int MciInterpreter::Seek(Device& device, Words& words) {
  if (!words.Take("to")) return words.AtEnd() ? kMciErrorMissingParameter : kMciErrorUnrecognizedKeyword;
  std::optional<int64_t> target;
  if (words.Take("start")) {
    target = 0;
  } else if (words.Take("end")) {
    target = device.DurationUnits();
  } else {
    const std::string_view word = words.Next();
    if (word.empty()) return kMciErrorMissingParameter;
    target = device.PositionArgument(word);
    // The word is parsed again only to tell a number beyond the length from a word that is no
    // number.
    if (!target) return Unsigned(word) ? kMciErrorOutOfRange : kMciErrorBadInteger;
  }
  if (!words.AtEnd()) return kMciErrorUnrecognizedKeyword;
  device.Rest();
  device.graph->SetPosition(*target);
  device.atEnd = false;
  device.mode = DeviceMode::kStopped;
  device.playTo.reset();
  // A "play ... wait" pumping further up the stack should see the stop at once.
  device.shared->wake = true;
  UpdateBoundsTimer();
  return 0;
}

// A device still opening answers 0 for position and length and "not ready" for its mode, without
// an error.
int MciInterpreter::Status(Device& device, Words& words, std::string& answer) {
  const bool ready = device.mode != DeviceMode::kNotReady;
  if (words.Take("mode")) {
    switch (device.mode) {
      case DeviceMode::kNotReady:
        answer = "not ready";
        break;
      case DeviceMode::kStopped:
        answer = "stopped";
        break;
      case DeviceMode::kPlaying:
        answer = "playing";
        break;
      case DeviceMode::kPaused:
        answer = "paused";
        break;
    }
  } else if (words.Take("position")) {
    answer = std::to_string(ready ? device.FromUnits(device.PositionUnits()) : 0);
  } else if (words.Take("length")) {
    answer = std::to_string(ready ? device.FromUnits(device.DurationUnits()) : 0);
  } else if (words.Take("ready")) {
    answer = ready ? "true" : "false";
  } else if (words.Take("time")) {
    if (!words.Take("format")) return kMciErrorUnrecognizedKeyword;
    answer = device.frames ? "frames" : "milliseconds";
  } else {
    return words.AtEnd() ? kMciErrorMissingParameter : kMciErrorUnrecognizedKeyword;
  }
  if (!words.AtEnd()) return kMciErrorUnrecognizedKeyword;
  return 0;
}

int MciInterpreter::Set(Device& device, Words& words) {
  if (!words.Take("time") || !words.Take("format"))
    return words.AtEnd() ? kMciErrorMissingParameter : kMciErrorUnrecognizedKeyword;
  bool frames = false;
  if (words.Take("milliseconds") || words.Take("ms")) {
    frames = false;
  } else if (words.Take("frames")) {
    // Frames need a known rate; sound alone, for example, is refused here and keeps its present
    // format.
    if (device.FrameRate() <= 0) return kMciErrorBadTimeFormat;
    frames = true;
  } else {
    return words.AtEnd() ? kMciErrorMissingParameter : kMciErrorBadTimeFormat;
  }
  if (!words.AtEnd()) return kMciErrorUnrecognizedKeyword;
  // Only the format of numbers in commands and answers changes; the stored positions stay in
  // units.
  device.frames = frames;
  return 0;
}

// Takes left, top, width and height. Left and top may be negative, width and height may not.
int MciInterpreter::Put(Device& device, Words& words) {
  if (!words.Take("window") || !words.Take("at"))
    return words.AtEnd() ? kMciErrorMissingParameter : kMciErrorUnrecognizedKeyword;
  int box[4] = {};
  for (int& value : box) {
    const std::string_view word = words.Next();
    if (word.empty()) return kMciErrorMissingParameter;
    const std::optional<int> number = Signed(word);
    if (!number) return kMciErrorBadInteger;
    value = *number;
  }
  if (!words.AtEnd()) return kMciErrorUnrecognizedKeyword;
  if (box[2] < 0 || box[3] < 0) return kMciErrorOutOfRange;
  if (!device.window) return kMciErrorNoWindow;
  device.window->setGeometry(box[0], box[1], box[2], box[3]);
  // The video area gets only the size, since the window itself carries the position.
  device.graph->SetVideoArea(box[2], box[3]);
  return 0;
}

// Shows or hides the window without touching the play; a device without one answers
// kMciErrorNoWindow.
int MciInterpreter::Window(Device& device, Words& words) {
  if (!words.Take("state")) return words.AtEnd() ? kMciErrorMissingParameter : kMciErrorUnrecognizedKeyword;
  bool show = false;
  if (words.Take("show")) {
    show = true;
  } else if (!words.Take("hide")) {
    return words.AtEnd() ? kMciErrorMissingParameter : kMciErrorUnrecognizedKeyword;
  }
  if (!words.AtEnd()) return kMciErrorUnrecognizedKeyword;
  if (!device.window) return kMciErrorNoWindow;
  device.window->setVisible(show);
  if (show) device.window->raise();
  return 0;
}

}  // namespace kov
