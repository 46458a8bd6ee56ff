/*
 * Checks how a launch argument is split into options and program words, and what a launch then
 * does: the exit code, the words and folder the program receives, and the message boxes on
 * failure. The fixture tests set environment variables first, since the probe inherits them at its
 * start, then call LaunchTarget and compare the record file the probe wrote. The tests of the
 * waiting call and of the process list use the launcher service without the fixture, so they set
 * and clear their own variables.
 */
#include <signal.h>

#include <algorithm>
#include <cstring>

#include "platform/base/dialog_service.h"
#include "tests/player/app/launch/launch_fixture.h"

namespace kov {
namespace {

// One argument and its expected reading. In the table topmostMode is 0 without such an option, 1
// for TOP and 2 for TOPMOST; delayMs is the number in brackets, or -1 without one.
struct OptionCase {
  const char* argument;
  bool wait;
  int showCode;
  int topmostMode;
  int delayMs;
  const char* arguments;
};

// The option list ends at the first space and is split at commas: "TOP(250),WAIT a b" gives mode
// 1, delay 250, wait on, and "a b" as arguments. In "WAIT, HIDE file" the space ends the list
// early, so HIDE becomes an argument. If the first item is no option, the whole text is arguments.
// Among several show options the last counted one wins, and MINIMIZE gives a different show code
// together with WAIT.
TEST(ProgramOptions, ReadAsTheOptionTableSays) {
  const OptionCase cases[] = {
      {"WAIT", true, kShowNormal, 0, -1, ""},
      {"wait", true, kShowNormal, 0, -1, ""},
      {"-x file.txt", false, kShowNormal, 0, -1, "-x file.txt"},
      {"WAIT,HIDE file", true, kShowHide, 0, -1, "file"},
      {"WAIT, HIDE file", true, kShowNormal, 0, -1, "HIDE file"},
      {"topmost file", false, kShowNormal, 0, -1, "topmost file"},
      {"TOPMOST(500)", false, kShowNormal, 2, 500, ""},
      {"TOP(250),WAIT a b", true, kShowNormal, 1, 250, "a b"},
      {"TOP", false, kShowNormal, 1, -1, ""},
      {"MINIMIZE", false, kShowMinNoActive, 0, -1, ""},
      {"WAIT,MINIMIZE", true, kShowMinimized, 0, -1, ""},
      {"maximize x", false, kShowMaximized, 0, -1, "x"},
      // Only three items count; a later item that is no option is passed over.
      {"HIDE,MAXIMIZE,MINIMIZE,WAIT x", false, kShowMinNoActive, 0, -1, "x"},
      {"WAIT,bogus,HIDE x", true, kShowHide, 0, -1, "x"},
      {"", false, kShowNormal, 0, -1, ""},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.argument);
    const ProgramOptions o = ParseProgramOptions(c.argument);
    EXPECT_EQ(o.wait, c.wait);
    EXPECT_EQ(o.showCode, c.showCode);
    EXPECT_EQ(o.topmostMode, c.topmostMode);
    EXPECT_EQ(o.delayMs, c.delayMs);
    EXPECT_EQ(o.arguments, c.arguments);
  }
}

TEST_F(LaunchTest, WaitGivesTheExitCodeAndNoWaitGivesZero) {
  setenv("KOV_PROBE_EXIT", "3", 1);
  EXPECT_EQ(MakeLauncher().LaunchTarget(probe, "WAIT", kLaunchProgram), 3u);
  // No time to wait is needed: the launch returned after the probe had ended, so its record is
  // already there.
  EXPECT_TRUE(ReadRecord(0).present);
  std::filesystem::remove(record);
  // The probe still exits with 3, yet the answer is 0, because without WAIT nobody stays for the
  // code.
  EXPECT_EQ(MakeLauncher().LaunchTarget(probe, "", kLaunchProgram), 0u);
  EXPECT_TRUE(ReadRecord().present);
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(LaunchTest, WaitEndsWithTheProcessWhateverItsCode) {
  struct Case {
    const char* variable;
    const char* value;
    uint32_t result;
  };
  // A Linux exit status keeps 8 bits: 259 arrives as 3. What matters is that the wait
  // ends, as it does for a code that Windows would take for "still running".
  const Case cases[] = {
      {"KOV_PROBE_EXIT", "259", 3}, {"KOV_PROBE_SIGNAL", "9", 137}, {"KOV_PROBE_SIGNAL", "15", 143}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    setenv(c.variable, c.value, 1);
    // A process ended by a signal is reported as 128 plus the signal number: 9 gives 137 and 15
    // gives 143.
    EXPECT_EQ(MakeLauncher().LaunchTarget(probe, "WAIT", kLaunchProgram), c.result);
    // Cleared so that the next case runs with its own variable alone.
    unsetenv(c.variable);
  }
}

TEST_F(LaunchTest, ArgumentsArriveAsWordsInTheTargetsFolder) {
  struct Case {
    const char* argument;
    std::vector<std::string> words;
  };
  // Quotes group words and are removed, so "a b" arrives as one word; a doubled quote outside a
  // quoted part stands for one literal quote, which turns c""d into c"d.
  const Case cases[] = {
      {"WAIT", {}},
      {"-x file.txt", {"-x", "file.txt"}},
      {"WAIT,HIDE file", {"file"}},
      {"WAIT, HIDE file", {"HIDE", "file"}},
      {"topmost file", {"topmost", "file"}},
      {"WAIT \"a b\" c\"\"d", {"a b", "c\"d"}},
      // No shell ever reads a word: these arrive as they stand and run nothing.
      {"WAIT $(touch${IFS}pwned) ;touch pwned `touch pwned` |x",
       {"$(touch${IFS}pwned)", ";touch", "pwned", "`touch", "pwned`", "|x"}},
  };
  const std::string folder = std::filesystem::path(probe).parent_path().string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    std::filesystem::remove(record);
    MakeLauncher().LaunchTarget(probe, c.argument, kLaunchProgram);
    const ProbeRecord r = ReadRecord();
    ASSERT_TRUE(r.present);
    EXPECT_EQ(r.args, c.words);
    EXPECT_EQ(r.cwd, folder);
  }
  // A command run by a shell would have left its file in the working folder, which is the probe's
  // own; the scratch folder is checked as well.
  EXPECT_FALSE(std::filesystem::exists(folder + "/pwned"));
  EXPECT_FALSE(std::filesystem::exists(root / "pwned"));
}

TEST_F(LaunchTest, OtherModesDoNothing) {
  for (int mode : {0, 6, -1}) {
    EXPECT_EQ(MakeLauncher().LaunchTarget(probe, "WAIT", mode), 0u);
  }
  // Absence can only be shown by waiting, so a short limit gives a wrongly started probe time to
  // write.
  EXPECT_FALSE(ReadRecord(300).present);
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(LaunchTest, ProgramThatCannotStartShowsTheSystemsText) {
  const std::string missing = (root / "no-such-program").string();
  EXPECT_EQ(MakeLauncher().LaunchTarget(missing, "WAIT", kLaunchProgram), 0u);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  // The text is the system's own for a missing file, and the box has the information icon, unlike
  // the error icon of a missing file association.
  EXPECT_EQ(dialogs.boxes[0].text, std::strerror(ENOENT));
  EXPECT_EQ(dialogs.boxes[0].caption, "Error");
  EXPECT_EQ(dialogs.boxes[0].style, kMbOk | kMbIconInformation);
}

TEST_F(LaunchTest, BatchFileNeedsACommandInterpreter) {
  // The upper-case extension is on purpose part of the case: the file must still be recognised as
  // a batch file. SetUp removed COMSPEC, so the first launch finds no interpreter.
  const std::string batch = WriteFile("sub/Job.BAT", "@echo off\r\n");
  EXPECT_EQ(MakeLauncher().LaunchTarget(batch, "WAIT x", kLaunchProgram), 0u);
  ASSERT_EQ(
      dialogs.Texts(),
      (std::vector<std::string>{"There is no application associated with the given filename extension."}));
  EXPECT_EQ(dialogs.boxes[0].style, kMbOk | kMbIconError);
  EXPECT_FALSE(ReadRecord(200).present);

  // The interpreter COMSPEC names runs it, from the batch file's folder.
  setenv("COMSPEC", probe.c_str(), 1);
  setenv("KOV_PROBE_EXIT", "4", 1);
  dialogs.Clear();
  EXPECT_EQ(MakeLauncher().LaunchTarget(batch, "WAIT \"a b\" c", kLaunchProgram), 4u);
  const ProbeRecord r = ReadRecord();
  EXPECT_EQ(r.args, (std::vector<std::string>{"/C", batch, "a b", "c"}));
  EXPECT_EQ(r.cwd, (root / "sub").string());
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(LaunchTest, PathMacrosAndWindowsSeparatorsReachTheProgram) {
  // A project names the probe with backslashes and another case for its folder.
  std::string windowsPath = probe;
  // No slash is left, so the name as written matches no file; getting 7 back proves the path was
  // converted and the probe ran.
  std::replace(windowsPath.begin(), windowsPath.end(), '/', '\\');
  setenv("KOV_PROBE_EXIT", "7", 1);
  EXPECT_EQ(MakeLauncher().LaunchTarget(windowsPath, "WAIT", kLaunchProgram), 7u);
  EXPECT_TRUE(dialogs.boxes.empty());
}

// The probe is passed as the player's program file, so it records what a new player would receive.
// The argument becomes a single word behind its prefix, with commas, spaces and quotes untouched.
// An empty argument adds no word, but an empty target still fills the first place.
TEST_F(LaunchTest, NewPlayerWindowGetsTheProjectAndTheHandOffWords) {
  struct Case {
    const char* target;
    const char* argument;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"/data/show.kov", "NEW_WINDOW,Intro", {"/data/show.kov", "ECPA|SA:NEW_WINDOW,Intro"}},
      {"", "NEW_WINDOW", {"", "ECPA|SA:NEW_WINDOW"}},
      {"/data/a b.kov",
       "NEW_WINDOW,Say \"hi\" there",
       {"/data/a b.kov", "ECPA|SA:NEW_WINDOW,Say \"hi\" there"}},
      {"/data/show.kov", "", {"/data/show.kov"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    std::filesystem::remove(record);
    EXPECT_EQ(MakeLauncher(nullptr, probe).LaunchTarget(c.target, c.argument, kLaunchNewPlayer), 0u);
    const ProbeRecord r = ReadRecord();
    ASSERT_TRUE(r.present);
    EXPECT_EQ(r.args, c.words);
  }
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST(RunProgramAndWait, BlocksUntilTheProgramEndsAndAnswersOne) {
  QtLauncherService service;
  const auto start = std::chrono::steady_clock::now();
  setenv("KOV_PROBE_SLEEP_MS", "300", 1);
  // The path is quoted so that a space in it wouldn't split the program name. The answer is 1 in
  // every case tried here and says nothing about success.
  EXPECT_EQ(RunProgramAndWait(service, std::string("\"") + KOV_LAUNCH_PROBE + "\" a"), 1);
  unsetenv("KOV_PROBE_SLEEP_MS");
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
  // A program that cannot start also gives 1, with nothing shown.
  EXPECT_EQ(RunProgramAndWait(service, "/no/such/program --x"), 1);
  EXPECT_EQ(RunProgramAndWait(service, ""), 1);
}

}  // namespace
}  // namespace kov

namespace kov {
namespace {

TEST(ProcessSnapshot, FindsRunningProgramsByFileNameIgnoringCase) {
  QtLauncherService service;
  // Two seconds keep the probe alive during the lookups. Clearing the variable right after the
  // start is fine, as the child has its own copy of the environment.
  setenv("KOV_PROBE_SLEEP_MS", "2000", 1);
  const ProcessStart start = service.StartProcess(KOV_LAUNCH_PROBE, {}, {});
  unsetenv("KOV_PROBE_SLEEP_MS");
  // Must stop the test on failure, since the pid is used for a signal further down.
  ASSERT_EQ(start.error, 0);
  for (const char* name : {"launch_probe", "LAUNCH_Probe"}) {
    const std::vector<int> pids = service.FindProcesses(name);
    // Looks for the pid within the list, as other processes may bear the same name.
    EXPECT_NE(std::find(pids.begin(), pids.end(), start.pid), pids.end()) << name;
  }
  // One letter short finds nothing: the whole file name has to match.
  EXPECT_TRUE(service.FindProcesses("launch_prob").empty());
  // A timeout of 0 only asks and gives no value while the process lives; the -1 below waits
  // without limit, and 137 is 128 plus SIGKILL's 9.
  EXPECT_FALSE(service.WaitForExit(start.pid, 0).has_value());  // still running
  kill(start.pid, SIGKILL);
  EXPECT_EQ(service.WaitForExit(start.pid, -1), 137);
}

}  // namespace
}  // namespace kov
