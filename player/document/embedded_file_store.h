// The files embedded in a project. Kinds that must exist as files are written to
// "<Embedded>" and their memory copy freed; the others stay in memory. Writing is a step
// of its own (ExtractFiles), taken once the whole project has been read, so that a project
// that fails to load never overwrites the files of the one that stays open.
//
// Only names that are plain file names are extracted (IsSafeFileName): a project cannot
// write outside the folder. The files this store wrote are deleted when it is destroyed,
// unless a later store has written the same name again (ExtractedFiles keeps the holds).
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/archive_reader.h"
#include "platform/base/codepage.h"
#include "player/document/embedded_file.h"
#include "player/document/extracted_files.h"
#include "player/document/record_read_context.h"

namespace kov {

class CEmbeddedFileStore {
 public:
  // Without `extraction` nothing is written (files of kinds from 10 on are dropped).
  explicit CEmbeddedFileStore(std::shared_ptr<ExtractedFiles> extraction = nullptr);
  ~CEmbeddedFileStore();
  CEmbeddedFileStore(const CEmbeddedFileStore&) = delete;
  CEmbeddedFileStore& operator=(const CEmbeddedFileStore&) = delete;

  // int count, then count file records; deletes the items read before.
  void Serialize(ArchiveReader& ar, RecordReadContext& ctx);
  // Writes the items of kinds from 10 on that have data and frees their memory copy; of
  // items of one name (without case) only the first is written.
  // "The temporary space is full.\nCannot write file:\n" and the path go to `messages`
  // for a file that could not be written whole; a file that cannot be made is skipped.
  void ExtractFiles(std::vector<std::string>& messages);
  // The first item of that name, compared without case; null when none.
  const EmbeddedFile* FindByName(std::string_view name) const;
  // Deletes what this store extracted, and the sound files "<Embedded>/_qrx_<type>_<name>.tmp"
  // that players made of its sounds. Failures are ignored; the folder stays.
  void RemoveExtractedFiles();

  const std::vector<std::unique_ptr<EmbeddedFile>>& Items() const { return m_items; }
  const std::shared_ptr<ExtractedFiles>& Extraction() const { return m_extraction; }

 private:
  // Writes the item's file when `write`; frees its data in any case.
  void Extract(EmbeddedFile& item, bool write, std::vector<std::string>& messages);

  std::vector<std::unique_ptr<EmbeddedFile>> m_items;
  std::shared_ptr<ExtractedFiles> m_extraction;
  std::vector<std::string> m_heldFiles;  // one entry per hold taken in m_extraction
  CodePage m_codePage;                   // of the names, from the archive they came from
};

}  // namespace kov
