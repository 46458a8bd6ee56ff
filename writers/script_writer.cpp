/*
 * Serialises a script as a count, its command records and a closing value.
 */
#include "writers/script_writer.h"

namespace kov {

void WriteScript(ArchiveWriter& ar, const ScriptSpec& script) {
  // An override can disagree with the records that follow, since the loop still writes the real
  // list.
  ar.WriteInt(script.countOverride.value_or(static_cast<int32_t>(script.commands.size())));
  for (const ScriptCommandSpec& c : script.commands) {
    ar.WriteInt(c.id);
    // The order of this list is the stored order of the four texts.
    for (const std::string* text : {&c.target, &c.argument, &c.bound, &c.extraText}) {
      ar.WriteString(*text, script.stringForm);
    }
    ar.WriteInt(c.extraInt);
    ar.WriteInt(c.argumentCount);
    ar.WriteDouble(c.extraReal);
    ar.WriteInt(c.reserved);
  }
  ar.WriteInt(script.trailing);
}

std::vector<uint8_t> ScriptBytes(const ScriptSpec& script) {
  ArchiveWriter ar;
  WriteScript(ar, script);
  return ar.Bytes();
}

}  // namespace kov
