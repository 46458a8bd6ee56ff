// The browser host over the real engine (offscreen), with pages written to files and
// served from 127.0.0.1; the main window is a recording owner.
#include "media/web/web_browser_host.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QTemporaryDir>
#include <QThread>
#include <QWebEngineView>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "media/web/web_browser_kind.h"
#include "media/web/web_engine_setup.h"
#include "media/windowed/windowed_objects.h"
#include "platform/base/strings.h"
#include "player/pages/object_fields.h"
#include "player/pages/page_object.h"
#include "tests/support/local_http_server.h"
#include "tests/support/recording_dialog_service.h"

namespace kov {
namespace {

// The engine wants its schemes and shared contexts before the application object, which
// the test environment makes in main.
const bool kEngineReady = (PrepareWebEngineProcess(), true);

// Bounds a wait that will never succeed. A wait that succeeds returns as soon as its condition
// holds, so a generous value costs time only in a failing test.
constexpr qint64 kHangGuardMs = 30000;

// Deletes now what was handed to deleteLater(). The tests pump events with processEvents() outside
// a running event loop, and Qt leaves deferred deletes pending there, so they have to be sent by
// name before a test can check that a widget is gone.
void FlushDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Polls the condition while running Qt's events on this thread, since the engine's signals and
// script results arrive only through them. The condition is tested before the clock, so one that
// already holds returns without running any event, and the events of the last round still count
// even if the guard ran out during them.
bool WaitFor(const std::function<bool()>& done, qint64 guardMs = kHangGuardMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > guardMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

// One link as the host handed it over. The defaulted comparison checks text and origin together,
// so a right text with a wrong origin still fails.
struct PostedLink {
  std::string text;
  bool local;
  bool operator==(const PostedLink&) const = default;
};

// Lets a failed comparison print the link in readable form, for example {page:One, local}.
std::ostream& operator<<(std::ostream& out, const PostedLink& l) {
  return out << "{" << l.text << (l.local ? ", local}" : ", remote}");
}

// Stands in for the main window: it keeps what the host asks for, in order of arrival, and opens
// nothing on the desktop. Dialog answers are queued in advance by the test.
class RecordingOwner : public IWebBrowserOwner {
 public:
  void PublishUrlPath(const std::string& url) override {
    // Recorded before the callback runs, so the URL is kept even when the callback destroys the
    // host that is publishing it.
    published.push_back(url);
    if (onPublish) onPublish();
  }
  void PostLink(std::string text, bool local) override { links.push_back({std::move(text), local}); }
  IDialogService& Dialogs() override { return dialogs; }
  void OpenExternally(const QUrl& url) override { opened.push_back(url); }
  std::string ExpandPathMacros(std::string_view text) override { return std::string(text); }
  const CodePage& TextCodePage() const override { return codePage; }

  std::vector<std::string> published;
  std::vector<PostedLink> links;
  std::vector<QUrl> opened;
  RecordingDialogService dialogs;
  CodePage codePage;
  std::function<void()> onPublish;
};

// The kind owns its owner; this one hands everything on to the test's, with "<SrcDir>"
// standing for the test's folder.
class ForwardingOwner : public IWebBrowserOwner {
 public:
  // Holds a reference, so the test's owner has to outlive the kind that owns this object.
  ForwardingOwner(RecordingOwner& to, std::string srcDir) : m_to(to), m_srcDir(std::move(srcDir)) {}
  void PublishUrlPath(const std::string& url) override { m_to.PublishUrlPath(url); }
  void PostLink(std::string text, bool local) override { m_to.PostLink(std::move(text), local); }
  IDialogService& Dialogs() override { return m_to.Dialogs(); }
  void OpenExternally(const QUrl& url) override { m_to.OpenExternally(url); }
  std::string ExpandPathMacros(std::string_view text) override {
    std::string out(text);
    // Works on a copy of the text: "<SrcDir>/start.html" becomes the temporary folder's path
    // followed by "/start.html", and text without the macro comes back unchanged.
    ReplaceAll(out, "<SrcDir>", m_srcDir);
    return out;
  }
  const CodePage& TextCodePage() const override { return m_to.TextCodePage(); }

 private:
  RecordingOwner& m_to;
  std::string m_srcDir;
};

// Gives each test a folder, a local server, a recording owner and a shown parent widget; the host
// itself is made by the test through Make(). The host is declared last and so is destroyed first,
// before the owner and the parent that it uses.
class BrowserHostTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kEngineReady);
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(server.IsListening());
    // Large enough to hold the whole host rectangle that Make() uses, and shown so that the host
    // window inside it can become visible.
    parent.resize(400, 300);
    parent.show();
  }
  void TearDown() override {
    // The host goes while the owner and parent are still alive, and its deferred deletes are run
    // here so that none are left for the next test.
    host.reset();
    FlushDeletes();
  }

