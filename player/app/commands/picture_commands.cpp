// ReplaceImage, ImageOpacity, the image-view commands of the executor's default slot and
// ViewImage.
#include <string>
#include <vector>

#include "imaging/image_library.h"
#include "platform/base/dialog_service.h"
#include "platform/base/rect.h"
#include "platform/base/strings.h"
#include "platform/base/winpath.h"
#include "player/app/commands/settings_command_util.h"
#include "player/app/commands/settings_commands_internal.h"
#include "player/pages/object_companions.h"
#include "player/pages/object_fields.h"
#include "player/pages/page_object.h"
#include "script/expr_evaluator.h"
#include "script/script.h"
#include "script/script_command_table.h"
#include "script/script_executor.h"
#include "script/split_arguments.h"

namespace kov {

namespace {

// Adds the object's outer rectangle to the area to repaint. Resizing, rotating, restoring and
// zooming call this before and after the change, so that the area the picture leaves is repainted
// along with the one it takes.
void AddOuterRect(ScriptCommandContext& ctx, const CPageObject& object) {
  UnionRect(ctx.dirty, ctx.dirty, object.GetOuterRect());
}

// A hotspot draws nothing, so the windows and players an object held must go with its
// pictures: the paint pass finds windows by kind and would leave them unmanaged.
void FreeCompanions(CPageObject& object) {
  object.m_effect.reset();
  object.m_pluginHost.reset();
  // A nonzero kCloseProgram closes the hosted program and zero terminates it. Either call must
  // come before the reset, which gives up the window it goes through.
  if (object.m_programWindow) {
    if (object.Param(ExternalAppFields::kCloseProgram) != 0)
      object.m_programWindow->CloseHosted();
    else
      object.m_programWindow->TerminateHosted();
    object.m_programWindow.reset();
  }
  object.m_flashHost.reset();
  object.m_browserHost.reset();
  if (object.m_videoWindow) {
    object.m_videoWindow->DestroyWindow();
    object.m_videoWindow.reset();
  }
  object.m_listWindow.reset();
  object.m_gifAnimation.reset();
  object.DestroyScrollBars();
}

// The id of a command name, or -1 when the command table has no such name.
int IdOf(std::string_view name) {
  const ScriptCommandDef* def = FindScriptCommand(name);
  return def ? def->id : -1;
}

}  // namespace

// An empty argument turns the object into a hotspot; otherwise the argument names a file that
// becomes the object's source picture. A file that cannot be loaded gives a message, keeps the
// present picture and lets the script go on.
ScriptCommandOutcome ReplaceImage(ScriptCommandContext& ctx, ISettingsCommandHost& host) {
  if (!ctx.targetObject) return ScriptCommandOutcome::kContinue;
  CPageObject& object = *ctx.targetObject;
  object.EnsureImageLayout();
  if (ctx.record.m_argument.empty()) {
    host.KillObjectTimers(object);
    FreeCompanions(object);
    // The polygon outlives the picture, so an object that has one stays a shaped hotspot.
    object.m_kind = object.m_polygon.empty() ? ObjectKind::HOTSPOT : ObjectKind::SHAPEDHOTSPOT;
    object.FreeImages();
    if (!ctx.targetPage) ctx.host.InvalidateRect(object.m_rect, true);
    return ScriptCommandOutcome::kContinue;
  }
  const std::string file = host.ExpandPathMacros(ctx.host.ExpandVariableName(ctx.record.m_argument));
  const std::string native = NativePath(file);
  int32_t width = 0, height = 0;
  // The last four characters alone choose the loader: ".bmp" in either case goes to the BMP loader
  // and every other name to the JPEG one.
  RgbImageHandle image = EqualsNoCase(Right(file, 4), ".BMP")
                             ? ImageLoadBmpFile(native.c_str(), &width, &height)
                             : ImageLoadJpegFile(native.c_str(), &width, &height);
  if (!image || width <= 0 || height <= 0) {
    ctx.host.Dialogs().ShowMessage("Cannot load image:\n" + file);
    return ScriptCommandOutcome::kContinue;
  }
  // Taken before the layout calls below can change m_rect, so the final invalidation covers the
  // old place as well as the new.
  const Rect oldRect = object.m_rect;
  const uint8_t* pixels = image->Pixels();
  // The loaded rows may be padded; the object keeps them packed.
  const size_t row = static_cast<size_t>(width) * 3;
  std::vector<uint8_t> packed(row * static_cast<size_t>(height));
  // Bytes from one loaded row to the next. For 5 by 4 pixels held in 64 bytes the stride is 16
  // while `row` is 15, so the loop drops one padding byte a row. The height was checked to be
  // above 0, which the division needs.
  const size_t stride = image->ByteSize() / static_cast<size_t>(height);
  for (int32_t y = 0; y < height; ++y)
    std::copy_n(pixels + stride * static_cast<size_t>(y), row, packed.data() + row * static_cast<size_t>(y));
  // `pixels` points into the loaded image, so it can be let go only after the copy.
  image.reset();
  object.Picture(ImageFields::kSourcePicture)
      .Assign(std::move(packed), static_cast<uint32_t>(width), static_cast<uint32_t>(height));
  // A hotspot, such as one left by an earlier empty ReplaceImage, becomes an image again. Other
  // kinds stay as they are.
  if (object.m_kind == ObjectKind::HOTSPOT || object.m_kind == ObjectKind::SHAPEDHOTSPOT)
    object.m_kind = ObjectKind::IMAGE;
  // A fitted view is given its own rectangle again, so the new picture takes the old one's place
  // whatever its size. Otherwise the picture is laid out by zoom: the present one if keepZoom is
  // set, else 100.
  if (object.m_imageView.fitted)
    object.SetImageRect(object.m_rect.left, object.m_rect.top, object.m_rect.right, object.m_rect.bottom,
                        host.ScrollBars());
  else
    object.ZoomImage(object.m_imageView.keepZoom ? object.m_imageView.zoom : 100, nullptr, host.ScrollBars());
  Rect both;
  UnionRect(both, oldRect, object.GetOuterRect());
  ctx.host.InvalidateRect(both, true);
  return ScriptCommandOutcome::kContinue;
}

// The argument is a percentage: 50 is stored as 0.5. An empty one counts as -1 and is stored as
// -0.01. Objects of a kind other than IMAGE are left alone.
ScriptCommandOutcome ImageOpacity(ScriptCommandContext& ctx, ISettingsCommandHost&) {
  if (!ctx.targetObject || ctx.targetObject->m_kind != ObjectKind::IMAGE)
    return ScriptCommandOutcome::kContinue;
  CPageObject& object = *ctx.targetObject;
  object.EnsureImageLayout();
  // Not limited here: the blending clamps, and "getimageopacity" reads back what was set.
  object.m_opacity =
      ArgumentNumber(ctx.host.Evaluator(), ctx.host.ExpandVariableName(ctx.record.m_argument)) * 0.01;
  // Blending is switched on for every value, 100 included.
  object.Word(ImageFields::kBlending) = 1;
  AddOuterRect(ctx, object);
  // Grows and invalidates the whole area gathered in ctx.dirty so far, not just this object's
  // part.
  InflateRect(ctx.dirty, 1, 1);
  ctx.host.InvalidateRect(ctx.dirty, true);
  return ScriptCommandOutcome::kContinue;
}

// Handles the image-view commands, told apart by id. As the default handler it is also given
// commands that are not its own. A known command with the wrong number of parts, or one that does
// not suit the view's mode, changes nothing beyond EnsureImageLayout.
ScriptCommandOutcome ImageViewCommand(ScriptCommandContext& ctx, ISettingsCommandHost& host) {
  if (!ctx.targetObject) return ScriptCommandOutcome::kContinue;
  // Looked up once, at the first call that has a target object, and kept for later calls.
  static const int kSetImageOrigin = IdOf("SetImageOrigin"), kResizeImage = IdOf("ResizeImage"),
                   kRotateImageRel = IdOf("RotateImageRel"), kRotateImageTo = IdOf("RotateImageTo"),
                   kRestoreImage = IdOf("RestoreImage"), kScrollImageView = IdOf("ScrollImageView"),
                   kZoomImageView = IdOf("ZoomImageView"), kUseImageBkgColor = IdOf("UseImageBkgColor"),
                   kSetImageBkgColor = IdOf("SetImageBkgColor");
  const int id = ctx.record.m_commandId;
  // Turns away foreign commands before their argument is expanded or the object's layout is
  // touched.
  if (id != kSetImageOrigin && id != kResizeImage && id != kRotateImageRel && id != kRotateImageTo &&
      id != kRestoreImage && id != kScrollImageView && id != kZoomImageView && id != kUseImageBkgColor &&
      id != kSetImageBkgColor)
    return ScriptCommandOutcome::kContinue;
  CPageObject& object = *ctx.targetObject;
  CExprEvaluator& evaluator = ctx.host.Evaluator();
  std::string argument = TrimLeft(ctx.host.ExpandVariableName(ctx.record.m_argument));
  // The bare name stands for the colour ColorPicker stored, so "255,128,0" is split into the three
  // parts SetImageBkgColor needs.
  if (argument == "CBK_SelColor") evaluator.GetStringVariable("CBK_SelColor", argument);
  const SplitParts<3> split = SplitArguments<3>(argument);
  const int n = split.count;
  const std::string &a = split.parts[0], &b = split.parts[1], &c = split.parts[2];
  object.EnsureImageLayout();
  const bool fitted = object.m_imageView.fitted != 0;
  IImageScrollBarHost* bars = host.ScrollBars();
  // The names cross here: the command SetImageOrigin sets the centre, while ScrollImageView
  // further down calls the object's SetImageOrigin. Rotation needs a fitted view and scrolling an
  // unfitted one.
  if (id == kSetImageOrigin && n == 2) {
    object.SetImageCenter(ArgumentInteger(evaluator, a), ArgumentInteger(evaluator, b));
  } else if (id == kResizeImage && n == 2) {
    AddOuterRect(ctx, object);
    object.ResizeImage(ArgumentInteger(evaluator, a), ArgumentInteger(evaluator, b), bars);
    AddOuterRect(ctx, object);
  } else if ((id == kRotateImageRel || id == kRotateImageTo) && n == 1 && fitted) {
    AddOuterRect(ctx, object);
    if (id == kRotateImageRel)
      object.RotateImageBy(ArgumentNumber(evaluator, a), bars);
    else
      object.RotateImageTo(ArgumentNumber(evaluator, a), bars);
    AddOuterRect(ctx, object);
  } else if (id == kRestoreImage) {
    AddOuterRect(ctx, object);
    object.RestoreImage(bars);
    AddOuterRect(ctx, object);
  } else if (id == kScrollImageView && n == 2 && !fitted) {
    object.SetImageOrigin(ArgumentInteger(evaluator, a), ArgumentInteger(evaluator, b));
    AddOuterRect(ctx, object);
  } else if (id == kZoomImageView && n == 1) {
    AddOuterRect(ctx, object);
    object.ZoomImage(ArgumentInteger(evaluator, a), nullptr, bars);
    AddOuterRect(ctx, object);
  } else if (id == kUseImageBkgColor && n == 1) {
    // The fill around the picture; the field also widens the hit test to the rectangle.
    object.m_imageView.wholeRectHit = ArgumentNumber(evaluator, a) != 0 ? 1 : 0;
    AddOuterRect(ctx, object);
  } else if (id == kSetImageBkgColor && n == 3) {
    object.m_imageView.backgroundColor = ColorFromParts(evaluator, a, b, c);
    AddOuterRect(ctx, object);
  }
  return ScriptCommandOutcome::kContinue;
}

// The path comes from the expanded target. The argument is compared as written, so only the exact
// capitals "CENTER" pass true.
ScriptCommandOutcome ViewImage(ScriptCommandContext& ctx, ISettingsCommandHost& host) {
  if (ctx.record.m_target.empty()) return ScriptCommandOutcome::kContinue;
  host.ViewImage(host.ExpandPathMacros(ctx.expandedTarget), ctx.record.m_argument == "CENTER");
  return ScriptCommandOutcome::kContinue;
}

}  // namespace kov
