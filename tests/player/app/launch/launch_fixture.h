// LaunchTarget against the real launcher: a scratch folder, the recording dialog service,
// and the probe program, told through its environment what to record and how to end.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/qt/services/qt_launcher_service.h"
#include "player/app/launch_target.h"
#include "tests/support/recording_dialog_service.h"

namespace kov {

// What one run of the probe recorded.
struct ProbeRecord {
  bool present = false;
  std::string cwd;
  std::vector<std::string> args;
  std::string marker;
};

class LaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "kov-launch-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = std::filesystem::canonical(pattern);
    record = (root / "record.txt").string();
    for (const char* name : {"KOV_PROBE_EXIT", "KOV_PROBE_SLEEP_MS", "KOV_PROBE_SIGNAL", "KOV_PROBE_WINDOW",
                             "KOV_PROBE_MARKER", "COMSPEC"}) {
      unsetenv(name);
    }
    setenv("KOV_PROBE_RECORD", record.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("KOV_PROBE_RECORD");
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }

  CLauncher MakeLauncher(ILaunchWaitLoop* loop = nullptr, std::string programFile = {}) {
    LaunchServices s;
    s.launcher = &service;
    s.dialogs = &dialogs;
    s.waitLoop = loop;
    s.programFile = std::move(programFile);
    s.codePage = CodePage(1252);
    return CLauncher(std::move(s));
  }

  // The probe's record once it is there (a detached start writes it later), or an
  // absent one after `timeoutMs`.
  ProbeRecord ReadRecord(int timeoutMs = 10000) const {
    ProbeRecord r;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!std::filesystem::exists(record) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(record, std::ios::binary);
    if (!in) return r;
    r.present = true;
    std::string line;
    while (std::getline(in, line)) {
      if (line.starts_with("cwd=")) r.cwd = line.substr(4);
      if (line.starts_with("arg=")) r.args.push_back(line.substr(4));
      if (line.starts_with("marker=")) r.marker = line.substr(7);
    }
    return r;
  }

  std::string WriteFile(const std::string& name, const std::string& bytes, bool executable = false) {
    const std::filesystem::path p = root / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
    if (executable) std::filesystem::permissions(p, std::filesystem::perms::owner_all);
    return p.string();
  }

  QtLauncherService service;
  RecordingDialogService dialogs;
  std::filesystem::path root;
  std::string record;
  const std::string probe = KOV_LAUNCH_PROBE;
};

}  // namespace kov