  // Replaces any earlier host. The options are set before Create(), and passing false for control
  // gives a host that has no browser view, for which the Control() helpers below must not be used.
  CWebBrowserHost& Make(const WebBrowserOptions& options = {}, bool control = true) {
    host = std::make_unique<CWebBrowserHost>(owner, control);
    host->SetOptions(options);
    // The corners are left, top, right and bottom, so the window is 300 by 200. The sizes and
    // pixel positions in the tests below are derived from that.
    EXPECT_TRUE(host->Create(Rect{10, 10, 310, 210}, &parent));
    host->ShowHostWindow(true);
    return *host;
  }

  // Returns the full path, ready for Load(). The file is closed when it goes out of scope, so the
  // content is complete on disk before anything loads it. A folder within the name must exist
  // already.
  std::string Write(const QString& name, const QByteArray& html) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(html);
    return path.toStdString();
  }

  // Navigates and waits until the load of that file (named as the folder spells it, in any
  // case) has ended in the page's own document. The page's address changes as a navigation
  // starts, and the end of an earlier load may still come after that; only the document,
  // asked, tells that a script would now run in the new page. A failed load shows an error
  // document of the engine's, which the address alone names.
  bool Load(const std::string& url) {
    const QString file = QFileInfo(QString::fromStdString(url)).fileName();
    // Compares only what follows the last slash, which serves file paths and http addresses alike.
    // An empty address never matches a real file name.
    auto names = [file](const QString& address) {
      return address.section('/', -1).compare(file, Qt::CaseInsensitive) == 0;
    };
    // Shared with the callbacks instead of living on the stack, because an answer from the page
    // can still arrive after the wait has given up and this function has returned.
    struct State {
      bool ended = false;
      bool asking = false;
      bool arrived = false;
    };
    const auto state = std::make_shared<State>();
    QWebEnginePage* page = host->Control()->page();
    // Connected before Navigate(), so that the end of the load cannot be missed. A failed load is
    // accepted by address alone; a successful one only permits the question below to be asked.
    const QMetaObject::Connection c =
        QObject::connect(page, &QWebEnginePage::loadFinished, [this, state, names](bool ok) {
          state->ended = true;
          if (!ok && names(Url())) state->arrived = true;
        });
    host->Navigate(url);
    const bool ok = WaitFor([&] {
      if (state->arrived) return true;
      if (state->ended && !state->asking) {
        // Keeps one question open at a time. An answer from the old document, or from one that is
        // not complete, clears this flag without setting arrived, and the next round asks again.
        state->asking = true;
        // An unfinished document answers with an empty string, which names no file and therefore
        // counts as not there yet.
        page->runJavaScript("document.readyState == 'complete' ? location.href : ''",
                            [state, names](const QVariant& href) {
                              state->asking = false;
                              state->arrived = state->arrived || names(href.toString());
                            });
      }
      return false;
    });
    // The page outlives this call, and without this each later load would still run the handler of
    // an earlier one.
    QObject::disconnect(c);
    return ok;
  }
  // Only starts the script; a test has to wait for the effect. Eval() is the variant that waits
  // for a result.
  void Js(const QString& script) { host->Control()->page()->runJavaScript(script); }
  // Turns the engine's asynchronous answer into a return value by pumping events until the
  // callback has run. A wait that times out is reported as a failure and yields an invalid
  // QVariant.
  QVariant Eval(const QString& script) {
    QVariant result;
    bool done = false;
    host->Control()->page()->runJavaScript(script, [&](const QVariant& v) {
      result = v;
      done = true;
    });
    EXPECT_TRUE(WaitFor([&] { return done; }));
    return result;
  }
  // Counts all links since the list was last cleared, not just new ones, so a test that never
  // clears it passes a running total.
  bool WaitForLinks(size_t count) {
    return WaitFor([&] { return owner.links.size() >= count; });
  }
  QString Url() const { return host->Control()->url().toString(); }

  QTemporaryDir dir;
  test::LocalHttpServer server;
  RecordingOwner owner;
  QWidget parent;
  std::unique_ptr<CWebBrowserHost> host;
};

