#include "player/document/project_loader.h"

#include <new>

#include "player/document/byte_source.h"
#include "player/document/record_read_context.h"
#include "player/document/window_settings_reader.h"

namespace kov {

namespace {

// The document and settings of a stream whose frame said the settings follow. The
// messages of the records go to `ctx`.
LoadOutcome ReadSettingsAndDocument(const ProjectFrame& frame, const ProjectLoadOptions& options,
                                    RecordReadContext& ctx, LoadedProject& result) {
  try {
    auto document = std::make_unique<CPageManager>(options.programFolder, options.extraction);
    ArchiveReader ar = frame.SettingsReader();
    ReadWindowSettings(ar, result.settings, *document, ctx);
    result.document = std::move(document);
    return LoadOutcome::Read;
  } catch (const RecordCorruptException&) {
    // Its message is already among the context's.
  } catch (const ArchiveException&) {
    ctx.AddMessage(kCorruptedProjectMessage);
  } catch (const std::bad_alloc&) {
    ctx.AddMessage(kOutOfMemoryMessage);
  }
  return LoadOutcome::Broken;
}

LoadedProject ReadProject(std::span<const uint8_t> bytes, const ProjectLoadOptions& options) {
  LoadedProject result;
  ProjectFrame frame = ReadProjectFrame(bytes, options.codePage);
  result.version = frame.version;
  result.outcome = frame.status;
  result.messages = std::move(frame.messages);
  switch (frame.status) {
    case LoadOutcome::LoadFailed:
    case LoadOutcome::BadVersion:
      break;
    case LoadOutcome::Broken:
      result.messages.emplace_back(kCorruptedProjectMessage);
      break;
    case LoadOutcome::Empty:
      result.document = std::make_unique<CPageManager>(options.programFolder, options.extraction);
      break;
    case LoadOutcome::Read: {
      RecordReadContext ctx(options.initialObjectFont);
      result.outcome = ReadSettingsAndDocument(frame, options, ctx, result);
      result.messages.insert(result.messages.end(), ctx.Messages().begin(), ctx.Messages().end());
      break;
    }
  }
  if (result.outcome == LoadOutcome::Read) {
    // Files are written only for a project that will be opened.
    result.document->FileStore().ExtractFiles(result.messages);
  } else if (!result.Complete()) {
    result.settings = PlayerSettings();
  }
  return result;
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadProjectFile(const std::string& nativePath) {
  auto file = FileByteSource::Open(nativePath);
  if (!file) return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(file->Size()));
  if (!file->ReadAt(0, bytes)) return std::nullopt;
  return bytes;
}

LoadedProject LoadProject(std::span<const uint8_t> bytes, const ProjectLoadOptions& options) {
  try {
    return ReadProject(bytes, options);
  } catch (const std::bad_alloc&) {
    // Outside the records only memory can run out (the frame's inner stream, the
    // extraction): the half-read project goes, and this is its only message.
    LoadedProject failed;
    failed.outcome = LoadOutcome::Broken;
    failed.messages.emplace_back(kOutOfMemoryMessage);
    return failed;
  }
}

}  // namespace kov
