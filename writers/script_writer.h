// Test-only writer of stored scripts: the command count, the command records and the
// trailing value, over the archive writer. Shares no code with the script reader.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "writers/archive_writer.h"

namespace kov {

struct ScriptCommandSpec {
  int32_t id = 0;
  std::string target;
  std::string argument;
  std::string bound;
  std::string extraText;
  int32_t extraInt = 0;
  int32_t argumentCount = 0;
  double extraReal = 0.0;
  int32_t reserved = 0;
};

struct ScriptSpec {
  std::vector<ScriptCommandSpec> commands;
  std::optional<int32_t> countOverride;  // written in place of the true count
  int32_t trailing = -1;
  StringForm stringForm = StringForm::Shortest;  // for all four texts of every record
};

void WriteScript(ArchiveWriter& ar, const ScriptSpec& script);
std::vector<uint8_t> ScriptBytes(const ScriptSpec& script);

}  // namespace kov
