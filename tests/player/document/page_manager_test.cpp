/*
 * Tests the document's page list: reading it from a record, moving between pages, looking up pages
 * and objects, and showing a page. Documents are mostly built by writing a spec to bytes and
 * reading them back, so the tests work on what Serialize produces. Two fakes stand on the other
 * side: RecordingRuntime logs calls into the page run time in order, and FakeHost plays the main
 * window, whose leave script may change the document in the middle of a page change. Expectations
 * compare these logs with the resulting current page and the noted previous page.
 */
#include "player/document/page_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "writers/archive_writer.h"
#include "writers/document_record_writer.h"

namespace kov {
namespace {

// Records every call the document makes into the pages' run time, as "Call:Page".
class RecordingRuntime : public IPageRuntime {
 public:
  void Activate(CPage& page, CPageManager&) override { calls.push_back("Activate:" + page.m_name); }
  void ShowChildWindows(CPage& page, CPageManager&) override {
    calls.push_back("ShowChildWindows:" + page.m_name);
  }
  void Deactivate(CPage& page) override { calls.push_back("Deactivate:" + page.m_name); }
  void StopAllVideos(CPage& page) override { calls.push_back("StopAllVideos:" + page.m_name); }
  void DeleteBackgroundBitmap(CPage& page) override {
    calls.push_back("DeleteBackgroundBitmap:" + page.m_name);
  }
  void ResetMouseState(CPage& page) override { calls.push_back("ResetMouseState:" + page.m_name); }
  void CreatePlugin(CPageObject& object) override { calls.push_back("CreatePlugin:" + object.m_name); }

  // One list for the different calls, so a comparison checks their order as well as their number.
  std::vector<std::string> calls;
};

// The main window as the document sees it: leave scripts are recorded, and a test can
// make one do something (as a script that opens another project would).
class FakeHost : public IDocumentHost {
 public:
  void RunLeaveScript(CPage& page) override {
    // The name is noted before the action runs, because the action may delete or replace the
    // pages, and `page` with them.
    leaveScripts.push_back(page.m_name);
    if (onLeave) onLeave();
  }
  void SetStringVariable(std::string_view name, std::string_view value) override {
    strings[std::string(name)] = std::string(value);
  }
  double GetNumberVariable(std::string_view name) override {
    auto it = numbers.find(std::string(name));
    // A variable that was not set reads as 0.
    return it == numbers.end() ? 0.0 : it->second;
  }
  CPageObject* FindObjectByName(std::string_view reference) override {
    auto it = objects.find(std::string(reference));
    return it == objects.end() ? nullptr : it->second;
  }
  std::string ProgramFileName() override { return "kovplayer"; }
  void InvalidateRect(const Rect& r) override { invalidated.push_back(r); }
  bool RecalcTextRect(CPageObject& object) override {
    // With `grow` set, the object gets 10 wider at each call and true tells the document that the
    // rectangle changed, so it has to invalidate the new area as well.
    if (!grow) return false;
    object.m_rect.right += 10;
    return true;
  }

