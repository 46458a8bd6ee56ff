/*
 * Builds and empties a page, replaces its background from a picture file and finds its objects by
 * name, address or id. The object list owns the objects; lookups return plain pointers that are
 * dead once their object is deleted. AddObject keeps the name index in step with the list, or
 * marks it stale as DeleteAllObjects does.
 */
#include "player/pages/page.h"

#include <algorithm>

#include "imaging/image_library.h"
#include "platform/base/strings.h"
#include "platform/base/winpath.h"
#include "player/pages/stored_picture.h"

namespace kov {

CPage::CPage(std::string programFolder) : m_programFolder(std::move(programFolder)) {
  CreatePalette();
}

CPage::~CPage() {
  m_transitionMask.clear();
  DeleteAllObjects();
  FreeBackground();
}

bool CPage::AllocTransitionBlock(uint32_t size) {
  m_transitionMask.clear();
  m_transitionMask.shrink_to_fit();
  if (size == 0) return false;
  m_transitionMask.assign(size, 0);
  return true;
}

void CPage::FreeBackground() {
  m_background.Free();
}

// Red repeats every 16 entries and green every 64, while blue runs from 0 to 254: entry 20 is red
// 64, green 80, blue 20.
void CPage::CreatePalette() {
  for (int i = 0; i < kPagePaletteSize; ++i) {
    PaletteEntry& entry = m_palette[static_cast<size_t>(i)];
    entry.red = static_cast<uint8_t>((16 * i) % 256);
    entry.green = static_cast<uint8_t>((4 * i) % 256);
    entry.blue = static_cast<uint8_t>(i);
    entry.flags = 0;
  }
}

// A failed load leaves the flag at 0 but keeps the previous pixels and screen bitmap.
int CPage::LoadBackgroundImage(std::string_view path, std::vector<std::string>& messages) {
  const int32_t pageWidth = m_pageWidth;
  const int32_t pageHeight = m_pageHeight;
  m_hasBackground = 0;
  if (path.empty()) return 0;

  // Case does not matter, but a name ending in .jpeg yields JPEG, matches neither test and ends in
  // the load error.
  const std::string ending = ToUpperAscii(Right(path, 4));
  const std::string file = NativePath(path, SystemCodePage());
  int32_t width = 0;
  int32_t height = 0;
  RgbImageHandle image;
  if (ending == ".JPG")
    image = ImageLoadJpegFile(file.c_str(), &width, &height);
  else if (ending == ".BMP")
    image = ImageLoadBmpFile(file.c_str(), &width, &height);
  // A picture larger than any stored background may be is refused like one that does
  // not load, so that every background stays within the same limit.
  if (!image || StoredPictureBytes(static_cast<uint32_t>(image->Width()),
                                   static_cast<uint32_t>(image->Height())) > kMaxStoredPictureBytes) {
    messages.emplace_back(kMessageImageLoadError);
    return 0;
  }

  auto take = [this](const RgbImage& picture) {
    m_background.Assign(std::vector<uint8_t>(picture.Pixels(), picture.Pixels() + picture.ByteSize()),
                        static_cast<uint32_t>(picture.Width()), static_cast<uint32_t>(picture.Height()));
  };
  // The whole picture is stored first, so it stays as the background if the crop gives nothing.
  take(*image);
  const bool wider = image->Width() > pageWidth;
  const bool taller = image->Height() > pageHeight;
  if (pageWidth < 0 || pageHeight < 0 || wider || taller) {
    RgbImageHandle cropped =
        ImageCrop(image->Pixels(), image->Width(), image->Height(), 0, 0, pageWidth, pageHeight);
    if (cropped) {
      take(*cropped);
      // On a page of 800 × 600, a cropped 1000 × 700 picture ends tiling; a 1000 × 500 one leaves
      // the setting alone.
      if ((wider && taller) || (pageWidth < 0 && pageHeight < 0)) m_tile = 0;
    }
  }
  DeleteBackgroundBitmap();  // the next paint makes it from the new pixels
  m_hasBackground = 1;
  return 1;
}

CPageObject* CPage::FindObject(std::string_view name, bool ignoreCase) const {
  for (const auto& object : m_objects) {
    if (ignoreCase ? EqualsNoCase(object->m_name, name) : object->m_name == name) return object.get();
  }
  return nullptr;
}

bool CPage::NameExists(std::string_view name) const {
  return std::any_of(m_objects.begin(), m_objects.end(), [&](const auto& o) { return o->m_name == name; });
}

std::optional<size_t> CPage::FindNode(const CPageObject* object) const {
  for (size_t i = 0; i < m_objects.size(); ++i)
    if (m_objects[i].get() == object) return i;
  return std::nullopt;
}

CPageObject& CPage::AddObject(std::unique_ptr<CPageObject> object) {
  // The counter is not reset when the list is emptied, so a remembered id does not find a newer
  // object.
  object->m_id = m_nextObjectId++;
  // Tested before the push, because validity means the index size equals the list size.
  const bool indexed = NameIndexValid();
  m_objects.push_back(std::move(object));
  if (indexed)
    IndexName(m_objects.back()->m_name, +1);
  else
    m_nameIndexSize = SIZE_MAX;  // stays unusable until it is made again
  return *m_objects.back();
}

void CPage::DeleteAllObjects() {
  // From the head on, as the list is drawn.
  for (auto& object : m_objects) object.reset();
  m_objects.clear();
  // No list reaches this size, so the index counts as invalid even for the empty list.
  m_nameIndexSize = SIZE_MAX;
}

CPageObject* CPage::FindObjectById(ObjectId id) const {
  if (id == kNoObject) return nullptr;
  for (const auto& object : m_objects)
    if (object->m_id == id) return object.get();
  return nullptr;
}

}  // namespace kov
