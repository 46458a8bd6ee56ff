// Object references in every form, the variable step, and web links.
#include "player/app/link_action.h"
#include "player/app/object_lookup.h"
#include "tests/player/app/scripts/script_window_fixture.h"

namespace kov {
namespace {

// The odd names are what certain references turn into: "Btn0" for an index that has no value,
// "Btn-2147483648" for one beyond the range of a 32-bit integer, and "A]x0" for brackets in the
// wrong order. "Start" exists only on Other and "Logo" only on Intro, so a lookup in the wrong
// page shows.
WindowSettingsSpec LookupProject() {
  WindowSettingsSpec s = ThreePages();
  s.document.pages[0].name = "Intro";
  for (const char* name : {"Btn2", "Btn3", "Btn-1", "Btn0", "Row1", "Logo", "$lit", "Grid", "Grid1", "A0",
                           "Btn-2147483648", "::Logo", "A]x0"}) {
    s.document.pages[0].objects.push_back(Object(kRectangleKind, name));
  }
  s.document.pages[1].name = "Other";
  s.document.pages[1].objects.push_back(Object(kRectangleKind, "Start"));
  s.document.masterLayer.objects.push_back(Object(kRectangleKind, "Layer1"));
  s.document.masterLayer.objects.push_back(Object(kRectangleKind, "CBK_Status"));
  s.document.masterPage.objects.push_back(Object(kRectangleKind, "Back"));
  return s;
}

class LookupTest : public ScriptWindowTest {
 protected:
  void SetUp() override {
    ScriptWindowTest::SetUp();
    Open(LookupProject());
    // 3.7 tells truncation from rounding: "Btn[i]" has to become "Btn3".
    m_variables.SetNumberVariable("i", 3.7);
    m_variables.SetStringVariable("name$", "Logo");
  }
  // "page:object" of what the reference finds, or "none".
  std::string Found(std::string_view reference, bool evaluateIndex = true) {
    const CPageObject* o = m_dlg->FindObjectByName(reference, evaluateIndex);
    if (!o) return "none";
    for (CPage* page : {&m_dlg->Document().MasterLayer(), &m_dlg->Document().MasterPage()}) {
      if (page->FindNode(o)) return page->m_name + ":" + o->m_name;
    }
    for (const auto& page : m_dlg->Document().Pages()) {
      if (page->FindNode(o)) return page->m_name + ":" + o->m_name;
    }
    return "?";
  }
};

TEST_F(LookupTest, EveryFormOfReference) {
  struct Case {
    const char* reference;
    bool evaluateIndex;
    const char* found;
  };
  // The value between the brackets becomes a whole number and is joined to the text before them;
  // text after "]" is dropped, so "Row[1]Col" gives "Row1". With evaluateIndex false the reference
  // is cut at its first "[" instead, and "Grid[2,3]" gives "Grid". A page name before "::" is
  // matched without regard to case, while the plain name "logo" must match exactly.
  const Case cases[] = {
      {"Btn[2]", true, "Intro:Btn2"},
      {"Btn[i]", true, "Intro:Btn3"},  // the number variable, truncated
      {"Btn[-1]", true, "Intro:Btn-1"},
      {"Btn[zz]", true, "Intro:Btn0"},  // neither a variable nor a number
      {"Row[1]Col", true, "Intro:Row1"},
      {"name$", true, "Intro:Logo"},  // a string variable's value
      {"  name$ ", true, "Intro:Logo"},
      {"$lit", true, "Intro:$lit"},  // a leading "$" names no variable
      {"logo", true, "none"},        // the current page compares exactly
      {"other::start", true, "Other:Start"},
      {"Nowhere::Logo", true, "none"},
      {"Other::CBK_Status", true, "none"},  // "CBK_" is looked up whole
      {"CBK_Status", true, "Master Layer 000:CBK_Status"},
      {"::Logo", true, "Intro:::Logo"},  // "::" first: the current page, whole
      {"Master Layer::Layer1", true, "Master Layer 000:Layer1"},
      {"x Master Layer::Layer1", true, "Master Layer 000:Layer1"},
      {"Master Page::Back", true, "Master Page 000:Back"},
      {"master layer::Layer1", true, "none"},
      {"Grid[2,3]", false, "Intro:Grid"},
      {"Grid[1][2,3]", false, "Intro:Grid1"},  // two "]": evaluated after all
      {"Grid", false, "none"},                 // no "[": the empty name
      {"A]x[1", true, "Intro:A]x0"},           // "]" before "[": an empty index
      {"Btn[1e10]", true, "Intro:Btn-2147483648"},
      {"Btn[", true, "none"},
      {"", true, "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    EXPECT_EQ(Found(c.reference, c.evaluateIndex), c.found);
  }
}

TEST_F(LookupTest, ExpandVariableNameTrimsOnlyToLookUp) {
  EXPECT_EQ(m_dlg->ExpandVariableName(" name$ "), "Logo");
  // When no variable matches, the text comes back with its blanks; trimming serves the search
  // only.
  EXPECT_EQ(m_dlg->ExpandVariableName(" other$ "), " other$ ");
  EXPECT_EQ(m_dlg->ExpandVariableName("$name"), "$name");
  EXPECT_EQ(m_dlg->ExpandVariableName("plain"), "plain");
}

// The page words become positions: first is 0, last 1, prev 2 and next 3. -1 means that the text
// names the page, and "back" becomes the text "LASTPAGE". Prefixes match in any case but the words
// do not, so "Next" is taken as a page name. %20, %0D and %0A are decoded; %2a and the lower-case
// %0a stay as written. The digit after "scriptcode" says whether errors are reported.
TEST(LinkText, PrefixesDecodingAndTrimming) {
  struct Case {
    const char* link;
    LinkKind kind;
    int position;
    const char* text;
    bool report;
  };
  const Case cases[] = {
      {"page:back", LinkKind::Page, -1, "LASTPAGE", false},
      {"page:Next", LinkKind::Page, -1, "Next", false},  // the words compare exactly
      {"PAGE:next", LinkKind::Page, 3, "", false},
      {"page:%20first%20", LinkKind::Page, 0, "", false},
      {"page:last", LinkKind::Page, 1, "", false},
      {"page:prev", LinkKind::Page, 2, "", false},
      {"page:My%20Page", LinkKind::Page, -1, "My Page", false},
      {"page:My%2aPage", LinkKind::Page, -1, "My%2aPage", false},
      {"script:Intro::Start", LinkKind::Script, -1, "Intro::Start", false},
      {"scriptcode1:x=1%0D%0Ay=2", LinkKind::ScriptCode, -1, "x=1\r\ny=2", true},
      {"ScriptCode0:x=1%0ay=2", LinkKind::ScriptCode, -1, "x=1%0ay=2", false},
      {"http://example.org", LinkKind::None, -1, "", false},
      {"page", LinkKind::None, -1, "", false},
      {"scriptcode", LinkKind::None, -1, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    const LinkAction a = ParseLinkAction(c.link);
    EXPECT_EQ(a.kind, c.kind);
    EXPECT_EQ(a.position, c.position);
    EXPECT_EQ(a.text, c.text);
    EXPECT_EQ(a.reportErrors, c.report);
  }
}

TEST_F(LookupTest, LinksActAndScriptLinksNeedALocalPage) {
  SetScript(ObjectOf("Other", "Start").m_clickScript, "Message(\"started\",\"\")");
  // The second argument tells whether the link came from a local page. With false, both kinds of
  // script link are dropped and no message appears.
  m_dlg->OnLinkAction("script:Intro::Start", false);
  m_dlg->OnLinkAction("scriptcode0:Message(\"code\",\"\")", false);
  EXPECT_TRUE(messages.empty());
  m_dlg->OnLinkAction("script:Other::Start", true);
  m_dlg->OnLinkAction("scriptcode0:Message(\"code\",\"\")", true);
  EXPECT_EQ(messages, (std::vector<std::string>{"started", "code"}));
  // A script link without "::" looks in the current page, without regard to case.
  m_dlg->OnLinkAction("script:LOGO", true);
  // Logo has no script text that would leave a message, so the hooks' record of runs is checked
  // instead. Note the contrast with FindObjectByName, which does not find "logo".
  EXPECT_EQ(m_hooks.runs.back(), "Logo");
  // Page links act from remote pages too.
  m_dlg->OnLinkAction("page:next", false);
  // The script link to Other::Start did not change the page: "next" still counts from Intro and
  // arrives at Other.
  EXPECT_EQ(Current(), "Other");
  m_dlg->OnLinkAction("page:back", false);
  EXPECT_EQ(Current(), "Intro");
  m_dlg->OnLinkAction("page:Third", false);
  EXPECT_EQ(Current(), "Third");
}

TEST_F(LookupTest, LinksPostedBeforeTheFirstIsHandledAllActInOrder) {
  // Third, then the page before it; either alone, or the two the other way round, ends
  // elsewhere.
  m_dlg->PostLinkAction("page:Third", false);
  // Both links wait in a queue. If the second replaced the first, "prev" would start from Intro
  // and never pass through Third.
  m_dlg->PostLinkAction("page:prev", false);
  RunEvents(20);
  EXPECT_EQ(Current(), "Other");
}

TEST_F(LookupTest, PostedLinksAndScriptTextsRunFromTheEventLoop) {
  m_dlg->PostLinkAction("page:next", true);
  m_dlg->PostRunScriptText("Message(\"posted\",\"\")", false);
  // Posting returns before anything has acted; the page changes only once events are run.
  EXPECT_EQ(Current(), "Intro");
  RunEvents(20);
  EXPECT_EQ(Current(), "Other");
  EXPECT_EQ(messages, std::vector<std::string>{"posted"});
  // Errors are reported only when the flag asks.
  m_dialogs.Clear();
  // The same unknown command is run twice, so only the flag can explain why the second call shows
  // a box.
  m_dlg->RunScriptText("NoSuchCommand(\"1\")", false);
  EXPECT_TRUE(m_dialogs.boxes.empty());
  m_dlg->RunScriptText("NoSuchCommand(\"1\")", true);
  EXPECT_FALSE(m_dialogs.boxes.empty());
}

}  // namespace
}  // namespace kov
