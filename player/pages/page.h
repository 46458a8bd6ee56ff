// One page of a presentation: its objects in z-order over a background colour and an
// optional background picture, its enter and leave scripts, the transition played when
// it is left, a cursor and the palette that palette displays would use. The master page
// and the master layer are ordinary pages. Pages are made only by reading the project.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/archive_reader.h"
#include "platform/base/colorref.h"
#include "player/pages/page_object.h"
#include "player/pages/picture_buffer.h"
#include "player/pages/record_context.h"
#include "script/script.h"

namespace kov {

class Bitmap;
class CPageManager;
class IPageWindow;
class IScrollBarWindow;
class Rand15;
class Dc;
class IInteractionHost;
class PaintPass;
class Region;

struct PaletteEntry {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t flags = 0;
};

// What the painting keeps of a page between paints: the background picture as a screen
// bitmap. Its type is the drawing side's; the page only owns it and drops it when the
// picture changes.
class IPageScreenCache {
 public:
  virtual ~IPageScreenCache() = default;
};

inline constexpr int kPagePaletteSize = 255;
inline constexpr uint16_t kPagePaletteVersion = 0x300;

// The state of the mouse interaction on a page. Objects are named by id, so a deleted
// object is never reached through what the page remembers.
struct PageInteractionState {
  ObjectId focusedInputField = kNoObject;
  ObjectId heldParagraph = kNoObject;
  ObjectId shownHoverTarget = kNoObject;
  ObjectId temporaryClickTarget1 = kNoObject;
  ObjectId temporaryClickTarget2 = kNoObject;
  ObjectId underMouse = kNoObject;
  int32_t reserved = 0;
  ObjectId lastPressed = kNoObject;
  Point pressOffset;
  int32_t pressed = 0;
  int32_t thumbDrag = 0;
  int32_t thumbDragOffset = 0;
};

class CPage {
 public:
  // `programFolder` is the folder of the player's program file, handed to the
  // transition window.
  explicit CPage(std::string programFolder = {});
  ~CPage();
  CPage(const CPage&) = delete;
  CPage& operator=(const CPage&) = delete;

  // The page record. Archive errors and RecordCorruptException pass to the caller,
  // which ends the load; the messages it should show are in `ctx`.
  void Serialize(ArchiveReader& ar, IRecordContext& ctx);
  // The new background encoding, for a picture of the stored width × height.
  bool ReadBackgroundImage(ArchiveReader& ar, IRecordContext& ctx, uint32_t width, uint32_t height);
  void ReadTransitionBlock(ArchiveReader& ar, IRecordContext& ctx);
  // Frees the mask; a size of 0 leaves none and returns false.
  bool AllocTransitionBlock(uint32_t size);

  void FreeBackground();
  void CreatePalette();
  // Replaces the background by a picture file (".JPG" or ".BMP"); the has-background
  // flag results. "Image Load Error" goes to `messages`.
  int LoadBackgroundImage(std::string_view path, std::vector<std::string>& messages);

  CPageObject* FindObject(std::string_view name, bool ignoreCase) const;
  bool NameExists(std::string_view name) const;
  // The object's place in the list, or none when it is not on this page.
  std::optional<size_t> FindNode(const CPageObject* object) const;

  // Drawing (kov_pages_draw: page_paint.cpp, page_background.cpp). Regions are in page
  // coordinates unless said otherwise.
  // The objects in list order, then the clip regions of their windows (queued in `pass`).
  void DrawObjects(Dc& target, const Dc& visibility, CPageManager& document, PaintPass& pass);
  // The outer rectangles of what is drawn after the object at `position`.
  Region GetCoveringRegion(size_t position, CPageManager& document) const;
  // The outer rectangles of `page`'s objects after `position` (all without one) into
  // `region`; a walk from the head starts from an empty region.
  static void AddObjectRects(const CPage& page, std::optional<size_t> position, Region& region);
  // The uncovered part of the object at `position`, in the object's own coordinates.
  Region GetChildWindowRegion(size_t position, CPageManager& document) const;
  void DrawBackground(Dc& dc);
  void PaintBackground(Dc* dc, CPage* firstPage, bool skip);
  static void BlitBitmap(Dc& dc, const std::shared_ptr<Bitmap>& bitmap, int x, int y);
  void RebuildBackgroundBitmap();
  void DeleteBackgroundBitmap() { m_backgroundBitmap.reset(); }

