/*
 * Checks QueryMciStatus from both ends: the command text that reaches the service and the integer
 * made of the reply. FakeMci records what it is sent and returns a preset reply, so the reply must
 * be set before the query. NullMciService takes its place where the service call fails.
 */
#include "script/mci_status_query.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/base/mci_service.h"
#include "script/path_macro_expander.h"

namespace kov {
namespace {

class FakeMci final : public IMciService {
 public:
  int SendString(std::string_view command, std::string& answer) override {
    // Copies the text, since the view need not outlive the call.
    commands.emplace_back(command);
    answer = reply;
    return 0;
  }
  std::vector<std::string> commands;
  std::string reply;
};

class FakeMacros final : public IPathMacroExpander {
 public:
  std::string ExpandPathMacros(std::string_view text) const override {
    std::string out(text);
    // Each search restarts at the beginning; it ends because the replacement does not contain the
    // tag, whose length is the 8.
    for (size_t at; (at = out.find("<SrcDir>")) != std::string::npos;) out.replace(at, 8, "/media/show");
    return out;
  }
};

TEST(MciStatusQuery, Answers) {
  // A time counts its first two fields as minutes and seconds: "3:07" gives 3 * 60 + 7 = 187, and
  // "1:02:03" stops at 62. State words must match exactly, including case and trailing spaces.
  const struct {
    std::string answer;
    int value;
  } kCases[] = {
      {"3:07", 187},
      {"12:5x", 725},
      {"1:02:03", 62},
      {"paused", 0},
      {"Playing", 0},
      {"playing", -2},
      {"stopped", -1},
      {"stopped ", 0},
      {"", 0},
      {"4711", 4711},
      {"  -12", -12},
      {":30", 0},  // a colon at the start is no time
      {std::string(40, '9'), INT_MAX},
      {std::string(40, '9') + ":59", INT_MAX},
      {"-" + std::string(40, '9') + ":00", INT_MIN},
      // The answer buffer holds 254 bytes: the digit after them is lost.
      {std::string(254, ' ') + "7", 0},
      {std::string(253, ' ') + "7", 7},
      // The answer is a C string.
      {std::string("stopped\0 later", 14), -1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.answer);
    FakeMci mci;
    mci.reply = c.answer;
    EXPECT_EQ(QueryMciStatus("status movie mode", 1, nullptr, mci), c.value);
  }
}

TEST(MciStatusQuery, CommandAsSent) {
  FakeMacros macros;
  FakeMci mci;
  // Only the first <This> becomes the window number.
  QueryMciStatus("put movie window handle <This> owner <This>", 62914567, &macros, mci);
  QueryMciStatus("open <SrcDir>\\clip.avi alias movie", 62914567, &macros, mci);
  QueryMciStatus("status movie position", 62914567, nullptr, mci);
  // Without an expander <SrcDir> stays, and the lowercase tag is not replaced.
  QueryMciStatus("<SrcDir> <this>", 7, nullptr, mci);
  EXPECT_EQ(mci.commands, (std::vector<std::string>{
                              "put movie window handle 62914567 owner <This>",
                              "open /media/show\\clip.avi alias movie",
                              "status movie position",
                              "<SrcDir> <this>",
                          }));
}

TEST(MciStatusQuery, NullServiceAnswersNothing) {
  NullMciService mci;
  for (const char* command : {"status movie mode", "status movie length", "open cdaudio", ""}) {
    EXPECT_EQ(QueryMciStatus(command, 1, nullptr, mci), 0) << command;
  }
  // Filled beforehand to show that a failing call empties it.
  std::string answer = "left over";
  EXPECT_NE(mci.SendString("status cdaudio mode", answer), 0);
  EXPECT_EQ(answer, "");
}

}  // namespace
}  // namespace kov
