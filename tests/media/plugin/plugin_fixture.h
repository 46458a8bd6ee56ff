// A scratch program folder that test plug-ins are copied into, and the plug-ins' call log.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace kov::test {

class PluginFolder {
 public:
  PluginFolder() {
    m_program = m_scratch.MakeFolder("program");
    m_log = m_scratch.Path() + "/calls.log";
    ::setenv("KOV_PLUGIN_LOG", m_log.c_str(), 1);
  }
  ~PluginFolder() {
    ::unsetenv("KOV_PLUGIN_LOG");
    ::unsetenv("KOV_PLUGIN_MOUSE");
  }
  PluginFolder(const PluginFolder&) = delete;
  PluginFolder& operator=(const PluginFolder&) = delete;

  // The program folder ("<scratch>/program").
  const std::string& Program() const { return m_program; }
  const std::string& Scratch() const { return m_scratch.Path(); }
  // Copies the built library `module` to `relative` under the scratch folder (folders made).
  std::string Place(const std::string& relative, const char* module) const {
    const std::filesystem::path target = std::filesystem::path(m_scratch.Path()) / relative;
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::copy_file(module, target, std::filesystem::copy_options::overwrite_existing);
    return target.string();
  }
  // The calls logged so far, one a line; `clear` empties the log.
  std::vector<std::string> Calls(bool clear = true) const {
    std::vector<std::string> lines;
    std::ifstream in(m_log);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    if (clear) std::ofstream(m_log, std::ios::trunc);
    return lines;
  }

 private:
  ScratchFolder m_scratch;
  std::string m_program;
  std::string m_log;
};

}  // namespace kov::test
