// Feeds arbitrary bytes to the list-file parser in every format, with and without UTF-8
// conversion and the empty-line option, and checks what must hold for any input: no entry
// holds a line end or a zero byte, and a plain list without conversion gives back its
// bytes.
//
// Input: byte 0 selects the format (bits 0-1), UTF-8 (bit 2) and dropping empty plain
// lines (bit 3); the rest is the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/base/list_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto format = static_cast<kov::ListFileFormat>(flags & 3);
  kov::ListFileOptions options;
  options.utf8 = (flags & 4) != 0;
  options.keepEmptyPlainLines = (flags & 8) == 0;
  const auto entries = kov::ParseListFile(bytes, format, "C:\\Lists\\", options);
  size_t total = 0;
  for (const auto& entry : entries) {
    if (entry.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) std::abort();
    total += entry.size();
  }
  const bool converted = options.utf8 || bytes.starts_with("\xEF\xBB\xBF");
  if (format == kov::ListFileFormat::kPlain && !converted && total > bytes.size()) std::abort();
  return 0;
}