// The marked paragraph lets a script check that this very document is still in place after a link
// was cancelled.
constexpr char kLocalPage[] = "<html><body><p id='mark'>Local page</p></body></html>";

TEST_F(BrowserHostTest, LinksArePostedAsThePageWroteThemAndTheDocumentStays) {
  struct Case {
    const char* written;  // a JavaScript string
    const char* link;
  };
  const Case cases[] = {
      {"PaGe:Next", "page:Next"},
      {"  page:next  ", "page:next"},
      {"scriptcode0:Message%20%22Hi%22", "scriptcode0:Message \"Hi\""},
      {"scriptcode0:Message \"Hi\" [1] <b>", "scriptcode0:Message \"Hi\" [1] <b>"},
      {"scriptcode1:caf%C3%A9", "scriptcode1:caf\xE9"},
      {"scriptcode1:caf\\u00e9", "scriptcode1:caf\xE9"},
      {"script:50%", "script:50%"},
      {"script:a%zz", "script:a%zz"},
  };
  Make();
  const std::string page = Write("links.html", kLocalPage);
  ASSERT_TRUE(Load(page));
  const QString shown = Url();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    owner.links.clear();
    // The text is placed inside a single-quoted JavaScript string, so a single quote in it would
    // end the string early unless escaped.
    Js(QString("location = '%1';").arg(QString::fromUtf8(c.written).replace("'", "\\'")));
    ASSERT_TRUE(WaitForLinks(1));
    EXPECT_EQ(owner.links[0], (PostedLink{c.link, true}));
    EXPECT_EQ(host->Link(), c.link);
    // A cancelled link still publishes its URL.
    EXPECT_EQ(Trim(owner.published.back()), c.link);
    // No error page: the document is the one shown before.
    EXPECT_EQ(Url(), shown);
    EXPECT_EQ(Eval("document.getElementById('mark') !== null").toBool(), true);
  }
}

TEST_F(BrowserHostTest, TwoLinksBeforeEitherIsHandledArePostedInOrder) {
  Make();
  ASSERT_TRUE(Load(Write("two.html", kLocalPage)));
  // Both scripts are started without running events in between, so the second link is requested
  // before the test has seen the first. Comparing the whole list checks that neither is lost and
  // that the order is kept.
  Js("location = 'page:One';");
  Js("location = 'page:Two';");
  ASSERT_TRUE(WaitForLinks(2));
  EXPECT_EQ(owner.links, (std::vector<PostedLink>{{"page:One", true}, {"page:Two", true}}));
}

TEST_F(BrowserHostTest, AUrlThatHoldsALinkPrefixLaterIsNavigated) {
  server.Put("/x/page:y", "<html><body>served</body></html>");
  Make();
  ASSERT_TRUE(Load(Write("start.html", kLocalPage)));
  const std::string target = server.Url("/x/page:y").toStdString();
  // Loading the start page published its address too; clearing makes the first entry belong to the
  // navigation under test.
  owner.published.clear();
  ASSERT_TRUE(Load(target));
  EXPECT_TRUE(owner.links.empty());
  ASSERT_FALSE(owner.published.empty());
  EXPECT_EQ(owner.published[0], target);
  EXPECT_EQ(Url().toStdString(), target);
  // Shows that the request really reached the server, and just once, rather than being taken for a
  // link.
  EXPECT_EQ(server.Requests("/x/page:y"), 1);
}

