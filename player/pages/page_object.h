// One object of a page: texts, shapes, pictures, buttons, hot spots, groups, scripts,
// media and embedded components alike. One class serves every kind; what a kind needs
// lives in the generic fields below and in one owned companion per kind. Objects are
// read from the project's object record or made at run time; their page owns them.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "imaging/gif_animation.h"
#include "imaging/metafile.h"
#include "platform/base/archive_reader.h"
#include "platform/base/colorref.h"
#include "platform/base/logfont.h"
#include "platform/base/rect.h"
#include "player/pages/image_geometry.h"
#include "player/pages/object_companions.h"
#include "player/pages/object_fields.h"
#include "player/pages/object_kind.h"
#include "player/pages/picture_buffer.h"
#include "player/pages/record_context.h"
#include "script/script.h"

namespace kov {

// A page-local id that names an object wherever a reference outlives one call.
using ObjectId = uint32_t;
inline constexpr ObjectId kNoObject = 0;

// Matrices beyond these sizes are not made.
inline constexpr int64_t kMaxMatrixSide = 65535;
inline constexpr int64_t kMaxMatrixCells = int64_t{16} * 1024 * 1024;

// How a picture object shows its picture (fit, centre or scroll), with the two switches
// an input field reads under other names.
struct ImageViewSettings {
  uint8_t fitted = 1;
  Point origin;
  uint8_t scrollBars = 1;
  uint8_t pan = 1;       // INPUTFIELD: the password switch
  uint8_t keepZoom = 1;  // INPUTFIELD: the clipboard switch
  int32_t zoom = 100;
  uint8_t keepAspect = 0;
  uint8_t wholeRectHit = 0;
  COLORREF backgroundColor = 0xC0C0C0;
  uint8_t secondDisplay = 0;  // pictures: centre mode; VIDEO: was paused when hidden
  std::unique_ptr<IScrollBarWindow> hScrollBar;
  std::unique_ptr<IScrollBarWindow> vScrollBar;
  double rotationAngle = 0.0;
  uint8_t firstUse = 1;
  Size transformedSize;  // the unrotated size the picture was last transformed to
  Point rotationCenter;  // in source picture pixels: the point a transform keeps in place
};

class IImageScrollBarHost;
class IMciService;
class IPathMacroExpander;
class IPageWindow;
class IInteractionHost;
class Dc;
class PaintPass;

class CPageObject {
 public:
  CPageObject();
  ~CPageObject();
  CPageObject(const CPageObject&) = delete;
  CPageObject& operator=(const CPageObject&) = delete;

  // The object record. Archive errors and RecordCorruptException pass to the caller.
  void Serialize(ArchiveReader& ar, IRecordContext& ctx);
  void ReadImageBlocks(ArchiveReader& ar, IRecordContext& ctx);
  // One picture's data in the new encoding. `width` and `height` are the stored size;
  // a JPEG replaces them by its own.
  void ReadImageBlock(PictureBuffer& picture, uint32_t& width, uint32_t& height, ArchiveReader& ar,
                      IRecordContext& ctx);
  void ReadImageBlockZlib(PictureBuffer& picture, uint32_t width, uint32_t height, ArchiveReader& ar,
                          IRecordContext& ctx);
  void ReadImageBlockJpeg(PictureBuffer& picture, uint32_t& width, uint32_t& height, ArchiveReader& ar,
                          IRecordContext& ctx);
  void SerializePoints(ArchiveReader& ar);

  void FreeImages();
  // 0 normal, 1 mouse over, 2 pressed.
  void SetButtonState(int state) { m_mouseState = state; }
  void CreateGifAnimation();

  // Hit tests (page_object_hit_test.cpp).
  bool HitTest(int x, int y, int margin, bool precise) const;
  bool HitTestAlpha(int x, int y) const;
  bool HitTestPolygon(int x, int y) const;
  bool HitTestMask(int x, int y) const;
  bool HitTestKeyColour(int x, int y) const;
  bool HitTestPicture(int x, int y) const;
  // The paragraph's scroll strip and text drag: 1 when a drag starts; (-1, -1) is the
  // release.
  int ClickParagraphScrollBar(int x, int y, IInteractionHost& wnd);
  // 1 when the first visible line changed.
  int DragParagraphThumb(int x, int y, IInteractionHost& wnd);
  // The frame's delay in hundredths of a second (a stored 0 counts as 1); 0 without an
  // animation or for a frame it does not have.
  int GetGifFrameDelay(int frame) const;

