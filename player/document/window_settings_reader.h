// The window settings of a project stream in their stored order, with the document
// record read in its place among them.
#pragma once
#include "platform/base/archive_reader.h"
#include "player/document/page_manager.h"
#include "player/document/player_settings.h"
#include "player/document/record_read_context.h"

namespace kov {

// Reads from where the header (and a wrapper flag of 0) left `ar`, with the stream's
// version in ar.Version(). `settings` should hold the defaults; fields an older version
// does not store keep them. Archive errors and RecordCorruptException pass to the caller,
// which ends the load.
void ReadWindowSettings(ArchiveReader& ar, PlayerSettings& settings, CPageManager& document,
                        RecordReadContext& ctx);

}  // namespace kov
