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
#include <string_view>
#include <vector>

#include "platform/base/archive_reader.h"
#include "platform/base/codepage.h"

namespace kov {

// Wrappers are unwrapped at most this many times; a deeper one is a broken stream.
inline constexpr int kMaxWrapperDepth = 4;

// The text every project's header string holds, with the format version beside it.
inline constexpr std::string_view kProjectMagic = "KOVRANdel";

// Does `head` (the first bytes of a file, or all of them) begin with a project's header:
// an archive string that holds kProjectMagic anywhere? A string that breaks off inside
// `head` is no header.
bool LooksLikeProject(std::span<const uint8_t> head, const CodePage& codePage = SystemCodePage());

// How far a project stream was read: by the frame reader, which stops at Read when the
// window settings follow, and by LoadProject, which reads on from there.
enum class LoadOutcome {
  Read,        // frame: the settings follow in Stream() at settingsOffset; load: a complete project
  Empty,       // a wrapper of size 0: nothing more is read, a complete and empty project
  LoadFailed,  // a header that cannot be read or lacks "KOVRANdel" (no message)
  BadVersion,  // version 0: its message is collected; the caller runs the OK handling
  Broken,      // the stream breaks off or breaks inside the wrapper or a record, or wrappers
               // nest too deep
};

struct ProjectFrame {
  LoadOutcome status = LoadOutcome::LoadFailed;
  // The version of the last header read (the innermost one when wrapped); 0 when none.
  int version = 0;
  std::vector<std::string> messages;
  int wrapperDepth = 0;       // how many wrappers were unwrapped
  size_t settingsOffset = 0;  // in Stream(), when status is Read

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