  // The cells become columns × rows bytes of the low byte of parameter 4; sizes that
  // are not positive or exceed the matrix limits leave no cells.
  void AllocMatrix(int64_t columns, int64_t rows);
  void MatrixSet(int column, int row, int value);
  int MatrixGet(int column, int row);
  // Column and row (1-based) under a page point, -1 for each outside the grid.
  std::pair<int, int> MatrixCellFromPoint(int x, int y) const;

  // The rectangle with the image view's scroll bars.
  Rect GetOuterRect() const;

  // The backup picture becomes a copy of picture 3 as it is (none without picture 3).
  void BackupImage();
  // Lays the picture out after the record is read: fitted to the rectangle, or at the
  // kept zoom (else 100 percent).
  void ApplyImageView();

  // The image view (page_object_image_layout.cpp, page_object_image_transform.cpp).
  // Operations that rebuild the scroll bars take the main window's side of them; none
  // leaves the object without scroll bars (as before the page shows).
  void SetImageCenter(int x, int y);
  void ResizeImage(int width, int height, IImageScrollBarHost* bars = nullptr);
  void RotateImageBy(double degrees, IImageScrollBarHost* bars = nullptr);
  void RotateImageTo(double degrees, IImageScrollBarHost* bars = nullptr);
  void RestoreImage(IImageScrollBarHost* bars = nullptr);
  void SetImageOrigin(int x, int y);
  void ZoomImage(int percent, const CPageObject* source, IImageScrollBarHost* bars = nullptr);
  void SetImageRect(int left, int top, int right, int bottom, IImageScrollBarHost* bars = nullptr);
  void CenterImage();
  void FitRotatedImage();
  // False when nothing changed (kind, sizes, limits, a failed resampling).
  bool TransformImage(int width, int height, double angle, bool resample, bool move);
  // None when the source size is 0 or the place does not fit in page coordinates.
  std::optional<TransformBounds> ComputeTransformBounds(int width, int height, double angle) const;
  // The corners' float bounds of `quad` turned by `degrees` (into `bounds`), and the
  // whole-pixel rectangle around them.
  static Rect RotateBounds(const FloatRect& quad, double degrees, FloatRect* bounds = nullptr);
  // Fills a picture and its mask (both 24-bit, dstSize) by turning the source about
  // `center`, which lands on `pivot`; bilinear, the edges fading out in the mask. A
  // missing source mask counts as opaque.
  static bool RotateResample(uint8_t* dst, uint8_t* dstMask, Size dstSize, Point pivot, const uint8_t* src,
                             const uint8_t* srcMask, Size srcSize, Point center, double degrees);
  // The polygon becomes the base polygon scaled to width × height and turned.
  void TransformPolygon(int width, int height, double angle, const TransformBounds& bounds);
  // Cuts `mask` (width × height, 24-bit) to the polygon; an empty mask becomes the
  // polygon's own (white inside, black outside).
  static void CreateMaskBitmap(PictureBuffer& mask, int width, int height, const std::vector<Point>& polygon);
  Size GetOriginalImageSize() const;
  Size GetDisplayedImageSize() const;
  double GetImageAspect() const;
  bool IsImageCentred() const;
  bool IsImageAspectFitted() const;
  bool IsImageScrollable() const;
  bool WantsImageScrollBars() const;
  bool HasImageScrollBars() const;
  void DestroyScrollBars();
  // Destroys the old scroll bars and has `bars` make new ones (none: only destroys).
  void UpdateScrollBars(IImageScrollBarHost* bars);
  // The bars follow the rectangle (page_object_scrolling.cpp).
  void PositionScrollBars();
  void ShowScrollBars(bool show);
  // A scroll code of the horizontal (vertical) bar moves the view; true when the object
  // is to be redrawn (a picture in scroll mode with that bar).
  bool OnImageHScroll(int code);
  bool OnImageVScroll(int code);

  // One tick of a page timer for this object (page_fade.cpp): timer 200 steps a held
  // paragraph arrow; any other id steps a fade. 0 nothing done, 1 faded one step, 2 the
  // fade finished (the object is now hidden, its opacity restored).
  int StepEffectTimer(IPageWindow& window, int id);

