// The stand-alone trailer: the last 63 bytes of a program file that carries a project
// appended to itself.
//
//   end-63  11 bytes  instance flag text ("ONEINSTANCE" asks for a single instance)
//   end-52  38 bytes  mutex name (a GUID in braces, no terminator)
//   end-14  10 bytes  "STANDALONE"
//   end-4    4 bytes  N (u32): the project's size plus the 49 bytes of flag and mutex name
//
// The project block is the N bytes that start N+14 bytes before the end; its first byte is
// the header string's length byte, and the 9 bytes after it read "KOVRANdel".
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "player/document/byte_source.h"

namespace kov {

inline constexpr uint64_t kStandaloneTrailerSize = 63;

struct StandaloneTrailer {
  bool oneInstance = false;
  std::string mutexName;     // the 38 bytes as stored; not validated here
  uint32_t blockSize = 0;    // N
  uint64_t blockOffset = 0;  // where the N bytes start: file size - N - 14
};

struct StandaloneTrailerRead {
  std::optional<StandaloneTrailer> trailer;  // empty when the file is no stand-alone file
  std::string message;                       // why, in the player's words; empty on success
};

// Checks the trailer of a program file: "Corrupted stand-alone file (1)" when the file
// does not end in a trailer, "Corrupted stand-alone file (2)" when N points outside the
// file or the block it points at does not begin with the header magic.
StandaloneTrailerRead ReadStandaloneTrailer(const ByteSource& file);
StandaloneTrailerRead ReadStandaloneTrailer(std::span<const uint8_t> file);

// The project block the trailer points at; empty when it cannot be read. An allocation
// failure throws std::bad_alloc for the caller that started the load.
std::optional<std::vector<uint8_t>> ReadStandaloneBlock(const ByteSource& file,
                                                        const StandaloneTrailer& trailer);
// The same block as a view into the program file's bytes.
std::span<const uint8_t> StandaloneBlock(std::span<const uint8_t> file, const StandaloneTrailer& trailer);

}  // namespace kov
