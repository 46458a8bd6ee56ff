/*
 * Turns the bytes of a project into a LoadedProject. The frame is read first, and its status
 * decides the outcome; the settings and document are read only when the frame says they follow.
 * Messages are kept in the order of the work: frame, records, then file extraction. Corrupt data
 * and lack of memory during the record reading end as the outcome Broken, not as exceptions.
 */
#include "player/app/project_loader.h"

#include <new>

#include "player/app/window_settings_reader.h"
#include "player/document/project_frame.h"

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
    // The document is handed over only after a complete read, so an exception leaves the result
    // without one. The settings are filled in place and may be half read by then; LoadProject
    // clears them.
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

}  // namespace

LoadedProject LoadProject(std::span<const uint8_t> bytes, const ProjectLoadOptions& options) {
  LoadedProject result;
  ProjectFrame frame = ReadProjectFrame(bytes, options.codePage);
  result.version = frame.version;
  result.messages = std::move(frame.messages);
  switch (frame.status) {
    case FrameStatus::LoadFailed:
      result.outcome = LoadOutcome::LoadFailed;
      break;
    case FrameStatus::BadVersion:
      result.outcome = LoadOutcome::BadVersion;
      break;
    case FrameStatus::Broken:
      result.outcome = LoadOutcome::Broken;
      result.messages.emplace_back(kCorruptedProjectMessage);
      break;
    case FrameStatus::Empty:
      // An empty project still gets a document, with the settings left at their defaults.
      result.document = std::make_unique<CPageManager>(options.programFolder, options.extraction);
      result.outcome = LoadOutcome::Empty;
      break;
    case FrameStatus::Settings: {
      RecordReadContext ctx(options.initialObjectFont);
      result.outcome = ReadSettingsAndDocument(frame, options, ctx, result);
      // Copied after a failed read as well, since the messages then carry the reason.
      result.messages.insert(result.messages.end(), ctx.Messages().begin(), ctx.Messages().end());
      break;
    }
  }
  if (result.outcome == LoadOutcome::Read) {
    // Files are written only for a project that will be opened.
    result.document->FileStore().ExtractFiles(result.messages);
  } else if (!result.Complete()) {
    // Defaults replace whatever a broken read had already stored, so no partial settings reach the
    // caller.
    result.settings = PlayerSettings();
  }
  return result;
}

}  // namespace kov