  // Drawing (kov_pages_draw: page_object_draw.cpp and renderers_*.cpp). Every renderer
  // draws the object's rectangle moved by its draw offset; the text renderers fit the
  // rectangle to the text. `pass` carries the paint's services (none: the defaults).
  void Draw(Dc& target, const Dc& visibility, PaintPass* pass = nullptr);
  bool IsVisibleIn(const Dc& dc, int x, int y, int width, int height) const;
  // The size the object's content needs, measured on the screen.
  Size GetTextExtent() const;
  // Re-measures a TEXT or INPUTFIELD object; true when its rectangle changed.
  bool RecalcTextRect();
  void DrawText(Dc& dc);
  void DrawSmoothText(Dc& dc);
  void DrawTextButton(Dc& dc);
  void DrawRectangle(Dc& dc);
  void DrawCircle(Dc& dc);
  void DrawLine(Dc& dc);
  void DrawPolygon(Dc& dc);
  void DrawMetafile(Dc& dc);
  void DrawImageButton(Dc& dc);
  void DrawMatrix(Dc& dc);
  void DrawVideo(Dc& dc);
  void DrawParagraph(Dc& dc);
  void DrawGifFrame(Dc& dc);
  void DrawEffect(Dc& dc, PaintPass* pass = nullptr);
  void DrawInputField(Dc& dc);
  void DrawExternalAppFrame(Dc& dc);
  void DrawPlugin(Dc& dc, PaintPass* pass = nullptr);
  void BlitImage(Dc& dc);
  void BlitImageTransparent(Dc& dc);
  void DrawImageBlended(Dc& dc);
  // Blends the picture over the background through the mask (tiled by background
  // coordinates) at the opacity; key-coloured picture pixels leave the background when
  // the key switch is set. False for a missing buffer or the same buffer twice.
  static bool BlendWithMask(uint8_t* background, int bw, int bh, const uint8_t* picture, int pw, int ph,
                            const uint8_t* mask, int mw, int mh, int x, int y, double opacity, COLORREF key,
                            bool keySwitch);
  void DrawImage(Dc& dc);

  // Video (page_object_video.cpp). Codes 0 to 17; 1 when handled, 0 without a live video
  // window (none made, its window gone, or no maker to make one) or for another code.
  int VideoCommand(int code, IVideoWindowMaker* parent, VideoCommandArgument* argument = nullptr);
  // 1 when filled; 0 without a live video window.
  int GetVideoTime(VideoInfo& info, bool totals);

  // MCIMEDIA (page_object_mci.cpp): the device's command strings for `command` ("play",
  // "pause", "stop", "close"; any other opens the device alone), sent through `mci` under
  // the object's name. `parentWindow` is the handle the device window is made a child of.
  // Parameter 2 tells whether the device is open.
  void MciCommand(IMciService& mci, const IPathMacroExpander* pathMacros,
                  std::optional<uint64_t> parentWindow, std::string_view command);

  // The numbered fields, named by what they mean for the object's kind (object_fields.h).
  // Reading any of them first makes the layout that reading left pending.
  int32_t& Param(ParamField f) { return EnsuredLayout().m_params.at(Slot(f.number)); }
  int32_t Param(ParamField f) const { return EnsuredLayout().m_params.at(Slot(f.number)); }
  PictureBuffer& Picture(PictureField f) { return EnsuredLayout().m_pictures.at(Slot(f.number)); }
  const PictureBuffer& Picture(PictureField f) const { return EnsuredLayout().m_pictures.at(Slot(f.number)); }
  int32_t& FlagWord(FlagWordField f) { return EnsuredLayout().m_flagWords.at(Slot(f.number)); }
  int32_t FlagWord(FlagWordField f) const { return EnsuredLayout().m_flagWords.at(Slot(f.number)); }
  COLORREF& Color(ColorField f) { return EnsuredLayout().m_colors.at(Slot(f.number)); }
  COLORREF Color(ColorField f) const { return EnsuredLayout().m_colors.at(Slot(f.number)); }
  int32_t& Word(WordField f) { return f.index == 0 ? EnsuredLayout().m_wordA : EnsuredLayout().m_wordB; }
  int32_t Word(WordField f) const { return f.index == 0 ? EnsuredLayout().m_wordA : EnsuredLayout().m_wordB; }
  CScript& Script(ScriptField f) { return m_laterScripts.at(LaterScriptSlot(f)); }
  const CScript& Script(ScriptField f) const { return m_laterScripts.at(LaterScriptSlot(f)); }
  // Arguments mean what the object's action and kind make of them; 1 to 5.
  std::string& Argument(int n) { return m_arguments.at(Slot(n)); }
  const std::string& Argument(int n) const { return m_arguments.at(Slot(n)); }

  // What only the record writes.
  Point Picture2Offset() const { return m_picture2Offset; }
  Point Picture3Offset() const { return m_picture3Offset; }
  const std::vector<Point>& BasePolygon() const { return m_basePolygon; }
  Size BasePolygonSize() const { return m_basePolygonSize; }
  const std::vector<std::string>& GroupMembers() const { return m_groupMembers; }
  int32_t TimerId() const { return m_timerId; }
  int32_t TooltipFlag() const { return m_tooltipFlag; }
  const std::string& TooltipText() const { return m_tooltipText; }

