// Feeds arbitrary bytes to the whole project reader: the frame, the window settings, the
// document with its pages, objects and embedded files, as a project file and as the
// block of a stand-alone file. Nothing is extracted to disk.
#include <cstddef>
#include <cstdint>
#include <span>

#include "player/document/project_loader.h"
#include "player/document/record_read_context.h"
#include "player/document/standalone_trailer.h"

namespace {

void Load(std::span<const uint8_t> bytes) {
  kov::ProjectLoadOptions options;
  options.initialObjectFont = kov::DefaultObjectFont();
  options.codePage = kov::CodePage();
  try {
    kov::LoadedProject project = kov::LoadProject(bytes, options);
    if (project.document) {
      // Lookups over whatever was read.
      project.document->FindObject("Master Page::x");
      project.document->GotoPage("LASTPAGE", true);
      project.document->GotoPageByPosition(3);
    }
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const kov::StandaloneTrailerRead trailer = kov::ReadStandaloneTrailer(bytes);
  if (trailer.trailer) Load(kov::StandaloneBlock(bytes, *trailer.trailer));
  Load(bytes);
  return 0;
}