// The list of links is never cleared here, so each step waits for one more than the step before
// and looks at the last entry.
TEST_F(BrowserHostTest, ScriptLinksAreLocalOnlyFromLocalDocuments) {
  server.Put("/remote.html", "<html><body>remote</body></html>");
  // The frame posts its link by itself as soon as it loads, without the test running a script.
  server.Put("/frame.html", "<html><body><script>location = 'scriptcode0:Frame';</script></body></html>");
  const std::string local = Write("local.html", kLocalPage);
  const std::string framed =
      Write("framed.html",
            "<html><body><iframe src='" + server.Url("/frame.html").toUtf8() + "'></iframe></body></html>");
  Make();

  // A local page.
  ASSERT_TRUE(Load(local));
  Js("location = 'scriptcode0:A';");
  ASSERT_TRUE(WaitForLinks(1));
  EXPECT_EQ(owner.links.back(), (PostedLink{"scriptcode0:A", true}));

  // A remote frame inside a local page: its own link, and the page's after it.
  ASSERT_TRUE(Load(framed));
  ASSERT_TRUE(WaitForLinks(2));
  EXPECT_EQ(owner.links.back(), (PostedLink{"scriptcode0:Frame", false}));
  Js("location = 'scriptcode0:B';");
  ASSERT_TRUE(WaitForLinks(3));
  // The main page is a file, yet its link counts as remote: a remote frame has been loaded since
  // the main frame's last navigation, and that holds until the main frame navigates again.
  EXPECT_EQ(owner.links.back(), (PostedLink{"scriptcode0:B", false}));

  // A local page whose main frame went to a remote page.
  ASSERT_TRUE(Load(local));
  bool finished = false;
  QObject::connect(host->Control()->page(), &QWebEnginePage::loadFinished,
                   [&finished](bool) { finished = true; });
  Js("location = '" + server.Url("/remote.html") + "';");
  // Both conditions are needed, since the address already changes when the navigation starts,
  // before the remote document is in place to run the next script.
  ASSERT_TRUE(WaitFor([&] { return finished && Url().startsWith("http:"); }));
  Js("location = 'page:C';");
  ASSERT_TRUE(WaitForLinks(4));
  EXPECT_EQ(owner.links.back(), (PostedLink{"page:C", false}));

  // The player's own link counts as local whatever the page shows.
  host->Navigate("scriptcode0:Own");
  // Checked without waiting: a link given to Navigate() is posted before the call returns. The
  // remote page is still the one shown at this point.
  ASSERT_EQ(owner.links.size(), 5u);
  EXPECT_EQ(owner.links.back(), (PostedLink{"scriptcode0:Own", true}));

  // A local page again: its links are local again.
  ASSERT_TRUE(Load(local));
  Js("location = 'script:D';");
  ASSERT_TRUE(WaitForLinks(6));
  EXPECT_EQ(owner.links.back(), (PostedLink{"script:D", true}));
}

TEST_F(BrowserHostTest, HistoryButtonsFollowTheNavigations) {
  Make();
  host->GoBack();  // nothing yet: back is not enabled
  host->GoForward();
  EXPECT_FALSE(host->BackEnabled());
  EXPECT_TRUE(Url().isEmpty());
  const std::string a = Write("a.html", kLocalPage), b = Write("b.html", kLocalPage);
  ASSERT_TRUE(Load(a));
  EXPECT_FALSE(host->BackEnabled());
  ASSERT_TRUE(Load(b));
  EXPECT_TRUE(host->BackEnabled());
  EXPECT_FALSE(host->ForwardEnabled());
  host->GoBack();
  // Waits for the forward state as well as the address, because the next step goes forward at
  // once.
  ASSERT_TRUE(WaitFor([&] { return Url().endsWith("a.html") && host->ForwardEnabled(); }));
  host->GoForward();
  ASSERT_TRUE(WaitFor([&] { return Url().endsWith("b.html"); }));
}