  // Appends an object at the top of the z-order and gives it an id on this page.
  CPageObject& AddObject(std::unique_ptr<CPageObject> object);
  void DeleteAllObjects();
  CPageObject* FindObjectById(ObjectId id) const;

  // --- Run time: entry and leave (page_entry.cpp). The document calls these through its
  // page run time; the main window's timers and windows are reached through `window`.
  // Entering the current page: object timers killed, interaction cleared, hidden flags
  // restored from hidden-at-entry, fades cut off earlier ended, then the objects' scroll
  // bars, animations, effects, media, host windows and external pictures started.
  void Activate(IPageWindow& window);
  // The master page and the master layer, once: scroll bars and host windows only.
  void ShowChildWindows(IPageWindow& window);
  // Leaving the page: its fade timer, scroll bars, effects, MCI devices, host windows and
  // external pictures go.
  void Deactivate(IPageWindow& window);
  void ResetMouseState();
  // Every video is closed (video command 4).
  void StopAllVideos();

  // --- Showing, hiding and fading (page_fade.cpp). The caller repaints.
  // `window` none: windows and timers are left alone; `withPanorama` false: so is the
  // document's panorama view. Groups show their members (each once, however the groups
  // nest).
  void ShowObject(IPageWindow* window, CPageObject* object, bool hide, bool setInitial,
                  bool withPanorama = true);
  // Starts fading `object` out from `start` (groups: every member from its own opacity).
  void StartFadeOut(IPageWindow& window, CPageObject* object, double start);
  // One main-window tick. The main window calls it for the master layer, the current page
  // and the master page in this order with one `handled` flag, which starts false: timer
  // 200 repeats the held paragraph arrow (and is killed when no page holds one); timers
  // 1, 5 and 6 step every fade of the page and hide what finished. Other ids do nothing.
  void OnTimer(IPageWindow& window, int id, bool& handled);
  // Timer 100: every running effect computes its next frame; their rectangles are added
  // to `rects` (cleared first). True when one was stepped.
  bool StepEffects(std::vector<Rect>& rects, Rand15& random);
  // The page's fade timer: 5 for "Master Page 000", 6 for "Master Layer 000", else 1.
  int FadeTimerId() const;

  // --- Object timers (page_timers.cpp).
  void KillObjectTimers(IPageWindow& window);
  // The first animated GIF of timer `id`, or timer object of that id.
  CPageObject* FindTimerObject(int id) const;

  // --- Run-time objects (page_create.cpp): made with the constructor's defaults, named
  // uniquely (an empty name takes the kind's base name, then base1, base2 ...) and put on
  // top. Each raises the reserved state word by one.
  CPageObject* CreateCircle(const Rect& rect, COLORREF color, std::string_view name);
  CPageObject* CreateRectangle(const Rect& rect, COLORREF color, std::string_view name);
  // From (x1, y1) to (x2, y2); the rectangle includes both end points.
  CPageObject* CreateLine(int x1, int y1, int x2, int y2, COLORREF color, std::string_view name);
  CPageObject* CreateHotSpot(const Rect& rect, std::string_view name);
  CPageObject* CreateParagraph(const Rect& rect, std::string_view text, std::string_view name);
  CPageObject* CreateScript(Point at, std::string_view name);
  // `window` measures the text (none: an empty size).
  CPageObject* CreateText(IPageWindow* window, Point at, std::string_view text, std::string_view name);
  CPageObject* CreateTextButton(Point at, std::string_view text, std::string_view name);
  // The name a new object gets for `requested` (empty: `base`, base1, base2 ...).
  std::string UniqueObjectName(std::string_view requested, std::string_view base);

