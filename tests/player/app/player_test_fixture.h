// A player owner over a scratch folder: a recording dialog service, recording hooks and
// an "<Embedded>" folder of its own, for the tests of the open flows.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "player/app/player_dlg.h"
#include "tests/support/recording_dialog_service.h"

namespace kov {

// Each override appends its own name to one shared list, so a test can compare both which hooks
// ran and in what order. CreateInstanceMutex answers with mutexExists, which stays false unless a
// test sets it.
class RecordingHooks : public IProjectOpenHooks {
 public:
  void RaiseWaitStop() override { calls.push_back("RaiseWaitStop"); }
  void KillPageAndScriptTimers() override { calls.push_back("KillPageAndScriptTimers"); }
  void RemoveInstalledFonts() override { calls.push_back("RemoveInstalledFonts"); }
  void RunOkHandling() override { calls.push_back("RunOkHandling"); }
  bool CreateInstanceMutex(const std::string& name) override {
    calls.push_back("CreateInstanceMutex:" + name);
    return mutexExists;
  }

  std::vector<std::string> calls;
  bool mutexExists = false;
};

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable string
    // and m_root may take its value only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "kov-player-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_root = pattern;
    m_embedded = m_root + "/KOVRANdel";
    std::filesystem::create_directory(m_embedded);
  }
  void TearDown() override {
    // The player goes first, while its "<Embedded>" folder, the dialogs and the hooks it points to
    // still exist.
    m_player.reset();
    std::filesystem::remove_all(m_root);
  }

  // Hands the fixture's own dialogs, hooks and folder to a new player. A second call builds the
  // new player before it destroys the old one, and references from the earlier call then dangle.
  // m_profile is read here, so a test must set it before the call.
  CPlayerDlg& MakePlayer(std::string programFile = "/nonexistent/kovplayer") {
    PlayerDlgServices services;
    services.dialogs = &m_dialogs;
    services.hooks = &m_hooks;
    services.profile = m_profile;
    services.extraction = std::make_shared<ExtractedFiles>(m_embedded);
    services.programFile = std::move(programFile);
    m_player = std::make_unique<CPlayerDlg>(std::move(services));
    return *m_player;
  }

  // Truncates, so a loop can reuse one name for different contents; an empty vector leaves an
  // empty file.
  std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = m_root + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  std::string CurrentPageName() const {
    const CPage* page = m_player->Document().GetCurrentPage();
    return page ? page->m_name : "(none)";
  }

  std::string m_root, m_embedded;
  RecordingDialogService m_dialogs;
  RecordingHooks m_hooks;
  const IProfileSettings* m_profile = nullptr;
  std::unique_ptr<CPlayerDlg> m_player;
};

}  // namespace kov
