// Stored script commands for the record tests to write.
#pragma once
#include <cstddef>
#include <vector>

#include "tests/support/object_record_writer.h"

namespace kov {

// n stored "Hide" commands.
inline std::vector<StoredCommandSpec> Commands(int n) {
  std::vector<StoredCommandSpec> commands(static_cast<size_t>(n));
  for (StoredCommandSpec& c : commands) {
    c.id = 0;
    c.target = "Obj";
    c.argumentCount = 1;
  }
  return commands;
}

}  // namespace kov
