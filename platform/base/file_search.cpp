/*
 * Walks a folder tree with two spellings of each path side by side: the native one for system
 * calls, and the project-text one for matching extensions and for the callback. The state of a
 * search lives for one call, so the record of entered folders starts empty each time. The callback
 * runs during the walk, before later folders are read.
 */
#include "platform/base/file_search.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/base/strings.h"
#include "platform/base/winpath.h"

namespace kov {

namespace {

// The text is split at commas first and each piece then stripped, so "*.mp3, wav" gives "mp3" and
// "wav". An item is pushed before the end is tested: an empty text or a trailing comma gives an
// empty item, which equals the extension of a file without a dot.
std::vector<std::string> ExtensionItems(std::string_view extensions) {
  std::vector<std::string> items;
  const std::string lower = ToLowerAscii(extensions);
  size_t start = 0;
  while (true) {
    const size_t comma = lower.find(',', start);
    std::string item;
    for (char c : std::string_view(lower).substr(
             start, comma == std::string::npos ? std::string::npos : comma - start)) {
      if (c != ' ' && c != '*' && c != '.') item += c;
    }
    items.push_back(std::move(item));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return items;
}

// Holds references to the caller's code page and callback, so it must not outlive the SearchFiles
// call that builds it.
struct Search {
  std::vector<std::string> items;
  bool everyFile = false;
  char separator = '\\';
  const CodePage& codePage;
  const std::function<void(const std::string&)>& found;
  std::set<std::pair<dev_t, ino_t>> entered;

  bool Matches(const std::string& path) const {
    if (everyFile) return true;
    const std::string extension = ToLowerAscii(ExtensionPart(path));
    return std::find(items.begin(), items.end(), extension) != items.end();
  }

  void Walk(const std::string& native, const std::string& text) {
    struct stat st {};
    if (stat(native.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    // Device and inode identify a folder whatever path led to it. It is marked before its entries
    // are visited, which ends a cycle of links.
    if (!entered.insert({st.st_dev, st.st_ino}).second) return;
    std::vector<std::string> names;
    {
      // The inner block closes the folder before the recursion below, so a deep tree does not keep
      // one descriptor open per level.
      std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(native.c_str()), closedir);
      if (!dir) return;
      while (const dirent* entry = readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
      }
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
      // Names that differ only in case fall back to byte order; without that their order would
      // depend on the disk.
      const int c = CompareNoCase(a, b);
      return c != 0 ? c < 0 : a < b;
    });
    for (const std::string& name : names) {
      const std::string childNative = native + (native.ends_with('/') ? "" : "/") + name;
      std::string childText = text;
      if (!childText.empty() && !IsPathSeparator(childText.back())) childText += separator;
      childText += codePage.FromUtf8(name);
      struct stat child {};
      // stat follows links, so a link to a folder is walked; a dangling link is skipped and the
      // search goes on.
      if (stat(childNative.c_str(), &child) != 0) continue;
      if (S_ISDIR(child.st_mode)) {
        Walk(childNative, childText);
      } else if (Matches(childText)) {
        found(childText);
      }
    }
  }
};

}  // namespace

bool MatchesExtensionList(std::string_view path, std::string_view extensions) {
  const std::string list = Trim(ToLowerAscii(extensions));
  if (list.empty() || list == "*" || list == "*.*") return true;
  const std::vector<std::string> items = ExtensionItems(list);
  return std::find(items.begin(), items.end(), ToLowerAscii(ExtensionPart(path))) != items.end();
}

void SearchFiles(std::string_view folder, std::string_view extensions,
                 const std::function<void(const std::string& path)>& found, const CodePage& codePage) {
  const std::string list = Trim(ToLowerAscii(extensions));
  Search search{
      ExtensionItems(list), list.empty() || list == "*" || list == "*.*", '\\', codePage, found, {}};
  const int sep = LastSeparator(folder);
  if (sep >= 0) search.separator = folder[sep];
  std::string native = NativePath(folder, codePage);
  // An empty folder text searches the current folder, and its results carry no folder prefix.
  if (native.empty()) native.assign(1, folder.empty() ? '.' : '/');
  search.Walk(native, std::string(folder));
}

}  // namespace kov
