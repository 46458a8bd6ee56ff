// The pieces that page backgrounds and object pictures share when they are read: raw
// pixels, a zlib stream that must inflate to exactly the picture, and a JPEG file.
// Every size is checked in 64 bits against kMaxStoredPictureBytes.
#pragma once
#include <cstdint>
#include <span>

#include "platform/base/archive_reader.h"
#include "player/pages/picture_buffer.h"
#include "player/pages/record_context.h"

namespace kov {

inline constexpr char kMessageCannotBeLoaded[] = "ERROR 0: This file cannot be loaded!";
inline constexpr char kMessageFileCorrupted[] = "This file is corrupted";
inline constexpr char kMessageUncompressFailed[] = "Uncompress failed";
inline constexpr char kMessageCorruptedFile1001[] = "Error 1001: Corrupted file";
inline constexpr char kMessageMaskUncompressFailed[] = "Uncompression failed (2)";
inline constexpr char kMessageImageLoadError[] = "Image Load Error";

// A length stored as an int; a negative one is a broken record.
size_t ReadStoredLength(ArchiveReader& ar);

// Fails the load with `tooLargeMessage` when width × height × 3 exceeds the limit.
void RequirePictureSize(uint32_t width, uint32_t height, ArchiveReader& ar, IRecordContext& ctx,
                        const char* tooLargeMessage);

// width × height × 3 bytes as they are; the size must have passed RequirePictureSize.
void ReadRawPicture(PictureBuffer& picture, uint32_t width, uint32_t height, ArchiveReader& ar);

// Inflates into a width × height picture; false (picture empty) unless the stream gives
// exactly that many bytes.
bool InflatePicture(std::span<const uint8_t> packed, uint32_t width, uint32_t height, PictureBuffer& picture);

// Decodes a JPEG file at its own size; false (picture empty) when it does not decode or
// is larger than a stored picture may be.
bool DecodeJpegPicture(std::span<const uint8_t> file, PictureBuffer& picture);

}  // namespace kov
