/*
 * Loads one plug-in library, asks it for its descriptive values and its object, and passes later
 * calls on to it. Load settles the route: with an object, calls go through its slot table, where a
 * null slot means nothing happens; without one, operations that also exist as exports are looked
 * up by name at each call. Before a call is passed on, the target rectangle is refreshed, so the
 * pointer handed out once by SetTargetRect keeps showing current values. The host owns that
 * rectangle and its picture copies, and the object is destroyed before the pictures are dropped
 * and the library is closed.
 */
#include "media/plugin/plugin_host.h"

#include <QDebug>
#include <QImage>
#include <algorithm>
#include <cstring>

#include "platform/qt/dc.h"

// A slot added or dropped would shift those after it and send calls to the wrong function. The
// size check stops the build in that case, but it does not notice two slots trading places.
static_assert(sizeof(KovPluginSlots) == 28 * sizeof(void*), "the object table has 28 slots");

namespace kov {

namespace {

// A text the plug-in returned; null leaves `fallback`. An unterminated text stops at
// the limit instead of running through the plug-in's memory.
std::string CopyText(const char* text, const std::string& fallback) {
  if (text == nullptr) return fallback;
  // At most 65,536 bytes are examined, so a 70,000-byte text is cut there. An empty but non-null
  // text counts as an answer and replaces the fallback.
  return std::string(text, strnlen(text, kMaxPluginText));
}

}  // namespace

CPluginHost::~CPluginHost() {
  Unload();
}

// Runs from the destructor and at the start of Load, so it also has to work on a host that holds
// nothing.
void CPluginHost::Unload() {
  // The object's code lives in the library: it goes first.
  if (m_object != nullptr) {
    KovPluginObject* object = m_object;
    // The field is cleared before the call, so HasObject is already false while Destroy runs and
    // the object cannot be destroyed twice.
    m_object = nullptr;
    if (object->table != nullptr && object->table->Destroy != nullptr) object->table->Destroy(object, 1);
  }
  // The object may read its pictures until Destroy returns, so they go after it. The library comes
  // after both, because resetting it unmaps the code Destroy runs in.
  m_pictures.clear();
  m_targetSource = nullptr;
  m_library.reset();
  m_loaded = 0;
}

void* CPluginHost::Export(const char* name) const {
  // Null without a library too, so callers need to test only the returned pointer.
  return m_library ? m_library->Function(name) : nullptr;
}

int CPluginHost::Load(std::string_view name, std::string_view folder) {
  Unload();
  // What a previous library said does not describe the next one.
  m_type = -1;
  m_info = kDefaultInfo;
  m_copyright = kDefaultCopyright;
  m_shortInfo = kDefaultShortInfo;
  m_wantsMouse = 0;
  std::string error;
  m_library = PluginLibrary::Load(name, folder, &error);
  // On failure the defaults set above stay in place, and without a library every later export
  // look-up gives null.
  if (!m_library) {
    m_lastError = error;
    qDebug().noquote() << "plug-in" << QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))
                       << "not loaded:" << QString::fromStdString(error);
    return 0;
  }
  m_loaded = 1;
  if (auto f = reinterpret_cast<KovGetTypeFn>(Export("GetType"))) m_type = f();
  // The present value doubles as the fallback: an export that returns null leaves the same default
  // as a missing export.
  if (auto f = reinterpret_cast<KovTextFn>(Export("GetInfo"))) m_info = CopyText(f(), m_info);
  if (auto f = reinterpret_cast<KovTextFn>(Export("Copyright"))) m_copyright = CopyText(f(), m_copyright);
  if (auto f = reinterpret_cast<KovTextFn>(Export("GetShortInfo"))) m_shortInfo = CopyText(f(), m_shortInfo);
  // The CaptureMouse export is asked only in the else branch. When CreateObject exists but returns
  // null, m_wantsMouse stays 0, although the operations themselves go to the exports.
  if (auto create = reinterpret_cast<KovCreateObjectFn>(Export("CreateObject"))) {
    m_object = create();
    if (m_object != nullptr && m_object->table == nullptr) {
      // Nothing can be called on it, its destruction included.
      m_object = nullptr;
    }
    if (m_object != nullptr && m_object->table->CaptureMouse != nullptr)
      m_wantsMouse = m_object->table->CaptureMouse(m_object);
  } else {
    m_object = nullptr;
    if (auto capture = reinterpret_cast<KovCaptureMouseFn>(Export("CaptureMouse"))) m_wantsMouse = capture();
  }
  return 1;
}

