// The one context of a project load: the messages it collects (shown after it, never
// during it), the font that objects start from, and the animated pictures' frame timer
// ids handed out so far. The page and object records reach it through IRecordContext;
// the document's own records and the window settings take it as it is.
#pragma once
#include <bitset>
#include <string>
#include <vector>

#include "platform/base/logfont.h"
#include "platform/base/profile_settings.h"
#include "player/pages/record_context.h"

namespace kov {

// The profile's "Font" section over `start`: "Height", "Width", "Escape", "Orient",
// "Weight" and "Italic" as numbers (the current value when missing), "Name" as the face.
// A face name longer than 31 characters leaves the face as it was, as in the record.
LOGFONT ReadFontProfile(const IProfileSettings& profile, const LOGFONT& start);

class RecordReadContext final : public IRecordContext {
 public:
  // Objects start from the default font; a load at start-up, before the main window
  // exists, passes the profile's font (ReadFontProfile) once for all objects.
  RecordReadContext() : RecordReadContext(DefaultObjectFont()) {}
  explicit RecordReadContext(const LOGFONT& initialObjectFont) : m_initialObjectFont(initialObjectFont) {}

  const LOGFONT& InitialObjectFont() const override { return m_initialObjectFont; }
  void AddMessage(std::string text) override { m_messages.push_back(std::move(text)); }
  int ClaimGifTimerId(int storedId) override;

  const std::vector<std::string>& Messages() const { return m_messages; }

 private:
  LOGFONT m_initialObjectFont;
  std::vector<std::string> m_messages;
  std::bitset<kLastGifTimerId + 1> m_gifTimerIds;
};

}  // namespace kov
