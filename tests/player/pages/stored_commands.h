// Stored scripts for the record tests to write.
#pragma once
#include <cstdint>
#include <vector>

#include "writers/script_writer.h"

namespace kov {

// A stored script of n "Hide" commands.
inline std::vector<uint8_t> HideScript(int n) {
  ScriptSpec script;
  for (int i = 0; i < n; ++i) {
    ScriptCommandSpec hide;
    hide.target = "Obj";
    hide.argumentCount = 1;
    script.commands.push_back(hide);
  }
  return ScriptBytes(script);
}

}  // namespace kov
