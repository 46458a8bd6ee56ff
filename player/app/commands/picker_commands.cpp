// FontPicker and ColorPicker: the font and colour dialogs, their choice left in
// "CBK_Font" and "CBK_SelColor".
#include <optional>
#include <string>

#include "platform/base/dialog_service.h"
#include "platform/base/logfont.h"
#include "platform/base/numbers.h"
#include "platform/base/rect.h"
#include "player/app/commands/settings_command_util.h"
#include "player/app/commands/settings_commands_internal.h"
#include "player/pages/page_object.h"
#include "script/expr_evaluator.h"
#include "script/script_executor.h"

namespace kov {

// Offers the font held in "CBK_Font" as the dialog's starting choice. Cancelling leaves the
// variable as it was.
ScriptCommandOutcome FontPicker(ScriptCommandContext& ctx, ISettingsCommandHost&) {
  CExprEvaluator& evaluator = ctx.host.Evaluator();
  LOGFONT font;
  std::string text;
  const bool exists = evaluator.GetStringVariable("CBK_Font", text);
  if (exists) {
    // A field that is missing or empty keeps the LOGFONT default: "Arial|BOLD" sets only the face
    // and the weight.
    const FontTextFields f = SplitFontText(text);
    if (!f.effect.empty()) ApplyFontEffect(font, f.effect);
    if (!f.charset.empty()) ApplyFontCharset(font, f.charset);
    if (!f.style.empty()) ApplyFontStyle(font, f.style, true);
    if (!f.size.empty()) ApplyFontPoints(font, TruncateToInt(ParseDouble(f.size)));
    if (!f.face.empty()) ApplyFontFace(font, f.face);
  }
  // A variable that exists but is empty counts as no font, so the dialog gets no starting choice.
  const std::optional<LOGFONT> chosen =
      ctx.host.Dialogs().ChooseFont(exists && !text.empty() ? std::optional<LOGFONT>(font) : std::nullopt);
  if (chosen) evaluator.SetStringVariable("CBK_Font", FormatFontText(*chosen));
  return ScriptCommandOutcome::kContinue;
}

// Unlike FontPicker, a cancelled dialog also writes: the variable and the object both get an empty
// text, which a script can tell from a colour such as "255,128,0".
ScriptCommandOutcome ColorPicker(ScriptCommandContext& ctx, ISettingsCommandHost&) {
  const std::optional<COLORREF> chosen = ctx.host.Dialogs().ChooseColor(0);
  std::string text;
  if (chosen)
    text = FormatInt(GetRValue(*chosen)) + "," + FormatInt(GetGValue(*chosen)) + "," +
           FormatInt(GetBValue(*chosen));
  ctx.host.Evaluator().SetStringVariable("CBK_SelColor", text);
  if (CPageObject* object = ctx.host.FindObjectByName("CBK_SelColor", true)) {
    object->m_text = text;
    // Added before RecalcTextRect and again when that returns true, so the old and the new
    // rectangle are both repainted.
    UnionRect(ctx.dirty, ctx.dirty, object->m_rect);
    if (object->RecalcTextRect()) UnionRect(ctx.dirty, ctx.dirty, object->m_rect);
  }
  return ScriptCommandOutcome::kContinue;
}

}  // namespace kov
