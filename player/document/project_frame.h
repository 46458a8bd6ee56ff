// The frame of a KOV project stream: the header string with the format version, and the
// optional wrapper (stored or zlib-compressed) around a whole inner project stream, which
// begins again with its own header and may itself be wrapped.
//
// Reading is parsing first, applying second: the frame reader shows nothing and throws
// nothing. It collects the messages the player shows afterwards, in order, and says where
// the window settings begin, so the document reader goes on from there.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/base/archive_reader.h"
#include "platform/base/codepage.h"

namespace kov {

// Wrappers are unwrapped at most this many times; a deeper one is a broken stream.
inline constexpr int kMaxWrapperDepth = 4;

enum class FrameStatus {
  Settings,    // the window settings follow in Stream() at settingsOffset
  Empty,       // a wrapper of size 0: nothing more is read, the project stays empty
  LoadFailed,  // a header that cannot be read or lacks "KOVRANdel": the load-failed flag
  BadVersion,  // version 0: its message is collected; the caller runs the OK handling
  Broken,      // the stream ends inside the wrapper, or wrappers nest too deep
};

struct ProjectFrame {
  FrameStatus status = FrameStatus::LoadFailed;
  // The version of the last header read (the innermost one when wrapped); 0 when none.
  int version = 0;
  bool loadFailed = false;  // the flag that makes an opened project count as not read
  std::vector<std::string> messages;
  int wrapperDepth = 0;       // how many wrappers were unwrapped
  size_t settingsOffset = 0;  // in Stream(), when status is Settings

  // The stream the settings are read from: the outer bytes given to ReadProjectFrame
  // (which must outlive this value) or the owned bytes of the innermost stream.
  std::span<const uint8_t> Stream() const {
    return wrapperDepth > 0 ? std::span<const uint8_t>(inner) : outer;
  }
  // An archive over Stream(), at settingsOffset, carrying the version and the code page.
  ArchiveReader SettingsReader() const;

  std::span<const uint8_t> outer;
  std::vector<uint8_t> inner;
  CodePage codePage;
};

ProjectFrame ReadProjectFrame(std::span<const uint8_t> bytes, const CodePage& codePage = SystemCodePage());

}  // namespace kov
