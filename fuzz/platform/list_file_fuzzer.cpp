// Feeds arbitrary bytes to the list-file parser in every format, with the options its
// readers use (UTF-8 conversion, empty plain lines dropped, relative entries completed or
// left as written), and fills a list box's items with the entries, then sorts them in
// every order and shuffles them. Checks what must hold for any input: no entry holds a
// line end or a zero byte, a plain list without conversion gives back no more than its
// bytes, and the items stay the entries, each sort leaving its keys in order.
//
// Input: byte 0 selects the format (bits 0-1), UTF-8 (bit 2), dropping empty plain lines
// (bit 3), entries left as written (bit 4) and filling the items (bit 5); the rest is the
// file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "media/listbox/list_items.h"
#include "platform/base/list_file.h"
#include "platform/base/rand15.h"
#include "platform/base/strings.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

std::vector<std::string> Titles(const kov::CListItems& items) {
  std::vector<std::string> out;
  for (const kov::ListItem& i : items.Items()) out.push_back(i.title);
  return out;
}

void FillAndReorder(const std::vector<std::string>& entries, uint8_t seed) {
  kov::CListItems items;
  for (const std::string& e : entries) {
    // The list box refuses empty titles; every other entry is an item with no length.
    if (!e.empty()) items.Add({e, e.size() % 3 == 0 ? "" : e.substr(0, std::min<size_t>(e.size(), 8)), ""});
  }
  std::vector<std::string> expected = Titles(items);
  std::sort(expected.begin(), expected.end());
  for (int mode = 0; mode <= 4; ++mode) {
    items.Sort(mode);
    std::vector<std::string> titles = Titles(items);
    for (size_t k = 1; k < items.Count(); ++k) {
      const kov::ListItem& a = items.At(k - 1);
      const kov::ListItem& b = items.At(k);
      if (mode == 1) Check(!(kov::ToLowerAscii(b.title) < kov::ToLowerAscii(a.title)));
      if (mode == 2) Check(!(kov::TimeSortKey(b.length) < kov::TimeSortKey(a.length)));
      if (mode == 3) Check(!(kov::ValueSortKey(b.title) < kov::ValueSortKey(a.title)));
    }
    std::sort(titles.begin(), titles.end());
    Check(titles == expected);
  }
  kov::Rand15 random(seed);
  items.Shuffle(random);
  std::vector<std::string> titles = Titles(items);
  std::sort(titles.begin(), titles.end());
  Check(titles == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto format = static_cast<kov::ListFileFormat>(flags & 3);
  kov::ListFileOptions options;
  options.utf8 = (flags & 4) != 0;
  options.keepEmptyPlainLines = (flags & 8) == 0;
  const std::string_view folder = (flags & 16) != 0 ? std::string_view() : std::string_view("C:\\Lists\\");
  const auto entries = kov::ParseListFile(bytes, format, folder, options);
  size_t total = 0;
  for (const auto& entry : entries) {
    Check(entry.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);
    if (format == kov::ListFileFormat::kM3U) Check(!entry.empty() && entry[0] != '#');
    total += entry.size();
  }
  const bool converted = options.utf8 || bytes.starts_with("\xEF\xBB\xBF");
  if (format == kov::ListFileFormat::kPlain && !converted) Check(total <= bytes.size());
  if ((flags & 32) != 0) FillAndReorder(entries, flags);
  return 0;
}
