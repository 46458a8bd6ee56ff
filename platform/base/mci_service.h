// The Media Control Interface as the player's callers see it: one command string in, the
// device's answer out. The media module's interpreter implements it; the null version
// stands for a system where no device opens.
#pragma once
#include <string>
#include <string_view>

namespace kov {

// The answer buffer callers hand the interface: at most this many bytes less one come back.
inline constexpr size_t kMciAnswerBufferSize = 255;

// "The device name is not recognised": what a command to a device that never opened gets.
inline constexpr int kMciErrorInvalidDeviceName = 263;

class IMciService {
 public:
  virtual ~IMciService() = default;
  // Runs the command with no notification window. `answer` receives the device's text
  // (empty when it has none, or on failure). Returns 0 on success, else an error code.
  virtual int SendString(std::string_view command, std::string& answer) = 0;
};

class NullMciService final : public IMciService {
 public:
  int SendString(std::string_view, std::string& answer) override {
    answer.clear();
    return kMciErrorInvalidDeviceName;
  }
};

}  // namespace kov
