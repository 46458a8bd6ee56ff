// Links that a web page hands to the main window: "page:" switches the page, "script:"
// runs an object's click script, "scriptcode0:" and "scriptcode1:" run script text (the
// digit is the error-report flag). The prefix is matched without regard to case; the rest
// is decoded (%20, %0D, %0A in exactly that upper-case form) and trimmed.
#pragma once
#include <string>
#include <string_view>

namespace kov {

enum class LinkKind { None, Page, Script, ScriptCode };

struct LinkAction {
  LinkKind kind = LinkKind::None;
  // Page: the position 0 first, 1 last, 2 previous, 3 next, or -1 with `text` a page name.
  int position = -1;
  // Page: the page name; Script: the object reference; ScriptCode: the script text.
  std::string text;
  bool reportErrors = false;  // ScriptCode
  // Only "page:" links act on a link from a remote document.
  bool NeedsLocalOrigin() const { return kind == LinkKind::Script || kind == LinkKind::ScriptCode; }
};

std::string DecodeLinkText(std::string_view text);
LinkAction ParseLinkAction(std::string_view link);

}  // namespace kov
