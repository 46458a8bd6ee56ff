/*
 * Turns the text of a link into a LinkAction by trying the prefixes in turn and decoding what
 * follows the one that matches. A link without a known prefix comes back with kind None and empty
 * text. Nothing is run here and no state is kept.
 */
#include "player/app/link_action.h"

#include "platform/base/strings.h"
#include "player/document/page_manager.h"

namespace kov {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace

std::string DecodeLinkText(std::string_view text) {
  std::string s(text);
  ReplaceAll(s, "%20", " ");
  ReplaceAll(s, "%0D", "\r");
  ReplaceAll(s, "%0A", "\n");
  // Trimming comes last so that encoded blanks go too: "%20next" gives "next".
  return Trim(s);
}

LinkAction ParseLinkAction(std::string_view link) {
  LinkAction action;
  if (StartsWithNoCase(link, "page:")) {
    action.kind = LinkKind::Page;
    action.text = DecodeLinkText(link.substr(5));
    if (action.text == "next") {
      action.position = static_cast<int>(PagePosition::Next);
    } else if (action.text == "prev") {
      action.position = static_cast<int>(PagePosition::Previous);
    } else if (action.text == "last") {
      action.position = static_cast<int>(PagePosition::Last);
    } else if (action.text == "first") {
      action.position = static_cast<int>(PagePosition::First);
    } else if (action.text == "back") {
      // The position stays -1 here, so the clearing below leaves this page name in place.
      action.text = std::string(kLastPageTarget);
    }
    if (action.position != -1) action.text.clear();
  } else if (StartsWithNoCase(link, "script:")) {
    action.kind = LinkKind::Script;
    action.text = DecodeLinkText(link.substr(7));
  } else if (StartsWithNoCase(link, "scriptcode0:") || StartsWithNoCase(link, "scriptcode1:")) {
    action.kind = LinkKind::ScriptCode;
    // "scriptcode" fills indexes 0 to 9, so the digit is at 10 and the script text starts at 12,
    // after the colon.
    action.reportErrors = link[10] == '1';
    action.text = DecodeLinkText(link.substr(12));
  }
  return action;
}

}  // namespace kov
