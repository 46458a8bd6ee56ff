// A JPEG data source over a caller's memory buffer, read in place. When the data run out
// it supplies an end-of-image marker, so a buffer cut off inside the compressed data still
// decodes to what is there.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "imaging/jpeg_library.h"

namespace kov {

void JpegMemorySource(j_decompress_ptr cinfo, const uint8_t* data, size_t length);

// The source's fill_input_buffer and skip_input_data routines.
boolean JpegMemoryFill(j_decompress_ptr cinfo);
void JpegMemorySkip(j_decompress_ptr cinfo, long count);

}  // namespace kov
