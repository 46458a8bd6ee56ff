// The script commands by name, id and number of quoted arguments. The ids are stored in
// project files, so this table is part of the project format.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

namespace kov {

struct ScriptCommandDef {
  int32_t id;
  std::string_view name;
  int32_t argumentCount;  // quoted arguments the parser reads: 0, 1 or 2
};

std::span<const ScriptCommandDef> ScriptCommandTable();
// The command whose name equals `name` ignoring ASCII case, or null.
const ScriptCommandDef* FindScriptCommand(std::string_view name);
// The command with this id, or null (pseudo ids are not in the table).
const ScriptCommandDef* FindScriptCommandById(int32_t id);

}  // namespace kov
