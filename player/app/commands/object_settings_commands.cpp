// SetObjectParam and SetProjectParam: run-time changes of an object's scripts, colours,
// border, font and input switches, and of a page's or the backdrop's background.
#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "platform/base/dialog_service.h"
#include "platform/base/numbers.h"
#include "platform/base/rect.h"
#include "platform/base/strings.h"
#include "player/app/commands/settings_command_util.h"
#include "player/app/commands/settings_commands_internal.h"
#include "player/pages/object_fields.h"
#include "player/pages/page.h"
#include "player/pages/page_object.h"
#include "script/expr_evaluator.h"
#include "script/script.h"
#include "script/script_executor.h"
#include "script/split_arguments.h"

namespace kov {

namespace {

// A colour value that begins with this name is replaced by the string variable of the same name,
// in both commands.
constexpr std::string_view kSelColor = "CBK_SelColor";

bool IsTrueText(std::string_view v) {
  // Only these three spellings count as true; "True" or "yes" switches off.
  return v == "true" || v == "TRUE" || v == "1";
}

std::string FirstPart(std::string_view v) {
  return SplitArguments<1>(v).parts[0];
}

bool TakesScriptKeys(ObjectKind kind) {
  switch (kind) {
    case ObjectKind::TEXT:
    case ObjectKind::RECTANGLE:
    case ObjectKind::IMAGE:
    case ObjectKind::HOTSPOT:
    case ObjectKind::IMAGEBUTTON:
    case ObjectKind::CIRCLE:
    case ObjectKind::TEXTBUTTON:
    case ObjectKind::SCRIPT:
      return true;
    default:
      return false;
  }
}

// True when p is a script key (and the command ends there).
bool ApplyScriptKey(ScriptCommandContext& ctx, CPageObject& object, const std::string& p, size_t eq) {
  if (!TakesScriptKeys(object.m_kind)) return false;
  struct Key {
    std::string_view name;
    bool press;
  };
  // A script object has a single script under its own key; the other kinds have one for the
  // release and one for the press of the mouse.
  static constexpr Key kScriptObjectKeys[] = {{"SCRIPT", false}};
  static constexpr Key kObjectKeys[] = {{"MOUSEUPSCRIPT", false}, {"MOUSEDOWNSCRIPT", true}};
  const bool scriptObject = object.m_kind == ObjectKind::SCRIPT;
  std::span<const Key> keys =
      scriptObject ? std::span<const Key>(kScriptObjectKeys) : std::span<const Key>(kObjectKeys);
  CExprEvaluator& evaluator = ctx.host.Evaluator();
  for (const Key& key : keys) {
    // The key must be complete before the first equals sign, so text without one is not a script
    // key.
    if (!p.starts_with(key.name) || eq == std::string::npos || eq < key.name.size()) continue;
    const std::string_view between = std::string_view(p).substr(key.name.size(), eq - key.name.size());
    // An optional number after a colon decides whether parse errors are reported:
    // MOUSEUPSCRIPT:0=... parses silently, while no colon means that they are reported.
    const bool report = between.starts_with(":") ? evaluator.EvaluateNumber(between.substr(1)) != 0 : true;
    const std::string text = ctx.host.ExpandVariableName(std::string_view(p).substr(eq + 1));
    // The SCRIPT key of a script object shares m_clickScript with the mouse-up key.
    CScript& script = key.press ? object.m_pressScript : object.m_clickScript;
    script.ParseText(text, report, ScriptParseContext{&ctx.host.Dialogs(), evaluator.Environment()});
    // A script given at run time makes the object react to the mouse. An empty one does not switch
    // that off again.
    if (!text.empty() && !scriptObject) object.m_reactsToMouse = 1;
    return true;
  }
  return false;
}

// `e` is the index just after the equals sign and tells which key was used, so the caller must
// pass it for the same text the value came from.
void ApplyColorKey(ScriptCommandContext& ctx, ISettingsCommandHost& host, CPageObject& object,
                   std::string value, size_t e) {
  CExprEvaluator& evaluator = ctx.host.Evaluator();
  if (value.starts_with(kSelColor)) {
    std::string picked;
    evaluator.GetStringVariable(kSelColor, picked);
    value = picked;
  }
  const SplitParts<3> parts = SplitArguments<3>(value);
  // An empty value, or an empty variable, leaves the colour as it is.
  if (parts.count == 0) return;
  const COLORREF color = ColorFromParts(evaluator, parts.parts[0], parts.parts[1], parts.parts[2]);
  enum Slot { kBackground, kText, kBorder };
  // "BGCOLOR=" is 8 characters long and "TEXTCOLOR=" 10, so those offsets pick the slot; every
  // other offset counts as the border. Renaming a key means changing these numbers.
  const Slot slot = e == 8 ? kBackground : e == 10 ? kText : kBorder;
  // Each kind stores its colours in its own fields, and a slot that a kind lacks is ignored.
  switch (object.m_kind) {
    case ObjectKind::INPUTFIELD:
      object.Color(slot == kBackground ? InputFieldFields::kBackgroundColor
                   : slot == kText     ? InputFieldFields::kTextColor
                                       : InputFieldFields::kBorderColor) = color;
      break;
    case ObjectKind::LINE:
      // A line has one colour, and the background key sets it.
      if (slot == kBackground) object.Color(LineFields::kColor) = color;
      break;
    case ObjectKind::RECTANGLE:
    case ObjectKind::CIRCLE:
    case ObjectKind::POLYGON:
      if (slot == kBackground) object.Color(ShapeFields::kFillColor) = color;
      if (slot == kBorder) object.Color(ShapeFields::kBorderColor) = color;
      break;
    case ObjectKind::TEXTBUTTON:
      if (slot == kBackground) object.Color(TextButtonFields::kFaceColor) = color;
      if (slot == kText) object.Color(TextButtonFields::kTextColor) = color;
      break;
    case ObjectKind::TEXT:
      if (slot == kText) object.Color(TextFields::kNormalColor) = color;
      break;
    case ObjectKind::PARAGRAPH:
      if (slot == kText) object.Color(ParagraphFields::kTextColor) = color;
      break;
    case ObjectKind::LISTBOX:
      // A list box takes its colours through the host's interface, which may be null; they are set
      // first, then applied and redrawn.
      if (IListBoxSettings* list = host.ListBoxSettings(object); list && slot != kBorder) {
        if (slot == kBackground)
          list->SetBackgroundColor(color);
        else
          list->SetTextColor(color);
        list->ApplyColors();
        list->Redraw();
      }
      break;
    default:
      break;
  }
}

void ApplyBorderType(CPageObject& object, std::string_view value) {
  switch (object.m_kind) {
    case ObjectKind::INPUTFIELD:
    case ObjectKind::RECTANGLE:
    case ObjectKind::CIRCLE:
    case ObjectKind::POLYGON:
      break;
    default:
      return;
  }
  static constexpr std::string_view kTypes[] = {"LINE", "WINDOWS", "SUNKEN", "NONE"};
  for (int i = 0; i < 4; ++i)
    if (EqualsNoCase(value, kTypes[i])) object.Param(ShapeFields::kBorderStyle) = i;
}

// Changes only the part of the font that the key names. The value is sorted into text fields
// first, and each field that is not empty is then applied, so FONTALL shares the code of the
// single keys.
void ApplyFontKey(ScriptCommandContext& ctx, ISettingsCommandHost& host, CPageObject& object,
                  const std::string& p, std::string value) {
  IListBoxSettings* list = nullptr;
  switch (object.m_kind) {
    case ObjectKind::INPUTFIELD:
    case ObjectKind::TEXTBUTTON:
    case ObjectKind::TEXT:
    case ObjectKind::PARAGRAPH:
      break;
    case ObjectKind::LISTBOX:
      list = host.ListBoxSettings(object);
      // Without the host's list interface there is no font to change.
      if (!list) return;
      break;
    default:
      return;
  }
  CExprEvaluator& evaluator = ctx.host.Evaluator();
  if (EqualsNoCase(value, "CBK_Font")) {
    std::string font;
    evaluator.GetStringVariable("CBK_Font", font);
    value = font;
  }
  FontTextFields fields;
  if (p.starts_with("FONTEFFECT"))
    fields.effect = value;
  else if (p.starts_with("FONTSCRIPT"))
    fields.charset = value;
  else if (p.starts_with("FONTSTYLE"))
    fields.style = value;
  else if (p.starts_with("FONTSIZE"))
    fields.size = value;
  else if (p.starts_with("FONTNAME"))
    fields.face = value;
  else if (p.starts_with("FONTALL"))
    fields = SplitFontText(value);

  // A reference, so the helpers below write straight into the list's or the object's own font.
  LOGFONT& font = list ? list->Font() : object.m_font;
  if (!fields.effect.empty()) ApplyFontEffect(font, fields.effect);
  if (!fields.charset.empty()) ApplyFontCharset(font, fields.charset);
  if (!fields.style.empty()) ApplyFontStyle(font, fields.style);
  if (!fields.size.empty()) {
    double points = 0;
    // The size may name a numeric variable; otherwise its text is read as a number.
    if (!evaluator.GetNumberVariable(fields.size, points)) points = ParseDouble(fields.size);
    // Truncated in 64 bits, so that no size wraps before it is clamped.
    const int64_t whole = std::isfinite(points) ? static_cast<int64_t>(std::clamp(points, -1e15, 1e15)) : 0;
    ApplyFontPoints(font, whole);
    // The layout held for the paragraph belongs to the old size and is dropped before the text is
    // measured again.
    if (object.m_kind == ObjectKind::PARAGRAPH) object.m_paragraphLayout.reset();
    UnionRect(ctx.dirty, ctx.dirty, object.m_rect);
    // The old rectangle was added above; if the new size changed it, the new one is added as well.
    if (object.RecalcTextRect()) UnionRect(ctx.dirty, ctx.dirty, object.m_rect);
  }
  if (!fields.face.empty()) ApplyFontFace(font, fields.face);
  if (object.m_kind == ObjectKind::TEXTBUTTON) object.Param(TextButtonFields::kOwnFont) = 1;
  if (list) {
    // The list takes up its font once, after all the fields have been written.
    list->ApplyFont();
    list->Redraw();
  }
}

}  // namespace

// Splits the parameter at its first equals sign and hands the value to the helper for the key.
// Kinds that a key does not suit are ignored without a message.
ScriptCommandOutcome SetObjectParam(ScriptCommandContext& ctx, ISettingsCommandHost& host) {
  if (!ctx.targetObject || ctx.record.m_argument.empty()) return ScriptCommandOutcome::kContinue;
  const std::string p = ctx.host.ExpandVariableName(ctx.record.m_argument);
  CPageObject* found = ctx.host.FindObjectByName(ctx.expandedTarget, true);
  if (!found) return ScriptCommandOutcome::kContinue;
  CPageObject& object = *found;
  const size_t eq = p.find('=');
  // Zero stands for no equals sign; that is unambiguous because a found one gives at least 1.
  const size_t e = eq == std::string::npos ? 0 : eq + 1;
  // Script keys come first and return at once: they change nothing visible, so no area is marked
  // for repainting.
  if (ApplyScriptKey(ctx, object, p, eq)) return ScriptCommandOutcome::kContinue;
  if (p.empty()) return ScriptCommandOutcome::kContinue;

  if (e > 0) {
    // The part after the equals sign is expanded on its own, so that a variable named there is
    // resolved too.
    const std::string value = TrimLeft(ctx.host.ExpandVariableName(std::string_view(p).substr(e)));
    // The longer names must be tested before "BG", which would also match "BGCOLOR" and turn a
    // colour into the opaque switch.
    if (p.starts_with("BGCOLOR") || p.starts_with("TEXTCOLOR") || p.starts_with("BORDERCOLOR")) {
      ApplyColorKey(ctx, host, object, value, e);
    } else if (p.starts_with("BG")) {
      if (object.m_kind == ObjectKind::INPUTFIELD)
        object.FlagWord(InputFieldFields::kOpaque) = IsTrueText(FirstPart(value)) ? 1 : 0;
    } else if (p.starts_with("BORDERTYPE")) {
      ApplyBorderType(object, FirstPart(value));
    } else if (p.starts_with("FONT")) {
      ApplyFontKey(ctx, host, object, p, FirstPart(value));
    } else if (p.starts_with("PASSWORD")) {
      // An input field keeps its password switch in the pan member of its image view.
      if (object.m_kind == ObjectKind::INPUTFIELD)
        object.m_imageView.pan = IsTrueText(FirstPart(value)) ? 1 : 0;
    }
  }
  UnionRect(ctx.dirty, ctx.dirty, object.GetOuterRect());
  InflateRect(ctx.dirty, 1, 1);
  return ScriptCommandOutcome::kContinue;
}

// Changes the background of the current page, the master page or the backdrop, chosen by the
// target, with the key before the equals sign selecting picture, colour or display mode.
ScriptCommandOutcome SetProjectParam(ScriptCommandContext& ctx, ISettingsCommandHost& host) {
  const std::string& which = ctx.record.m_target;
  CPage* page = which == "PAGEBG"         ? host.CurrentPage()
                : which == "MASTERPAGEBG" ? host.MasterPage()
                                          : nullptr;
  // Kept apart from the page pointer, so that a page target without a page does nothing instead of
  // falling through to the backdrop.
  const bool pageTarget = which == "PAGEBG" || which == "MASTERPAGEBG";
  const std::string p = ctx.host.ExpandVariableName(ctx.record.m_argument);
  const size_t eq = p.find('=');
  const std::string_view rawValue =
      eq == std::string::npos ? std::string_view() : std::string_view(p).substr(eq + 1);
  CExprEvaluator& evaluator = ctx.host.Evaluator();

  if (eq != std::string::npos && p.starts_with("IMAGE")) {
    // Variables are expanded before path macros, so a variable's text may itself contain a macro.
    const std::string file = host.ExpandPathMacros(Trim(ctx.host.ExpandVariableName(rawValue)));
    if (pageTarget) {
      if (page && !file.empty()) {
        std::vector<std::string> messages;
        page->LoadBackgroundImage(file, messages);
        for (const std::string& m : messages) ctx.host.Dialogs().ShowMessage(m);
      } else if (page) {
        // An empty file name removes the page's picture.
        page->m_hasBackground = 0;
      }
    } else if (which == "FULLSCREENBG" && host.HasBackdrop()) {
      host.SetBackdropPicture(file);
    }
  } else if (eq != std::string::npos && p.starts_with("COLOR")) {
    std::string value = TrimLeft(rawValue);
    if (value.starts_with(kSelColor)) {
      std::string picked;
      evaluator.GetStringVariable(kSelColor, picked);
      value = picked;
    }
    const SplitParts<3> parts = SplitArguments<3>(ctx.host.ExpandVariableName(value));
    if (parts.count > 0) {
      const COLORREF color = ColorFromParts(evaluator, parts.parts[0], parts.parts[1], parts.parts[2]);
      // For colours and display modes every target other than the two page names means the
      // backdrop.
      if (pageTarget) {
        if (page) page->m_color = color;
      } else if (host.HasBackdrop()) {
        host.SetBackdropColor(color);
        host.InvalidateBackdrop();
      }
    }
  } else if (eq != std::string::npos && p.starts_with("DISPLAY")) {
    const std::string mode = ToUpperAscii(FirstPart(ctx.host.ExpandVariableName(rawValue)));
    // NORMAL, TILE and STRETCH become 0, 1 and 2, and other words -1, which changes nothing. A
    // page has only a tile flag, so STRETCH leaves it as it was.
    const int backdropMode = mode == "NORMAL" ? 0 : mode == "TILE" ? 1 : mode == "STRETCH" ? 2 : -1;
    if (pageTarget) {
      if (page && backdropMode == 1) page->m_tile = 1;
      if (page && backdropMode == 0) page->m_tile = 0;
    } else if (backdropMode >= 0 && host.HasBackdrop()) {
      host.SetBackdropMode(backdropMode);
      host.InvalidateBackdrop();
    }
  } else if (eq != std::string::npos && p.starts_with("FROMMASTER")) {
    // Only the current page can borrow the master's background; the key is ignored for the master
    // page itself.
    if (which == "PAGEBG" && page)
      page->m_useMasterBackground = IsTrueText(FirstPart(ctx.host.ExpandVariableName(rawValue))) ? 1 : 0;
  }
  // The whole client area is repainted, even when no key matched.
  ctx.host.InvalidateClient(true);
  return ScriptCommandOutcome::kContinue;
}

}  // namespace kov