void CPluginHost::RefreshTarget() {
  if (!m_targetSource) return;
  // The rectangle is overwritten in place, since the plug-in holds its address. An empty result
  // leaves the last value standing.
  if (const std::optional<Rect> rect = m_targetSource()) {
    m_targetRect = {rect->left, rect->top, rect->right, rect->bottom};
  }
}

// The relaying operations: the object's slot, else the export of the same name.
#define KOV_RELAY(slot, ExportType, ...)                                                  \
  do {                                                                                    \
    RefreshTarget();                                                                      \
    if (m_object != nullptr) {                                                            \
      if (m_object->table->slot != nullptr) m_object->table->slot(m_object, __VA_ARGS__); \
    } else if (auto f = reinterpret_cast<ExportType>(Export(#slot))) {                    \
      f(__VA_ARGS__);                                                                     \
    }                                                                                     \
  } while (false)

// The macro turns the slot's name into the export's name. An object with a null MouseDown slot
// drops the click; the export is tried only when there is no object at all.
void CPluginHost::MouseDown(int x, int y) {
  KOV_RELAY(MouseDown, KovMouseFn, x, y);
}
void CPluginHost::MouseUp(int x, int y) {
  KOV_RELAY(MouseUp, KovMouseFn, x, y);
}
void CPluginHost::RMouseDown(int x, int y) {
  KOV_RELAY(RMouseDown, KovMouseFn, x, y);
}
void CPluginHost::RMouseUp(int x, int y) {
  KOV_RELAY(RMouseUp, KovMouseFn, x, y);
}
void CPluginHost::MouseMove(int x, int y) {
  KOV_RELAY(MouseMove, KovMouseFn, x, y);
}
// The plug-in gets a pointer into `text`, valid only during the call, and sees the text end at its
// first NUL.
void CPluginHost::SetString(const std::string& text) {
  KOV_RELAY(SetString, KovSetTextFn, text.c_str());
}
void CPluginHost::SetIntString(const std::string& text) {
  KOV_RELAY(SetIntString, KovSetTextFn, text.c_str());
}
void CPluginHost::SetFile(const std::string& text) {
  KOV_RELAY(SetFile, KovSetTextFn, text.c_str());
}
void CPluginHost::SetData(int32_t value) {
  KOV_RELAY(SetData, KovSetDataFn, value);
}
void CPluginHost::SetParentWindow(uintptr_t window) {
  KOV_RELAY(SetParentWindow, KovSetParentWindowFn, window);
}

#undef KOV_RELAY

// The relay macro discards results, so both routes are written out here. A null slot, a missing
// export and an unloaded library all give 0.
int32_t CPluginHost::GetData() {
  RefreshTarget();
  if (m_object != nullptr) return m_object->table->GetData ? m_object->table->GetData(m_object) : 0;
  if (auto f = reinterpret_cast<KovGetDataFn>(Export("GetData"))) return f();
  return 0;
}

std::string CPluginHost::GetFile() {
  RefreshTarget();
  if (m_object != nullptr)
    return m_object->table->GetFile ? CopyText(m_object->table->GetFile(m_object), {}) : std::string();
  if (auto f = reinterpret_cast<KovTextFn>(Export("GetFile"))) return CopyText(f(), {});
  return {};
}

void CPluginHost::Draw(Dc& dc, int x, int y, int width, int height) {
  const BitmapPtr& bitmap = dc.CurrentBitmap();
  if (!bitmap || bitmap->IsMonochrome()) return;
  QImage& image = bitmap->Image();
  // The plug-in writes whole 32-bit pixels through the surface pointer, so an image of another
  // depth must not reach it.
  if (image.depth() != 32 || image.isNull()) return;
  // Position and clip are converted from the device context's logical units, because the surface
  // is addressed in image pixels.
  const Point origin = dc.LPtoDP(Point{x, y});
  const Rect clip = dc.LPtoDP(dc.GetClipBox());
  // bits() detaches a shared QImage first, so the plug-in paints into this image's own pixels and
  // not into those of another copy.
  KovDrawSurface surface{reinterpret_cast<uint32_t*>(image.bits()),
                         image.width(),
                         image.height(),
                         static_cast<int32_t>(image.bytesPerLine()),
                         {clip.left, clip.top, clip.right, clip.bottom}};
  RefreshTarget();
  if (m_object != nullptr) {
    if (m_object->table->Draw == nullptr) return;
    m_object->table->Draw(m_object, &surface, origin.x, origin.y, width, height);
  } else if (auto f = reinterpret_cast<KovDrawFn>(Export("Draw"))) {
    f(&surface, origin.x, origin.y, width, height);
  } else {
    return;
  }
  // The surface is RGB32: whatever the plug-in left in the fourth byte, the drawn
  // pixels are opaque.
  const int left = std::clamp(origin.x, 0, image.width());
  const int right = std::clamp(origin.x + std::max(width, 0), left, image.width());
  const int top = std::clamp(origin.y, 0, image.height());
  const int bottom = std::clamp(origin.y + std::max(height, 0), top, image.height());
  for (int row = top; row < bottom; ++row) {
    auto* line = reinterpret_cast<uint32_t*>(image.scanLine(row));
    // The OR changes the top byte alone: 0x00123456 becomes 0xFF123456.
    for (int column = left; column < right; ++column) line[column] |= 0xFF000000u;
  }
}

const uint8_t* CPluginHost::Keep(const uint8_t* pixels, int width, int height) {
  if (pixels == nullptr || width <= 0 || height <= 0) return nullptr;
  // Three bytes a pixel, so 4 × 2 pixels take 24 bytes; the casts make the product a size_t. When
  // the outer vector grows, the inner buffers are moved and not copied, so pointers given out
  // earlier stay valid. A replaced picture also stays until Unload.
  m_pictures.emplace_back(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  return m_pictures.back().data();
}

// Object-only operations. The plug-in gets 0 × 0 with a null picture.
void CPluginHost::SetImage(const uint8_t* pixels, int width, int height) {
  // Returning before Keep avoids storing a picture that no object would receive.
  if (m_object == nullptr) return;
  const uint8_t* kept = Keep(pixels, width, height);
  RefreshTarget();
  if (m_object->table->SetImage)
    m_object->table->SetImage(m_object, kept, kept ? width : 0, kept ? height : 0);
}

void CPluginHost::SetSecondImage(const uint8_t* pixels, int width, int height) {
  if (m_object == nullptr) return;
  const uint8_t* kept = Keep(pixels, width, height);
  RefreshTarget();
  if (m_object->table->SetSecondImage)
    m_object->table->SetSecondImage(m_object, kept, kept ? width : 0, kept ? height : 0);
}

void CPluginHost::SetMaskImage(const uint8_t* pixels, int width, int height) {
  if (m_object == nullptr) return;
  const uint8_t* kept = Keep(pixels, width, height);
  RefreshTarget();
  if (m_object->table->SetMaskImage)
    m_object->table->SetMaskImage(m_object, kept, kept ? width : 0, kept ? height : 0);
}

void CPluginHost::SetBounds(int width, int height, int left, int top, int zero1, int zero2) {
  if (m_object == nullptr) return;
  RefreshTarget();
  if (m_object->table->SetBounds)
    m_object->table->SetBounds(m_object, width, height, left, top, zero1, zero2);
}

void CPluginHost::SetScale(float scale) {
  if (m_object == nullptr) return;
  RefreshTarget();
  if (m_object->table->SetScale) m_object->table->SetScale(m_object, scale);
}

std::string CPluginHost::GetTargetName() {
  if (m_object == nullptr) return {};
  RefreshTarget();
  return m_object->table->GetTargetName ? CopyText(m_object->table->GetTargetName(m_object), {})
                                        : std::string();
}

void CPluginHost::SetTargetRect(std::function<std::optional<Rect>()> source) {
  if (m_object == nullptr) return;
  m_targetSource = std::move(source);
  // The source is stored and asked first, so the rectangle is already current when the plug-in
  // receives its address.
  RefreshTarget();
  if (m_object->table->SetTargetRect) m_object->table->SetTargetRect(m_object, &m_targetRect);
}

void CPluginHost::SetPath(const std::string& folder) {
  // Goes to the export even when an object exists, as the object table has no slot for it.
  RefreshTarget();
  if (auto f = reinterpret_cast<KovSetTextFn>(Export("SetPath"))) f(folder.c_str());
}

void CPluginHost::CallExport(const std::string& name) {
  // The name is checked before the look-up. GetData, for example, passes and is called, but its
  // result is lost because KovRunFn returns nothing.
  if (!IsCallableExportName(name)) return;
  if (auto f = reinterpret_cast<KovRunFn>(Export(name.c_str()))) {
    RefreshTarget();
    f();
  }
}

}  // namespace kov
