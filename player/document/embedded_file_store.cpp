#include "player/document/embedded_file_store.h"

#include <array>
#include <set>

#include "platform/base/strings.h"
#include "player/pages/bounded_inflate.h"

namespace kov {

namespace {

constexpr const char* kWriteFailed = "The temporary space is full.\nCannot write file:\n";
// The smallest file record: kind, size and an empty name.
constexpr size_t kMinFileRecordBytes = 4 + 4 + 1;

constexpr std::array<std::string_view, 7> kSoundPrefixes = {
    "_qrx_wav_", "_qrx_mod_", "_qrx_mid_", "_qrx_s3m_", "_qrx_xm_", "_qrx_it_", "_qrx_rmi_"};

}  // namespace

CEmbeddedFileStore::CEmbeddedFileStore(std::shared_ptr<ExtractedFiles> extraction)
    : m_extraction(std::move(extraction)) {}

CEmbeddedFileStore::~CEmbeddedFileStore() {
  RemoveExtractedFiles();
}

void CEmbeddedFileStore::Serialize(ArchiveReader& ar, RecordReadContext& ctx) {
  m_items.clear();
  m_codePage = ar.GetCodePage();
  const int32_t count = ar.ReadInt();
  if (count > 0) ar.RequireItems(static_cast<uint64_t>(count), kMinFileRecordBytes);
  for (int32_t i = 0; i < count; ++i) {
    auto item = std::make_unique<EmbeddedFile>();
    item->Serialize(ar, ctx);
    m_items.push_back(std::move(item));
  }
}

void CEmbeddedFileStore::ExtractFiles(std::vector<std::string>& messages) {
  // A name stands for its first item, as FindByName finds it; later items of that name
  // write nothing, or the file would hold other bytes than the item the name finds.
  std::set<std::string> names;
  for (const auto& item : m_items) {
    const bool first = names.insert(ToLowerAscii(item->m_name)).second;
    if (item->IsExtracted()) Extract(*item, first, messages);
  }
}

void CEmbeddedFileStore::Extract(EmbeddedFile& item, bool write, std::vector<std::string>& messages) {
  // Data that did not inflate to their size are not written: a cut-off cursor or page
  // would pass for the real one.
  if (write && item.m_size > 0 && item.m_dataValid && m_extraction && IsSafeFileName(item.m_name)) {
    const std::string fileName = m_codePage.ToUtf8(item.m_name);
    const auto result = item.m_packed.empty()
                            ? m_extraction->Write(fileName, item.m_data)
                            : m_extraction->Write(fileName, [&](const ExtractedFiles::Sink& sink) {
                                const InflateStreamResult r =
                                    InflateBoundedTo(item.m_packed, static_cast<uint64_t>(item.m_size), sink);
                                return r.complete && r.produced == static_cast<uint64_t>(item.m_size);
                              });
    if (result != ExtractedFiles::WriteResult::NotCreated) m_heldFiles.push_back(fileName);
    if (result == ExtractedFiles::WriteResult::WriteFailed)
      messages.push_back(kWriteFailed + m_codePage.FromUtf8(m_extraction->PathOf(fileName)));
  }
  item.m_data.clear();
  item.m_data.shrink_to_fit();
  item.m_packed.clear();
  item.m_packed.shrink_to_fit();
}

const EmbeddedFile* CEmbeddedFileStore::FindByName(std::string_view name) const {
  for (const auto& item : m_items)
    if (EqualsNoCase(item->m_name, name)) return item.get();
  return nullptr;
}

void CEmbeddedFileStore::RemoveExtractedFiles() {
  if (!m_extraction) return;
  for (const std::string& fileName : m_heldFiles) m_extraction->Release(fileName);
  m_heldFiles.clear();
  for (const auto& item : m_items) {
    if (item->m_kind < kFirstSoundKind || item->m_kind > kLastSoundKind) continue;
    const std::string_view prefix = kSoundPrefixes[static_cast<size_t>(item->m_kind - kFirstSoundKind)];
    m_extraction->RemoveUnheld(std::string(prefix) + m_codePage.ToUtf8(item->m_name) + ".tmp");
  }
}

}  // namespace kov
