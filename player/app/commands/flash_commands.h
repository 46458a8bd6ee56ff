// The script commands of Flash objects: "Flash", "FlashSetVar", "FlashGetVar",
// "FlashSetFrame", "FlashGetFrame" and "FlashGetProp". Each needs the target object, a
// second argument and the object's Flash host; the object's kind is not tested. Wrong
// argument counts do nothing.
#pragma once

namespace kov {

class ScriptDispatchTable;

void RegisterFlashCommands(ScriptDispatchTable& table);

}  // namespace kov