TEST_F(BrowserHostTest, PathsAreLoadedAsFilesAndAMissingFileShowsTheEnginesErrorPage) {
  Make();
  // Write() creates files but no folders, so this has to come first.
  QDir(dir.path()).mkdir("Help");
  Write("Help/index.html", kLocalPage);
  // Folder levels are found without regard to case, as every path of the player's is.
  ASSERT_TRUE(Load(dir.filePath("HELP/Index.HTML").toStdString()));
  EXPECT_EQ(host->Control()->url(), QUrl::fromLocalFile(dir.filePath("Help/index.html")));
  // Load() succeeds here through its failed-load branch, which recognises the requested name in
  // the page's address. The host keeps its control and treats the failure as an ordinary
  // navigation.
  ASSERT_TRUE(Load(dir.filePath("missing.html").toStdString()));
  EXPECT_TRUE(host->HasControl());
  EXPECT_TRUE(owner.links.empty());
}

TEST_F(BrowserHostTest, WithoutTheStripStatusAndProgressChangeNothing) {
  for (const bool strip : {true, false}) {
    SCOPED_TRACE(strip);
    WebBrowserOptions options;
    options.strip = strip;
    Make(options);
    QWebEnginePage* page = host->Control()->page();
    // The page's signals are emitted by hand, so the expected values do not depend on the timing
    // of a real load. With the strip, 40 is shown out of a maximum of 100; without it, both stay
    // 0.
    emit page->linkHovered("http://127.0.0.1/hovered");
    emit page->loadProgress(40);
    EXPECT_EQ(host->Strip().statusText, strip ? "http://127.0.0.1/hovered" : "");
    EXPECT_EQ(host->Strip().progress, strip ? 40 : 0);
    EXPECT_EQ(host->Strip().progressMaximum, strip ? 100 : 0);
    // A load's start and end take the bar away.
    emit page->loadStarted();
    EXPECT_EQ(host->Strip().progressMaximum, 0);
    // Frees the host and its widgets before the next round makes another.
    host.reset();
    FlushDeletes();
  }
}

TEST_F(BrowserHostTest, TheStripShowsInItsColourBelowTheControl) {
  WebBrowserOptions options;
  options.stripColor = MakeRgb(255, 255, 0);
  options.progressColor = MakeRgb(255, 0, 0);
  Make(options);
  ASSERT_TRUE(Load(Write("strip.html", kLocalPage)));
  // The strip is the lowest 15 of the window's 200 rows, so it starts at row 185, where the shadow
  // is drawn, and row 192 lies inside its coloured area. The mask drops the alpha byte, leaving
  // only the colour to compare.
  const QImage shown = host->HostWindow()->grab().toImage();
  ASSERT_EQ(shown.size(), QSize(300, 200));
  EXPECT_EQ(shown.pixel(150, 192) & 0xFFFFFF, 0xFFFF00u);
  EXPECT_EQ(shown.pixel(150, 185) & 0xFFFFFF, 0x808080u);  // the frame's shadow at the top
}

