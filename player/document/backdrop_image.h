// The backdrop picture block of the window settings: a u32 size, then width × height raw
// pixels (size 0) or a JPEG stream of that size.
#pragma once
#include "platform/base/archive_reader.h"
#include "player/document/player_settings.h"
#include "player/document/record_read_context.h"

namespace kov {

// The largest backdrop block, in bytes.
inline constexpr uint64_t kMaxBackdropBytes = 75'000'000;

// Reads the block into `backdrop` (its stored width and height size raw pixels; a JPEG
// brings its own). True when a picture was read. A size the block cannot have ends the
// load with "This file is corrupted": the stream cannot be read on past bytes that were
// not read.
bool ReadBackdropImage(ArchiveReader& ar, BackdropSettings& backdrop, RecordReadContext& ctx);

}  // namespace kov
