// What a page or object record reader asks of the project load it is part of: the font
// that objects start from, a place for the messages the load shows after it (never
// during it), and the animated pictures' frame timer ids. The project reader in
// player/document owns the one context of a load and implements this; the records, which
// sit below it, see only this much of it.
//
// A record that the reader cannot get past in step (an oversized old-style picture, a
// corrupt size, an unknown picture method) ends the whole load: Fail() notes the message
// and throws RecordCorruptException, which only the project reader's entry point catches,
// together with the archive's own end-of-file error.
#pragma once
#include <string>

#include "platform/base/archive_reader.h"
#include "platform/base/logfont.h"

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

// Animated pictures' frame timers use the ids 10 to 99 of the main window's timer space.
inline constexpr int kFirstGifTimerId = 10;
inline constexpr int kLastGifTimerId = 99;

class IRecordContext {
 public:
  virtual ~IRecordContext() = default;

  virtual const LOGFONT& InitialObjectFont() const = 0;
  // A message the load shows afterwards; reading goes on.
  virtual void AddMessage(std::string text) = 0;
  // The frame timer id an animated picture keeps: a stored id in 10 to 99 as it is;
  // any other the first id of that range not handed out yet in this load (10 when all
  // are), so that a frame tick never reaches another timer's handler.
  virtual int ClaimGifTimerId(int storedId) = 0;

  // A message that ends the load; throws RecordCorruptException at the reader's offset.
  [[noreturn]] void Fail(const std::string& text, const ArchiveReader& ar);
};

}  // namespace kov