  // --- Z-order and moves (page_order.cpp). The list order is the drawing order.
  void BringToFront(CPageObject* object);
  void SendToBack(CPageObject* object);
  // One place up (down); a group's members move one place too, each from its own place.
  void BringForward(CPageObject* object);
  void SendBackward(CPageObject* object);
  // Left-top to (x, y), size kept; a group moves its members by the same amount. The
  // caller repaints the old and new rectangles.
  void MoveObject(IPageWindow* window, CPageObject* object, int x, int y, bool resample);
  // Removes and destroys the object, with what the page remembers of it and its timer.
  void DeleteObject(IPageWindow* window, CPageObject* object);
  // A scroll bar's notification, offered to this page; true when one of its objects owns
  // `bar` (the object is scrolled and invalidated).
  bool OnImageHScroll(IPageWindow* window, const IScrollBarWindow* bar, int code);
  bool OnImageVScroll(IPageWindow* window, const IScrollBarWindow* bar, int code);

  // Mouse and keys (page_interaction.cpp). Key flags are the MK_ bits.
  CPageObject* HitTest(int x, int y) const;
  CPageObject* OnMouseMove(IInteractionHost& wnd, unsigned keyFlags, int x, int y, CPageManager* document,
                           bool runHoverScripts);
  CPageObject* OnButtonDown(IInteractionHost& wnd, int x, int y, CPageManager* document);
  CPageObject* OnButtonUp(IInteractionHost& wnd, int x, int y, bool allowExit, int& action,
                          std::string& target);
  void CloseMenus(IInteractionHost& wnd, int x, int y);
  CPageObject* FindKeyScript(std::string_view name, int shift, int ctrl, int alt, bool anyModifiers) const;
  CPageObject* RouteKeyToInput(bool& handled, IInteractionHost& wnd, int key, bool isKeyDown);
  void KillInputFocus(IInteractionHost& wnd);
  CPageObject* FocusNextInput(IInteractionHost& wnd);
  // Forgets a press this page did not take: pressed flag, last pressed object and the
  // temporary click targets.
  void ForgetPress();

  int32_t m_reservedState = 0;
  std::string m_transitionLibrary;
  int32_t m_transitionType = 0;
  int32_t m_transitionDuration = 500;
  std::vector<uint8_t> m_transitionMask;  // empty: no mask
  int32_t m_maskWidth = 0;
  int32_t m_maskHeight = 0;
  int32_t m_transitionSubType = 1;
  int32_t m_transitionInvert = 0;
  std::string m_name = "Page 1";
  CScript m_enterScript;
  CScript m_leaveScript;
  int32_t m_useFirstPageBackground = 0;
  int32_t m_useMasterBackground = 0;
  PictureBuffer m_background;
  std::unique_ptr<IPageScreenCache> m_backgroundBitmap;  // the pixels for the screen, made on first draw
  std::array<PaletteEntry, kPagePaletteSize> m_palette{};
  int32_t m_pageWidth = 0;
  int32_t m_pageHeight = 0;
  std::string m_programFolder;
  int32_t m_tile = 0;
  COLORREF m_color = 0xFFFFFF;
  int32_t m_hasBackground = 0;
  int32_t m_reservedWordB = 22784;
  PageInteractionState m_interaction;
  std::vector<std::unique_ptr<CPageObject>> m_objects;  // head drawn first, tail on top
  std::string m_reservedText;
  int32_t m_reservedWordC = 0;
  int32_t m_cursor = 0;  // 0 the default cursor
  int32_t m_reservedWordD = 0;
  int32_t m_fadingCount = 0;

 private:
  // The name index of run-time creation (page_create.cpp): how many objects carry each
  // name, made on first use for a list of m_nameIndexSize objects and kept by AddObject
  // and DeleteObject; a list that changed size behind them has it made again. Object
  // names change only when a record is read, before the object joins the page.
  bool NameIndexValid() const { return m_nameIndexSize == m_objects.size(); }
  void RebuildNameIndex();
  void IndexName(const std::string& name, int delta);

  ObjectId m_nextObjectId = 1;
  std::unordered_map<std::string, int> m_nameIndex;
  size_t m_nameIndexSize = SIZE_MAX;
  // Per base name, the smallest suffix not known to be taken; only deletion frees one.
  std::unordered_map<std::string, size_t> m_freeSuffixHint;
};

}  // namespace kov
