// What one project load shares between the page and object record readers: the
// messages the load collects (shown after it, never during it), the font that objects
// start from, and the animated pictures' frame timer ids handed out so far.
//
// A record that the reader cannot get past in step (an oversized old-style picture, a
// corrupt size, an unknown picture method) ends the whole load: Fail() notes the
// message and throws RecordCorruptException, which the function that started the load
// catches together with the archive's own end-of-file error.
#pragma once
#include <bitset>
#include <string>
#include <vector>

#include "platform/base/archive_reader.h"
#include "platform/base/logfont.h"
#include "platform/base/profile_settings.h"

namespace kov {

class RecordCorruptException : public ArchiveException {
 public:
  RecordCorruptException(const std::string& message, size_t offset);
  const char* what() const noexcept override { return m_message.c_str(); }

 private:
  std::string m_message;
};

// An object's font as the constructor makes it: height 20, weight 400, pitch and family
// 0x20, face "Arial", everything else 0.
LOGFONT DefaultObjectFont();

// The profile's "Font" section over `start`: "Height", "Width", "Escape", "Orient",
// "Weight" and "Italic" as numbers (the current value when missing), "Name" as the face.
// A face name longer than 31 characters leaves the face as it was, as in the record.
LOGFONT ReadFontProfile(const IProfileSettings& profile, const LOGFONT& start);

// Animated pictures' frame timers use the ids 10 to 99 of the main window's timer space.
inline constexpr int kFirstGifTimerId = 10;
inline constexpr int kLastGifTimerId = 99;

class RecordReadContext {
 public:
  // Objects start from the default font; a load at start-up, before the main window
  // exists, passes the profile's font (ReadFontProfile) once for all objects.
  RecordReadContext() : RecordReadContext(DefaultObjectFont()) {}
  explicit RecordReadContext(const LOGFONT& initialObjectFont) : m_initialObjectFont(initialObjectFont) {}

  const LOGFONT& InitialObjectFont() const { return m_initialObjectFont; }

  // A message the load shows afterwards; reading goes on.
  void AddMessage(std::string text) { m_messages.push_back(std::move(text)); }
  // A message that ends the load; throws RecordCorruptException at the reader's offset.
  [[noreturn]] void Fail(const std::string& text, const ArchiveReader& ar);

  const std::vector<std::string>& Messages() const { return m_messages; }

  // The frame timer id an animated picture keeps: a stored id in 10 to 99 as it is;
  // any other the first id of that range not handed out yet in this load (10 when all
  // are), so that a frame tick never reaches another timer's handler.
  int ClaimGifTimerId(int storedId);

 private:
  LOGFONT m_initialObjectFont;
  std::vector<std::string> m_messages;
  std::bitset<kLastGifTimerId + 1> m_gifTimerIds;
};

}  // namespace kov