TEST_F(BrowserHostTest, TheControlLeavesRoomForTheStripAndCanReachPastTheScrollBar) {
  struct Case {
    bool strip, hideScrollBar, hideBorder;
    QRect control;
  };
  // The strip takes 15 of the 200 rows, leaving 185. Hiding the scroll bar widens the control by
  // 16, from 300 to 316, so that its right edge lies outside the host window and is clipped.
  const Case cases[] = {
      {true, false, false, {0, 0, 300, 185}},
      {false, false, false, {0, 0, 300, 200}},
      {true, true, false, {0, 0, 316, 185}},
      {false, true, true, {0, 0, 316, 200}},  // the view has no border to hide
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.strip << c.hideScrollBar << c.hideBorder);
    WebBrowserOptions options;
    options.strip = c.strip;
    options.hideScrollBar = c.hideScrollBar;
    options.hideBorder = c.hideBorder;
    Make(options);
    EXPECT_EQ(host->Control()->geometry(), c.control);
    host->PlaceHostWindow(Rect{0, 0, 200, 100});  // resized: placed again
    // The window shrinks from 200 to 100 rows while the strip keeps its height, so the control
    // loses exactly 100: 185 becomes 85, and 200 becomes 100.
    EXPECT_EQ(host->Control()->geometry().height(), c.control.height() - 100);
    host.reset();
    FlushDeletes();
  }
}

TEST_F(BrowserHostTest, TheUiHandlerTakesTheContextMenuAwayFromTheFirstLoadedPageOn) {
  for (const bool handler : {true, false}) {
    SCOPED_TRACE(handler);
    WebBrowserOptions options;
    options.uiHandler = handler;
    Make(options);
    // Before any page has loaded the policy is the default even with the handler on; the option
    // takes effect only once a page is there.
    EXPECT_EQ(host->Control()->contextMenuPolicy(), Qt::DefaultContextMenu);
    ASSERT_TRUE(Load(Write("menu.html", kLocalPage)));
    EXPECT_EQ(host->Control()->contextMenuPolicy(),
              handler ? Qt::PreventContextMenu : Qt::DefaultContextMenu);
    host.reset();
    FlushDeletes();
  }
}

TEST_F(BrowserHostTest, OpenFileNavigatesToTheChosenFileAndCancelDoesNothing) {
  Make();
  const std::string first = Write("first.html", kLocalPage);
  const std::string chosen = Write("chosen.htm", kLocalPage);
  ASSERT_TRUE(Load(first));
  // Answers are queued before the call that asks for them. An empty answer means the user
  // cancelled.
  owner.dialogs.QueueFileName(std::nullopt);
  host->OpenHtmlFile();
  ASSERT_EQ(owner.dialogs.fileRequests.size(), 1u);
  EXPECT_EQ(owner.dialogs.fileRequests[0].mode, FileDialogMode::kOpen);
  EXPECT_EQ(owner.dialogs.fileRequests[0].filter, "Html Files (*.htm)|*.htm;*.html|All files (*.*)|*.*||");
  EXPECT_EQ(owner.dialogs.fileRequests[0].defaultName, "*.htm;*.html");
  owner.dialogs.QueueFileName(chosen);
  host->OpenHtmlFile();
  // The two files differ in their extension, so this cannot be satisfied by the page that was
  // shown before.
  ASSERT_TRUE(WaitFor([&] { return Url().endsWith("chosen.htm"); }));
  EXPECT_TRUE(Url().startsWith("file:"));
}

TEST_F(BrowserHostTest, PrintWritesThePageThroughTheChosenPrinter) {
  Make();
  ASSERT_TRUE(Load(Write("print.html", "<html><body><p>Printed from the browser</p></body></html>")));
  owner.dialogs.QueuePrinter(std::nullopt);
  host->Print();  // cancelled: nothing
  const QString pdf = dir.filePath("page.pdf");
  // Printing to a file gives a PDF that the test can read back, and needs no real printer.
  PrintDialogResult choice;
  choice.printToFile = true;
  choice.outputFile = pdf.toStdString();
  owner.dialogs.QueuePrinter(choice);
  bool finished = false, success = false;
  // Connected before Print(), because the PDF is written asynchronously and its end is reported
  // only by this signal.
  QObject::connect(host->Control()->page(), &QWebEnginePage::pdfPrintingFinished,
                   [&](const QString&, bool ok) {
                     finished = true;
                     success = ok;
                   });
  host->Print();
  // The cancelled dialog was recorded as well, so the second request is the one that printed.
  ASSERT_EQ(owner.dialogs.printRequests.size(), 2u);
  EXPECT_TRUE(owner.dialogs.printRequests[1].printToFile);
  ASSERT_TRUE(WaitFor([&] { return finished; }));
  EXPECT_TRUE(success);
  QPdfDocument document;
  ASSERT_EQ(document.load(pdf), QPdfDocument::Error::None);
  ASSERT_GE(document.pageCount(), 1);
  // Reads the text back out of the PDF, which an empty page or an error page would not contain.
  EXPECT_TRUE(document.getAllText(0).text().contains("Printed from the browser"))
      << document.getAllText(0).text().toStdString();
}

