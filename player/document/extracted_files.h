// The files that embedded-file stores write into "<Embedded>" during this run.
//
// Stores of two projects may extract a file of the same name: the new project's copy
// overwrites the old one's, and the old store, when it goes, must not delete the file the
// new project now uses. So every write takes a hold on its file name, a store gives its
// holds back when it is destroyed, and a file is deleted when its last hold goes. Whatever
// is still held when this registry goes (at exit) is deleted then, so every file extracted
// in a run is gone when the run ends.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace kov {

class ExtractedFiles {
 public:
  enum class WriteResult { Written, NotCreated, WriteFailed };

  // `folder` is "<Embedded>" as a native path; empty means nothing can be extracted.
  explicit ExtractedFiles(std::string folder);
  ~ExtractedFiles();
  ExtractedFiles(const ExtractedFiles&) = delete;
  ExtractedFiles& operator=(const ExtractedFiles&) = delete;

  const std::string& Folder() const { return m_folder; }
  // Folder() + "/" + fileName.
  std::string PathOf(std::string_view fileName) const;

  // Writes `data` as `fileName` (UTF-8, already checked by IsSafeFileName) in the folder,
  // replacing an earlier file of that name, never through a link, readable by this user
  // only; a name that stands for something other than a regular file (a named pipe, a
  // device, a folder) is not written. Every result but NotCreated takes one hold on the name: a file that
  // broke off while being written is deleted with its last hold like any other.
  WriteResult Write(std::string_view fileName, std::span<const uint8_t> data);
  // Hands what `fill` makes to `sink`, piece by piece, in place of all of `data` at once;
  // fill returns false when its data broke off, and the write then failed too.
  using Sink = std::function<bool(std::span<const uint8_t>)>;
  WriteResult Write(std::string_view fileName, const std::function<bool(const Sink& sink)>& fill);
  // Gives back one hold; the file is deleted when it was the last.
  void Release(std::string_view fileName);
  // Deletes a file of the folder that no hold names (failures ignored).
  void RemoveUnheld(std::string_view fileName);

  int Holds(std::string_view fileName) const;

 private:
  std::string m_folder;
  std::map<std::string, int, std::less<>> m_holds;
};

// A name may become a file of the folder when it is not empty and holds no "/", "\", ":",
// ".." and no control character; "." alone is refused too.
bool IsSafeFileName(std::string_view name);

}  // namespace kov
