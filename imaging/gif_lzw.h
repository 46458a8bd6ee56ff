// The LZW decompression of GIF image data: variable-length codes from the minimum code size
// up to 12 bits, clear and end codes, and a full table that waits for the encoder's clear.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kov {

// Decodes up to outputSize indices from data into output (what the data leave out is 0);
// three bytes are appended to data as padding. False for a code the table cannot
// hold or a minimum code size above 8.
bool DecodeGifLzw(int minimumCodeSize, std::vector<uint8_t>& data, uint8_t* output, size_t outputSize);

}  // namespace kov