  std::vector<std::string> leaveScripts;
  // Empty by default, which makes leaving a page a mere log entry.
  std::function<void()> onLeave;
  std::map<std::string, std::string> strings;
  std::map<std::string, double> numbers;
  std::map<std::string, CPageObject*> objects;
  std::vector<Rect> invalidated;
  bool grow = false;
};

constexpr int kVersion = 30;

PageRecordSpec Page(std::string name, std::vector<std::string> objectNames = {}) {
  PageRecordSpec page;
  page.name = std::move(name);
  for (std::string& n : objectNames) {
    ObjectRecordSpec object;
    object.name = std::move(n);
    page.objects.push_back(std::move(object));
  }
  return page;
}

// Takes a spec through its bytes into a new document, which has neither run time nor main window
// until a test sets them. The check at the end catches a field that writer and reader treat
// differently for this version.
std::unique_ptr<CPageManager> ReadDocument(int version, const DocumentRecordSpec& spec) {
  ArchiveWriter w;
  WriteDocumentRecord(w, version, spec);
  const std::vector<uint8_t> bytes = w.Bytes();
  ArchiveReader ar(bytes);
  ar.SetVersion(version);
  RecordReadContext ctx;
  auto doc = std::make_unique<CPageManager>();
  doc->Serialize(ar, ctx);
  EXPECT_TRUE(ar.AtEnd());
  return doc;
}

class NavigationTest : public ::testing::Test {
 protected:
  // Table tests call this again for each case to get a fresh document, so the logs are cleared
  // here too. It does not reset `onLeave`. Page A is current after the read, being the first.
  void SetUp() override {
    m_runtime.calls.clear();
    m_host.leaveScripts.clear();
    DocumentRecordSpec spec;
    spec.pages = {Page("A"), Page("B"), Page("C")};
    m_doc = ReadDocument(kVersion, spec);
    m_doc->SetPageRuntime(&m_runtime);
    m_doc->SetMainWindow(&m_host);
  }

  // Makes `name` the current page without recording anything.
  void StartOn(const std::string& name) {
    // Without a main window no leave script runs, so the host's log stays empty; the run time
    // calls do happen and are cleared below.
    m_doc->SetMainWindow(nullptr);
    ASSERT_EQ(m_doc->GotoPage(name, false), 1);
    m_doc->SetMainWindow(&m_host);
    m_runtime.calls.clear();
  }
  std::string Current() const { return m_doc->GetCurrentPage() ? m_doc->GetCurrentPage()->m_name : "(none)"; }

