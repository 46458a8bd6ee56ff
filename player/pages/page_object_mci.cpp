/*
 * Turns one command word into MCI command strings for the device that is opened under the object's
 * name. Every command but close first opens the device when the opened parameter is 0, so the
 * first play also does the opening. That parameter is set once the open has succeeded and cleared
 * by close, which keeps the open and close strings paired.
 */
#include <cstdio>

#include "platform/base/mci_service.h"
#include "platform/base/strings.h"
#include "player/pages/page_object.h"
#include "script/path_macro_expander.h"

namespace kov {

void CPageObject::MciCommand(IMciService& mci, const IPathMacroExpander* pathMacros,
                             std::optional<uint64_t> parentWindow, std::string_view command) {
  if (m_text.empty()) return;
  const std::string verb = ToLowerAscii(command);
  int32_t& opened = Param(MciMediaFields::kOpened);
  std::string answer;
  if (verb == "close") {
    if (opened == 0) return;
    mci.SendString("stop " + m_name, answer);
    mci.SendString("close " + m_name, answer);
    opened = 0;
    return;
  }
  if (opened == 0) {
    const std::string file = pathMacros ? pathMacros->ExpandPathMacros(m_text) : m_text;
    // At least two characters must stand before the ".wav": "ab.wav" gives 2 and opens without a
    // window, "a.wav" gives 1 and takes the windowed branch.
    const size_t wave = ToLowerAscii(m_text).find(".wav");
    if (wave != std::string::npos && wave >= 2) {
      if (mci.SendString("open " + file + " alias " + m_name, answer) != 0) return;
    } else {
      const std::string window = parentWindow ? std::to_string(*parentWindow) : "0";
      // A device that did not open is not told anything more: under a name already in use
      // the commands would reach the other object's device.
      if (mci.SendString("open " + file + " alias " + m_name + " style child parent " + window, answer) != 0)
        return;
      char box[64];
      std::snprintf(box, sizeof box, "%d %d %d %d", m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height());
      mci.SendString("put " + m_name + " window at " + box, answer);
      mci.SendString("window " + m_name + " state hide", answer);
    }
    opened = 1;
  }
  // Other verbs may still have opened the device above, but they send nothing further.
  if (verb == "play" || verb == "pause" || verb == "stop") mci.SendString(verb + " " + m_name, answer);
}

}  // namespace kov