// Covers the host whose browser view could not be had: navigations go to the desktop, while
// history, printing and opening a file do nothing and raise no dialog.
TEST_F(BrowserHostTest, WithoutAControlTheMessageShowsAndAddressesGoToTheDesktop) {
  Make({}, false);
  EXPECT_FALSE(host->HasControl());
  host->Navigate("http://127.0.0.1/x");
  host->Navigate("C:\\Docs\\A.htm");
  host->Navigate("page:Next");  // the desktop has no opener for the player's links
  host->GoBack();
  host->Refresh();
  host->Print();
  host->OpenHtmlFile();
  ASSERT_EQ(owner.opened.size(), 2u);
  EXPECT_EQ(owner.opened[0], QUrl("http://127.0.0.1/x"));
  EXPECT_TRUE(owner.opened[1].isLocalFile());
  // Only the end of the path is compared, since where the drive letter leads depends on how the
  // player maps such paths.
  EXPECT_TRUE(owner.opened[1].path().endsWith("/Docs/A.htm"));
  EXPECT_TRUE(owner.dialogs.printRequests.empty());
  EXPECT_TRUE(owner.dialogs.fileRequests.empty());
  EXPECT_TRUE(owner.published.empty());

  const QImage shown = host->HostWindow()->grab().toImage();
  ASSERT_EQ(shown.size(), QSize(300, 200));
  EXPECT_EQ(shown.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(shown.pixel(299, 199) & 0xFFFFFF, 0xFFFFFFu);  // no strip without a control
  // Looks for any pure black pixel in the top 40 rows, which shows that the message was drawn
  // without tying the test to a font or an exact position. Both loops stop at the first hit.
  bool text = false;
  for (int y = 0; y < 40 && !text; ++y)
    for (int x = 0; x < 300 && !text; ++x) text = (shown.pixel(x, y) & 0xFFFFFF) == 0;
  EXPECT_TRUE(text);
}

TEST_F(BrowserHostTest, ARenderProcessEndingBeforeTheFirstPageLeavesTheHostWithoutAControl) {
  // The address is held by the server, so no page is finished before the process is killed.
  server.Hold("/never");
  Make();
  host->Navigate(server.Url("/never").toStdString());
  QWebEnginePage* page = host->Control()->page();
  // The process starts asynchronously and its id is 0 until then. Waiting matters, because kill()
  // with 0 would signal the whole process group, this test included.
  ASSERT_TRUE(WaitFor([&] { return page->renderProcessPid() > 0; }));
  ::kill(static_cast<pid_t>(page->renderProcessPid()), SIGKILL);
  ASSERT_TRUE(WaitFor([&] { return !host->HasControl(); }));
  // From then on it is a host whose control is missing.
  host->Navigate("http://127.0.0.1/x");
  // The address went to the desktop, just as for a host created without a control.
  EXPECT_EQ(owner.opened, std::vector<QUrl>{QUrl("http://127.0.0.1/x")});
  const QImage shown = host->HostWindow()->grab().toImage();
  EXPECT_EQ(shown.pixel(150, 195) & 0xFFFFFF, 0xFFFFFFu);  // the message's white, no strip
}

TEST_F(BrowserHostTest, AHostFreedWhileItPublishesIsNotTouchedAgain) {
  Make();
  ASSERT_TRUE(Load(Write("leave.html", kLocalPage)));
  // Set only after the page has loaded, because that load publishes too and would already have
  // freed the host. The callback destroys the host from inside its own call to the owner, so the
  // host must not use its members once that call returns.
  owner.onPublish = [this] { host.reset(); };
  Js("location = 'page:Away';");
  ASSERT_TRUE(WaitFor([&] { return !host; }));
  owner.onPublish = nullptr;
  FlushDeletes();
  // The URL is published before the link is posted, so a host freed in between leaves the URL
  // recorded but no link.
  EXPECT_TRUE(owner.links.empty());
  EXPECT_EQ(owner.published.back(), "page:Away");
}

TEST_F(BrowserHostTest, CloseFreesTheControlAndTheWindow) {
  Make();
  ASSERT_TRUE(Load(Write("close.html", kLocalPage)));
  // These pointers turn null when their widgets are deleted, so they can still be asked after
  // Close(), when plain pointers would dangle.
  QPointer<QWidget> window = host->HostWindow();
  QPointer<QWebEngineView> view = host->Control();
  host->Close();
  EXPECT_FALSE(host->HasControl());
  EXPECT_FALSE(host->IsLive());
  // Close() gives up the control at once, but the widgets may only be marked for deletion, so this
  // runs the pending deletes before the check.
  FlushDeletes();
  EXPECT_TRUE(window.isNull());
  EXPECT_TRUE(view.isNull());
}

TEST_F(BrowserHostTest, TheKindMakesTheHostFromTheObjectAndNavigatesToItsText) {
  Write("start.html", kLocalPage);
  CWindowedObjects objects(&parent);
  objects.SetKind(ObjectKind::WEBBROWSER,
                  MakeWebBrowserKind(std::make_unique<ForwardingOwner>(owner, dir.path().toStdString())));
  CPageObject object;
  object.m_kind = ObjectKind::WEBBROWSER;
  // The rectangle is 200 by 150. Adding the draw offset to its corner gives 20 + 5 = 25 and 30 + 6
  // = 36, the position expected of the host window below.
  object.m_rect = {20, 30, 220, 180};
  object.m_drawOffset = {5, 6};
  object.m_text = "<SrcDir>/start.html";
  object.FlagWord(WebBrowserFields::kStatusStrip) = 0;
  object.FlagWord(WebBrowserFields::kHideScrollBar) = 1;
  object.m_hidden = 1;
  objects.Show(object);
  EXPECT_EQ(object.m_browserHost, nullptr);  // made at the first show of a visible object

  object.m_hidden = 0;
  objects.Show(object);
  auto* made = dynamic_cast<CWebBrowserHost*>(object.m_browserHost.get());
  ASSERT_NE(made, nullptr);
  ASSERT_TRUE(made->HasControl());
  EXPECT_EQ(made->HostWindow()->geometry(), QRect(25, 36, 200, 150));
  // The width is the window's 200 plus 16 for the hidden scroll bar, and the full 150 rows remain
  // because the strip is switched off.
  EXPECT_EQ(made->Control()->geometry(), QRect(0, 0, 216, 150));  // no strip, past the scroll bar
  EXPECT_TRUE(made->HostWindow()->isVisible());
  ASSERT_TRUE(
      WaitFor([&] { return made->Control()->url() == QUrl::fromLocalFile(dir.filePath("start.html")); }));

  QPointer<QWidget> window = made->HostWindow();
  // Frees the host, so the pointer obtained above must not be used from here on; the window is
  // watched through a QPointer instead.
  objects.Close(object);
  EXPECT_EQ(object.m_browserHost, nullptr);
  FlushDeletes();
  EXPECT_TRUE(window.isNull());

  // A link as the object's text is the player's own navigation: posted as local.
  object.m_text = "scriptcode0:Message(\"hi\",\"\")";
  objects.Show(object);
  // No waiting is needed, as the link is posted during Show(). The list holds this one entry
  // because the earlier start page posted no link.
  EXPECT_EQ(owner.links, (std::vector<PostedLink>{{"scriptcode0:Message(\"hi\",\"\")", true}}));
  objects.Close(object);
}

}  // namespace
}  // namespace kov