  // The picture's layout after reading (ApplyImageView) waits for the object's first
  // use, so that a page never shown costs no resampling: drawing, every image-view
  // operation and the numbered fields' accessors make it first. Code that reads
  // m_polygon, m_opacity or m_imageView of a picture object directly calls this before.
  void EnsureImageLayout() const { EnsuredLayout(); }

  ObjectId m_id = kNoObject;  // given by the page that holds the object

  std::unique_ptr<IExternalAppWindow> m_programWindow;
  std::unique_ptr<IWebBrowserHost> m_browserHost;
  std::unique_ptr<IFlashHost> m_flashHost;
  std::unique_ptr<IListBoxWindow> m_listWindow;
  std::unique_ptr<IVideoWindow> m_videoWindow;
  std::vector<uint8_t> m_matrixCells;  // row-major, m_matrixColumns × m_matrixRows
  int64_t m_matrixColumns = 0;
  int64_t m_matrixRows = 0;
  std::unique_ptr<IImageEffect> m_effect;
  std::unique_ptr<IPluginHost> m_pluginHost;
  std::unique_ptr<IEditLine> m_editLine;
  ObjectKind m_kind = ObjectKind::NONE;
  std::unique_ptr<CGifAnimation> m_gifAnimation;
  CScript m_pressScript;
  CScript m_clickScript;
  std::unique_ptr<IParagraphLayout> m_paragraphLayout;
  std::unique_ptr<CMMetaFile> m_metafile;
  int32_t m_cloneFlag = 0;
  int32_t m_reactsToMouse = 0;
  Rect m_rect;
  std::string m_text;
  std::string m_name;
  std::string m_hoverTarget;
  std::string m_clickTarget;
  std::string m_secondClickTarget;
  ClickTargetMode m_secondClickMode = ClickTargetMode::kShowWhileHeld;
  int32_t m_hidden = 0;
  int32_t m_hiddenAtEntry = 0;
  int32_t m_shown = 1;
  PictureBuffer m_backupPicture;
  LOGFONT m_font;
  std::vector<Point> m_polygon;
  ObjectAction m_action = ObjectAction::kNone;
  int32_t m_mouseState = 0;
  HoverTargetMode m_hoverMode = HoverTargetMode::kShowWhileOver;
  ClickTargetMode m_clickMode = ClickTargetMode::kShowWhileHeld;
  double m_opacity = 0.5;
  double m_fadeValue = 0.0;
  double m_savedOpacity = 0.0;
  int32_t m_fading = 0;
  int32_t m_paragraphDrag = 0;
  Point m_drawOffset;
  ImageViewSettings m_imageView;

 private:
  static size_t Slot(int number) { return static_cast<size_t>(number - 1); }
  static size_t LaterScriptSlot(ScriptField f) { return static_cast<size_t>(f.number - 3); }
  // The object with the pending layout made. Objects are never made const, so the const
  // path may make it too: the layout is what reading would have left.
  CPageObject& EnsuredLayout() const {
    auto& self = const_cast<CPageObject&>(*this);
    if (self.m_pendingLayout != 0) self.RunPendingLayout();
    return self;
  }
  void RunPendingLayout();

  void ReadPictureEntry(int n, ArchiveReader& ar, IRecordContext& ctx);
  void ReadFont(ArchiveReader& ar);
  void ApplyUpgradesAtoC(int version);
  void ApplyUpgradesDtoG(int version);

  std::string m_tooltipText;
  int32_t m_tooltipFlag = 0;
  int32_t m_timerId = kFirstGifTimerId;
  // The third to sixth scripts, in that order.
  std::array<CScript, 4> m_laterScripts;
  std::array<int32_t, 11> m_params{};
  std::array<int32_t, 3> m_flagWords{};
  std::array<PictureBuffer, 3> m_pictures;
  Point m_picture2Offset;
  Point m_picture3Offset;
  std::array<COLORREF, 3> m_colors{0xFFFFFF, 0, 0xFFFFFF};
  Size m_basePolygonSize;
  std::vector<Point> m_basePolygon;
  std::array<std::string, 5> m_arguments;
  int32_t m_wordA = 0;
  int32_t m_wordB = 0;
  std::vector<std::string> m_groupMembers;
  // What ApplyImageView still has to do, in this order: the layout of upgrade F (word A
  // is set after it), then the layout after reading.
  static constexpr uint8_t kLayoutOfUpgradeF = 1;
  static constexpr uint8_t kLayoutAfterRead = 2;
  uint8_t m_pendingLayout = 0;
};

}  // namespace kov
