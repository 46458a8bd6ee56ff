// Reading a whole project stream into a new document and settings value: the frame
// (header, version, wrappers), then the window settings with the document among them.
// This is the one entry point of the project reader: every failure of the read (a stream
// that breaks off, a corrupt record, memory that runs out) ends here as an outcome and
// its messages, and no exception leaves it. Nothing is applied and nothing is shown here;
// the caller replaces the open project only when the read is complete, and shows the
// collected messages after it, in order.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/base/logfont.h"
#include "player/document/extracted_files.h"
#include "player/document/page_manager.h"
#include "player/document/player_settings.h"
#include "player/document/project_frame.h"

namespace kov {

// The message of a project that breaks off or breaks inside a record after its header.
inline constexpr const char* kCorruptedProjectMessage = "This file is corrupted";
inline constexpr const char* kOutOfMemoryMessage = "Out of memory.";

struct ProjectLoadOptions {
  std::string programFolder;                   // for the pages' transition windows
  std::shared_ptr<ExtractedFiles> extraction;  // where embedded files go; none: not extracted
  LOGFONT initialObjectFont;                   // the font objects of this load start from
  CodePage codePage = SystemCodePage();
};

struct LoadedProject {
  LoadOutcome outcome = LoadOutcome::LoadFailed;
  int version = 0;                         // of the last header read
  std::unique_ptr<CPageManager> document;  // set when Complete()
  PlayerSettings settings;                 // defaults when not Complete()
  std::vector<std::string> messages;

  bool Complete() const { return outcome == LoadOutcome::Read || outcome == LoadOutcome::Empty; }
};

LoadedProject LoadProject(std::span<const uint8_t> bytes, const ProjectLoadOptions& options);

// The whole file at `nativePath`, for LoadProject; none when it does not open or cannot
// be read. An allocation failure throws std::bad_alloc for the caller that started the
// load, as ReadStandaloneBlock does.
std::optional<std::vector<uint8_t>> ReadProjectFile(const std::string& nativePath);

}  // namespace kov