  RecordingRuntime m_runtime;
  FakeHost m_host;
  // Declared last and so destroyed first, while the run time and the host it was given pointers to
  // still exist.
  std::unique_ptr<CPageManager> m_doc;
};

TEST_F(NavigationTest, GotoPageByPosition) {
  struct Case {
    std::string from;
    int position;
    int result;
    std::string current;
    std::vector<std::string> leaves;
    std::string previous;
    bool bitmapFreed;
  };
  // Position 0 is the first page, 1 the last, 2 the one before and 3 the one after; other values
  // change nothing. An empty `previous` means the noted name must stay as it was. From C, position
  // 1 returns 0 but still notes C as the previous page, whereas position 3 from C finds no next
  // page and leaves the name alone.
  const Case cases[] = {
      {"B", 0, 1, "A", {"B"}, "B", true}, {"A", 0, 0, "A", {}, "A", false},
      {"A", 1, 1, "C", {"A"}, "A", true}, {"C", 1, 0, "C", {}, "C", false},
      {"C", 2, 1, "B", {"C"}, "C", true}, {"A", 2, 0, "A", {}, "", false},
      {"A", 3, 1, "B", {"A"}, "A", true}, {"C", 3, 0, "C", {}, "", false},
      {"A", 4, 0, "A", {}, "", false},    {"B", -1, 0, "B", {}, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("from " + c.from + " position " + std::to_string(c.position));
    // The case before has moved the document and filled the logs, so each one starts from a new
    // document.
    SetUp();
    StartOn(c.from);
    // StartOn went through GotoPage, which noted the page before; start clean.
    const std::string previousBefore = m_doc->PreviousPageName();
    EXPECT_EQ(m_doc->GotoPageByPosition(c.position), c.result);
    EXPECT_EQ(Current(), c.current);
    EXPECT_EQ(m_host.leaveScripts, c.leaves);
    EXPECT_EQ(m_doc->PreviousPageName(), c.previous.empty() ? previousBefore : c.previous);
    // The current page is deactivated and its videos are stopped even when the move then fails.
    // Its background bitmap is freed only if another page becomes current.
    std::vector<std::string> expected = {"Deactivate:" + c.from, "StopAllVideos:" + c.from};
    if (c.bitmapFreed) expected.push_back("DeleteBackgroundBitmap:" + c.from);
    EXPECT_EQ(m_runtime.calls, expected);
  }
}

TEST_F(NavigationTest, GotoPageByName) {
  struct Case {
    std::string from;
    std::string name;
    bool ignoreCase;
    int result;
    std::string current;
    std::vector<std::string> leaves;
  };
  // Going to the page that is already current succeeds with 1 and runs its leave script, unlike
  // positions 0 and 1, which return 0 in that case. A name that is not found runs no script.
  const Case cases[] = {
      {"A", "B", false, 1, "B", {"A"}}, {"A", "b", false, 0, "A", {}}, {"A", "b", true, 1, "B", {"A"}},
      {"A", "A", false, 1, "A", {"A"}}, {"A", "Z", true, 0, "A", {}},  {"A", "", false, 0, "A", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from + " -> " + c.name);
    SetUp();
    StartOn(c.from);
    EXPECT_EQ(m_doc->GotoPage(c.name, c.ignoreCase), c.result);
    EXPECT_EQ(Current(), c.current);
    EXPECT_EQ(m_host.leaveScripts, c.leaves);
    ASSERT_GE(m_runtime.calls.size(), 2u);
    EXPECT_EQ(m_runtime.calls[0], "Deactivate:" + c.from);
    // A to A returns 1 but keeps its bitmap, so success alone is not enough: the page must differ
    // too. That gives three calls for A to B, and two for A to A or an unknown name.
    const bool freed = c.result == 1 && c.current != c.from;
    EXPECT_EQ(m_runtime.calls.size(), freed ? 3u : 2u);
  }
}

TEST_F(NavigationTest, LastPageNamesThePageLeftLast) {
  // Right after start-up no page has been left: the empty name finds nothing.
  EXPECT_EQ(m_doc->GotoPage("LASTPAGE", false), 0);
  EXPECT_EQ(Current(), "A");
  EXPECT_EQ(m_doc->GotoPage("C", false), 1);
  EXPECT_EQ(m_doc->PreviousPageName(), "A");
  // Using the keyword is itself a page change and notes the page it leaves. From C it leads to A
  // and notes C, so a further use would lead back to C.
  EXPECT_EQ(m_doc->GotoPage("LASTPAGE", false), 1);
  EXPECT_EQ(Current(), "A");
  EXPECT_EQ(m_doc->PreviousPageName(), "C");
  // Only the exact word is the keyword.
  EXPECT_EQ(m_doc->GotoPage("lastpage", true), 0);
}

TEST_F(NavigationTest, WithoutAMainWindowNoLeaveScriptRuns) {
  m_doc->SetMainWindow(nullptr);
  // Position 3 goes from A to B, and the next call returns to A, so two pages are left without a
  // script.
  EXPECT_EQ(m_doc->GotoPageByPosition(3), 1);
  EXPECT_EQ(m_doc->GotoPage("A", false), 1);
  EXPECT_TRUE(m_host.leaveScripts.empty());
  EXPECT_EQ(Current(), "A");
}

TEST_F(NavigationTest, ALeaveScriptThatOpensAnotherProjectWins) {
  DocumentRecordSpec other;
  other.pages = {Page("X"), Page("Y")};
  std::unique_ptr<CPageManager> loaded = ReadDocument(kVersion, other);
  // The lambda refers to the variable `loaded`, not to the document in it at this moment. The
  // second round can therefore reuse it, but has to fill `loaded` again before it navigates.
  m_host.onLeave = [&] { m_doc->ReplaceProject(*loaded); };
  // The old pages die with `loaded` here, while the page change still holds its target.
  EXPECT_EQ(m_doc->GotoPage("B", false), 0);
  loaded.reset();
  // X is the current page of the project brought in by the script. Had the interrupted change gone
  // on, it would have put the old page B in its place.
  EXPECT_EQ(Current(), "X");

  loaded = ReadDocument(kVersion, other);
  // The target was Y, the page after X. The result 0 and the current page X show that the
  // replacement beats a move by position too.
  EXPECT_EQ(m_doc->GotoPageByPosition(3), 0);
  loaded.reset();
  EXPECT_EQ(Current(), "X");
}

TEST_F(NavigationTest, ALeaveScriptThatDeletesThePagesLeavesNoCurrentPage) {
  m_host.onLeave = [&] { m_doc->DeleteAllPages(); };
  // The target C was chosen before the script ran and is no longer in the list afterwards, so it
  // must not become current.
  EXPECT_EQ(m_doc->GotoPageByPosition(1), 0);
  EXPECT_EQ(m_doc->GetCurrentPage(), nullptr);
  // With the script switched off, the last two calls test plain navigation in a document without
  // pages.
  m_host.onLeave = nullptr;
  EXPECT_EQ(m_doc->GotoPageByPosition(0), 0);
  EXPECT_EQ(m_doc->GotoPage("A", false), 0);
}

TEST(PageManagerLookup, FindObjectAndFindPageSpellings) {
  DocumentRecordSpec spec;
  // "Shared" is on two pages, so a lookup that ignored the page part would find the one on Intro.
  // The master page and layer get other names on purpose, to show that the lookup does not use
  // them.
  spec.pages = {Page("Intro", {"Button1", "Shared"}), Page("Second", {"Shared"})};
  spec.masterPage = Page("Anything", {"Logo"});
  spec.masterLayer = Page("Else", {"Bar"});
  auto doc = ReadDocument(kVersion, spec);

  struct Case {
    std::string reference;
    std::string objectPage;  // the page of the object found, "" for none
    std::string page;        // FindPage's page, "" for none
  };
  // FindObject ignores case in ordinary page names, object names and the short "Master Page" and
  // "Master Layer", but "Master Page 000" must match exactly. FindPage wants the exact case in the
  // page part. A reference without "::" gives it Intro, the first and current page, even if no
  // such object exists. FindPage also succeeds where just the object is missing, as with "Master
  // Page::Bar", since Bar is on the layer.
  const Case cases[] = {
      {"Button1", "Intro", "Intro"},
      {"BUTTON1", "Intro", "Intro"},
      {"Intro::button1", "Intro", "Intro"},
      {"INTRO::Button1", "Intro", ""},
      {"Second::Shared", "Second", "Second"},
      {"Master Page 000::Logo", "Master Page 000", "Master Page 000"},
      {"Master Page::Logo", "Master Page 000", "Master Page 000"},
      {"master page::logo", "Master Page 000", ""},
      {"MASTER PAGE::Logo", "Master Page 000", ""},
      {"master page 000::Logo", "", ""},
      {"Master Layer 000::Bar", "Master Layer 000", "Master Layer 000"},
      {"Master Layer::Bar", "Master Layer 000", "Master Layer 000"},
      {"MASTER LAYER::bar", "Master Layer 000", ""},
      {"Master Page::Bar", "", "Master Page 000"},
      {"Nowhere::Button1", "", ""},
      {"Intro::Missing", "", "Intro"},
      {"Master Page", "", "Intro"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    CPageObject* object = doc->FindObject(c.reference);
    std::string objectPage;
    if (object) {
      // The owner is found by the object's address, because the name "Shared" alone would not tell
      // the two pages apart.
      for (CPage* p : {&doc->MasterPage(), &doc->MasterLayer()})
        if (p->FindNode(object)) objectPage = p->m_name;
      for (const auto& p : doc->Pages())
        if (p->FindNode(object)) objectPage = p->m_name;
    }
    EXPECT_EQ(objectPage, c.objectPage);
    CPage* page = doc->FindPage(c.reference);
    EXPECT_EQ(page ? page->m_name : "", c.page);
  }
  // The master page and layer carry their names whatever their records said, also after
  // a lookup that does not name them.
  doc->MasterPage().m_name = "Renamed";
  doc->FindObject("Button1");
  EXPECT_EQ(doc->MasterPage().m_name, "Master Page 000");
  EXPECT_EQ(doc->MasterLayer().m_name, "Master Layer 000");
}

TEST(PageManagerShow, OnPageShownActivatesAndRefreshesThePageNameObjects) {
  DocumentRecordSpec spec;
  spec.pages = {Page("Intro")};
  auto doc = ReadDocument(kVersion, spec);
  RecordingRuntime runtime;
  FakeHost host;
  doc->SetPageRuntime(&runtime);
  CPageObject pageName, error, appName;
  pageName.m_rect = {0, 0, 10, 10};
  error.m_rect = {20, 0, 30, 10};
  // The document finds these objects through the host by name. They live on the stack and on no
  // page, so the test can read their texts directly.
  host.objects = {{"CBK_PageName", &pageName}, {"CBK_Error", &error}, {"CBK_AppFileName", &appName}};
  // A fraction separates cutting off from rounding: -3.7 must show as "-3", where rounding either
  // to the nearest or downwards would give "-4".
  host.numbers["CBK_Error"] = -3.7;
  host.grow = true;
  // A view is set so that its removal by the page change can be seen.
  doc->SetPanoramaView(std::make_unique<IPanoramaView>());

  doc->OnPageShown(&host);
  // The child windows of the master page and layer are shown before the page itself is activated.
  EXPECT_EQ(runtime.calls, (std::vector<std::string>{"ShowChildWindows:Master Page 000",
                                                     "ShowChildWindows:Master Layer 000", "Activate:Intro"}));
  EXPECT_EQ(doc->PanoramaView(), nullptr);
  EXPECT_TRUE(doc->MasterSetUp());
  EXPECT_EQ(host.strings["CBK_PageName"], "Intro");
  EXPECT_EQ(pageName.m_text, "Intro");
  EXPECT_EQ(error.m_text, "-3");
  EXPECT_EQ(appName.m_text, "kovplayer");
  // Each object: its rectangle, and the grown one after the text rectangle changed.
  ASSERT_EQ(host.invalidated.size(), 6u);
  EXPECT_EQ(host.invalidated[0], (Rect{0, 0, 10, 10}));
  EXPECT_EQ(host.invalidated[1], (Rect{0, 0, 20, 10}));

  runtime.calls.clear();
  // The master page and layer were set up by the first call, so this one just activates the page.
  // Without a host there are no text objects to refresh.
  doc->OnPageShown(nullptr);
  EXPECT_EQ(runtime.calls, (std::vector<std::string>{"Activate:Intro"}));

  doc->DeleteAllPages();
  runtime.calls.clear();
  // With no current page there is nothing to activate, even though a host is given.
  doc->OnPageShown(&host);
  EXPECT_TRUE(runtime.calls.empty());
}

TEST(PageManagerRecord, VersionGatesAndTheWindowShape) {
  DocumentRecordSpec spec;
  spec.pages = {Page("One", {"A"}), Page("Two")};
  spec.polygon = {{0, 0}, {10, 0}, {5, 8}};
  spec.masterPage = Page("Master Page 000", {"Logo"});
  spec.hasMask = 1;
  spec.maskWidth = 2;
  spec.maskHeight = 2;
  spec.mask = {255, 0, 0, 255};
  spec.files = {FileRecord(1, "a.wav", {1, 2})};

  struct Case {
    int version;
    bool masterRead;
    bool filesRead;
  };
  // The versions stand on both sides of each gate: the master page is read from 3 on, the embedded
  // files from 7 on. The pages, the polygon and the mask are expected in all four.
  for (const Case& c :
       {Case{2, false, false}, Case{3, true, false}, Case{6, true, false}, Case{7, true, true}}) {
    SCOPED_TRACE(c.version);
    auto doc = ReadDocument(c.version, spec);
    EXPECT_EQ(doc->PageCount(), 2);
    ASSERT_EQ(doc->Pages().size(), 2u);
    EXPECT_EQ(doc->GetCurrentPage(), doc->Pages()[0].get());
    EXPECT_EQ(doc->WindowPolygon(), (std::vector<Point>{{0, 0}, {10, 0}, {5, 8}}));
    EXPECT_EQ(doc->Mask(), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(doc->MaskWidth(), 2);
    // The test sets no tolerance, so the 5 comes from a default.
    EXPECT_EQ(doc->MaskTolerance(), 5);
    EXPECT_EQ(doc->MasterPage().FindObject("Logo", false) != nullptr, c.masterRead);
    EXPECT_EQ(doc->FileStore().Items().size(), c.filesRead ? 1u : 0u);
  }

  DocumentRecordSpec none;
  // A document with no pages is valid and has no current page, so callers must expect null.
  auto empty = ReadDocument(kVersion, none);
  EXPECT_EQ(empty->PageCount(), 0);
  EXPECT_EQ(empty->GetCurrentPage(), nullptr);
  EXPECT_TRUE(empty->Mask().empty());
}

TEST(PageManagerRecord, CountsAndSizesTheStreamCannotHold) {
  DocumentRecordSpec hugePolygon;
  ArchiveWriter w;
  // No pages, then a point count of 2147483647 with not one point behind it. Reserving memory for
  // such a count before checking it against the remaining bytes would be ruinous.
  w.WriteInt(0).WriteInt(0x7FFFFFFF);
  const std::vector<uint8_t> polygonBytes = w.Bytes();

  DocumentRecordSpec badMask;
  badMask.hasMask = 1;
  // The two overrides make a count disagree with the data that follow: a mask of -1 bytes here,
  // and a million pages below where the spec has none.
  badMask.maskByteCountOverride = -1;
  ArchiveWriter m;
  WriteDocumentRecord(m, kVersion, badMask);

  DocumentRecordSpec manyPages;
  manyPages.pageCountOverride = 1000000;
  ArchiveWriter p;
  WriteDocumentRecord(p, kVersion, manyPages);

  for (const std::vector<uint8_t>& bytes : {polygonBytes, m.Bytes(), p.Bytes()}) {
    ArchiveReader ar(bytes);
    ar.SetVersion(kVersion);
    RecordReadContext ctx;
    // Each record gets its own document, as a read that threw may have filled part of it.
    CPageManager doc;
    EXPECT_THROW(doc.Serialize(ar, ctx), ArchiveException);
  }
}

TEST(PageManagerPlugins, EveryPluginObjectOfTheListGetsItsHost) {
  DocumentRecordSpec spec;
  PageRecordSpec page = Page("P", {"text"});
  ObjectRecordSpec plugin;
  plugin.name = "plug";
  // Objects of kind 21 are the plugins; the "text" object on the same page keeps the default kind
  // and must get no call.
  plugin.kind = 21;
  page.objects.push_back(plugin);
  spec.pages = {page};
  // The same plugin is on the master page as well, yet one call is expected below: creation walks
  // the list of pages and leaves the master page out.
  spec.masterPage.objects.push_back(plugin);
  auto doc = ReadDocument(kVersion, spec);
  RecordingRuntime runtime;
  doc->SetPageRuntime(&runtime);
  doc->CreatePluginObjects();
  EXPECT_EQ(runtime.calls, (std::vector<std::string>{"CreatePlugin:plug"}));
  runtime.calls.clear();
  doc->ResetMouseStates();
  // Resetting the mouse state reaches further than plugin creation: first the pages of the list,
  // then the master page and the master layer.
  EXPECT_EQ(runtime.calls, (std::vector<std::string>{"ResetMouseState:P", "ResetMouseState:Master Page 000",
                                                     "ResetMouseState:Master Layer 000"}));
}

}  // namespace
}  // namespace kov
