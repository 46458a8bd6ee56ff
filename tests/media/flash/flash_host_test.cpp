/*
 * The tests drive a Flash host the way a page does: CWindowedObjects::Show makes the host in the
 * object's m_flashHost or shows it again, and Close drops it. A fake control records loads and
 * calls, and a fake window records queued scripts and message boxes. The player state and the
 * bundle folder are global, so the fixture sets them before each test and resets them afterwards.
 * The fixture's pointer to the newest control is valid only while that control's host lives.
 */
#include "media/flash/flash_host.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <functional>
#include <memory>

#include "media/flash/flash_kind.h"
#include "media/flash/flash_player_state.h"
#include "media/flash/right_click_hook.h"
#include "media/windowed/windowed_objects.h"
#include "platform/qt/region.h"
#include "player/pages/object_fields.h"
#include "player/pages/page_object.h"
#include "tests/media/flash/fake_flash_control.h"
#include "tests/support/recording_dialog_service.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/swf_writer.h"

namespace kov {
namespace {

using test::FakeFlashControl;
using test::FakeFlashControlLog;

// Objects given to deleteLater wait for an event loop, which these tests do not run. A null
// receiver sends the pending deletions of all objects.
void FlushDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class FakeWindow : public IFlashHostWindow {
 public:
  bool QuietFlashInstall() const override { return quiet; }
  IDialogService& Dialogs() override { return dialogs; }
  void QueueFlashScript(const std::string& text) override {
    queued.push_back(text);
    // Runs while the host is still inside its own callback, which lets a test close the object at
    // that very moment.
    if (onQueue) onQueue();
  }
  std::string ExpandPathMacros(std::string_view text) override {
    std::string out(text);
    if (out.starts_with("<SrcDir>")) out = srcDir + out.substr(8);
    return out;
  }
  bool quiet = false;
  RecordingDialogService dialogs;
  std::vector<std::string> queued;
  std::function<void()> onQueue;
  std::string srcDir;
};

class FlashHostTest : public testing::Test {
 protected:
  void SetUp() override {
    FlashState() = FlashPlayerState{};
    bundle = dir.MakeFolder("bundle");
    // The player counts as installed when the bundle folder holds this file; InstallQuestions uses
    // an empty folder for the missing player.
    dir.Write("bundle/ruffle.js", "//");
    SetFlashBundleFolder(bundle);
    window.srcDir = dir.Path();
    parent.resize(400, 300);
    parent.show();
    // The kind keeps references to the window, the log and the control pointer, all of them
    // members of the fixture.
    objects.SetKind(ObjectKind::FLASH, MakeFlashKind(window, test::FakeFlashControls(log, &last)));
    object.m_kind = ObjectKind::FLASH;
    object.m_rect = {10, 20, 210, 170};
    object.m_text = "<SrcDir>/movie.swf";
    movie = dir.Path() + "/movie.swf";
    WriteMovie(movie, 10);
  }
  void TearDown() override {
    // The host goes first, while its parent widget, window and log still exist; then the put-off
    // deletions run, and only then are the globals reset.
    object.m_flashHost.reset();
    FlushDeletes();
    SetFlashBundleFolder({});
    FlashState() = FlashPlayerState{};
  }
  void WriteMovie(const std::string& path, uint8_t version) {
    test::SwfMovie m;
    m.version = version;
    test::WriteSwfFile(path, m);
  }
  // Looked up anew on each call, because Close and a later Show replace the host. Null when there
  // is none.
  CFlashHost* Host() { return dynamic_cast<CFlashHost*>(object.m_flashHost.get()); }

  ScratchFolder dir;
  std::string bundle;
  std::string movie;
  // Members are destroyed in reverse order, so the object and the windowed objects are gone before
  // the window and log that their hosts refer to.
  FakeWindow window;
  FakeFlashControlLog log;
  FakeFlashControl* last = nullptr;
  QWidget parent;
  CWindowedObjects objects{&parent};
  CPageObject object;
};

TEST_F(FlashHostTest, FirstShowLoadsThenAppliesTheSettingsThenPlaying) {
  object.Param(FlashFields::kBackgroundGiven) = 1;
  object.Color(FlashFields::kBackgroundColor) = 0x000000FF;  // red, as the project stores it
  object.Param(FlashFields::kQuality) = 1;
  object.FlagWord(FlashFields::kMenu) = 1;
  object.FlagWord(FlashFields::kPlaying) = 0;
  objects.Show(object);
  ASSERT_NE(Host(), nullptr);
  EXPECT_EQ(log.loads, std::vector<std::string>{movie});
  // Comparing the whole list fixes the order as well. Red is stored in the low byte as 0x0000FF,
  // while the control takes it in the high one: 255 * 65536 = 16711680. The stop comes last, as
  // loading sets the movie playing.
  const std::vector<std::string> calls{"loop off", "menu on", "quality HIGH", "background 16711680", "stop"};
  EXPECT_EQ(log.calls, calls);
  EXPECT_TRUE(Host()->HostWindow()->isVisible());
  EXPECT_EQ(Host()->HostWindow()->geometry(), QRect(10, 20, 200, 150));
  EXPECT_TRUE(window.dialogs.boxes.empty());
}

TEST_F(FlashHostTest, HidingKeepsTheMovieAndPageLeaveReloadsIt) {
  object.m_hidden = 1;
  objects.Show(object);
  // A hidden object gets no host, so the rectangle set next is the one the first visible show
  // uses.
  EXPECT_EQ(Host(), nullptr);
  object.m_hidden = 0;
  object.m_rect = {30, 40, 130, 90};
  objects.Show(object);
  ASSERT_NE(Host(), nullptr);
  EXPECT_EQ(Host()->HostWindow()->geometry(), QRect(30, 40, 100, 50));

  object.m_hidden = 1;
  objects.Show(object);
  EXPECT_FALSE(Host()->HostWindow()->isVisible());
  object.m_hidden = 0;
  objects.Show(object);
  EXPECT_TRUE(Host()->HostWindow()->isVisible());
  // Hiding and showing again keeps the same control and its one load; only Close, as on leaving
  // the page, leads to a second load.
  EXPECT_EQ(log.loads.size(), 1u);
  EXPECT_EQ(log.made, 1);

  objects.Close(object);
  EXPECT_EQ(Host(), nullptr);
  EXPECT_EQ(log.freed, 1);
  objects.Show(object);
  EXPECT_EQ(log.loads.size(), 2u);
}

TEST_F(FlashHostTest, ClipRegionIsSetOnceAndAnEmptyOneHidesTheMovie) {
  CFlashHost unmade(window, test::FakeFlashControls(log));
  EXPECT_FALSE(unmade.ApplyRegion(Region::FromRect({0, 0, 5, 5}), 0, 0, true));  // never created

  objects.Show(object);
  QWidget* w = Host()->HostWindow();
  const Region left = Region::FromRect({0, 0, 100, 150});
  EXPECT_TRUE(Host()->ApplyRegion(left, 10, 20, true));
  EXPECT_EQ(w->mask(), QRegion(0, 0, 100, 150));
  // Clearing the mask behind the host's back makes a repeated set visible: if the host applied the
  // same region again, the mask would be back.
  w->clearMask();
  EXPECT_TRUE(Host()->ApplyRegion(left, 10, 20, true));
  EXPECT_TRUE(w->mask().isEmpty());  // unchanged: not set again

  EXPECT_TRUE(Host()->ApplyRegion(Region(), 10, 20, true));
  EXPECT_FALSE(w->isVisible());
  // The window is visible only if the object is not hidden and the region is not empty. Each
  // condition is lifted on its own here, and neither way loads the movie again.
  object.m_hidden = 1;
  objects.Show(object);
  EXPECT_TRUE(Host()->ApplyRegion(left, 10, 20, true));
  EXPECT_FALSE(w->isVisible());  // clipped in again, but the object is hidden
  object.m_hidden = 0;
  objects.Show(object);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(log.loads.size(), 1u);
}

TEST_F(FlashHostTest, KovCommandsQueueTheirArgumentFromLocalMoviesOnly) {
  objects.Show(object);
  ASSERT_NE(last, nullptr);
  // The command name is matched without regard to case but as a whole, so KOVX and quit queue
  // nothing.
  last->onFSCommand("kOv", "Show Marker");
  last->onFSCommand("KOVX", "nothing");
  last->onFSCommand("quit", "");
  EXPECT_EQ(window.queued, std::vector<std::string>{"Show Marker"});

  // A command that is an address loads that movie, and later script commands are judged by the
  // movie then loaded. An http address counts as the network even when it points to this machine.
  Host()->RunCommand("file:///tmp/movie.swf");
  last->onFSCommand("KOV", "local URL");
  Host()->RunCommand("http://127.0.0.1:1/movie.swf");
  last->onFSCommand("KOV", "from the network");
  EXPECT_EQ(window.queued, (std::vector<std::string>{"Show Marker", "local URL"}));
}

TEST_F(FlashHostTest, HostFreedByItsOwnCallbackIsNotTouchedAgain) {
  objects.Show(object);
  ASSERT_NE(last, nullptr);
  window.onQueue = [this] { objects.Close(object); };
  // The close happens inside this call, so after queueing the script the host must not use its
  // members. The control is freed too, and the test's pointer to it dangles from here on.
  last->onFSCommand("KOV", "Leave");
  EXPECT_EQ(Host(), nullptr);
  EXPECT_EQ(log.freed, 1);
  FlushDeletes();
}

TEST_F(FlashHostTest, VerbsAndProperties) {
  objects.Show(object);
  CFlashHost& host = *Host();
  host.RunCommand("STOP");
  EXPECT_EQ(host.GetProperty("playing"), "false");
  host.RunCommand("play");
  EXPECT_EQ(host.GetProperty("Playing"), "true");
  host.RunCommand("minmenu");
  host.RunCommand("rewind");  // the player cannot: nothing
  // The last entry is still the one from minmenu, which shows that rewind made no call.
  EXPECT_EQ(log.calls.back(), "menu off");
  EXPECT_EQ(host.GetProperty("totalframes"), "7");
  EXPECT_EQ(host.GetProperty("bgcolor"), "#FF0000");
  EXPECT_EQ(host.GetProperty("scale"), "showAll");
  // Stage size and version come from the movie file, as the fake control offers neither. The
  // version is the 10 that SetUp wrote.
  EXPECT_EQ(host.GetProperty("originalwidth"), "550");
  EXPECT_EQ(host.GetProperty("originalheight"), "400");
  EXPECT_EQ(host.GetProperty("fileversion"), "10");
  EXPECT_EQ(host.GetProperty("playerversion"), "32");
  // An unknown property and a variable answer with empty text, and the frame with 0, rather than
  // an error.
  EXPECT_EQ(host.GetProperty("volume"), "");
  EXPECT_EQ(host.GetVariable("x"), "");
  EXPECT_EQ(host.GetFrame(), 0);

  // The movie property is the file name of what was loaded, whichever separator.
  const struct {
    const char* load;
    const char* name;
  } movies[] = {
      {"<SrcDir>\\Media\\Intro.swf", "Intro.swf"}, {"<SrcDir>/a/b.swf", "b.swf"}, {"plain.swf", "plain.swf"}};
  // Text that is no verb is taken as a movie to load. None of these files exist, yet the name is
  // right because it is cut from the path after the last slash or backslash.
  for (const auto& m : movies) {
    host.RunCommand(m.load);
    EXPECT_EQ(host.GetProperty("movie"), m.name) << m.load;
  }
  // A movie that cannot be read has no stage or version.
  EXPECT_EQ(host.GetProperty("originalwidth"), "0");
  EXPECT_EQ(host.GetProperty("fileversion"), "-1");
}

TEST_F(FlashHostTest, OneRightClickFilterForTwoHostsUntilBothClose) {
  CPageObject second;
  second.m_kind = ObjectKind::FLASH;
  second.m_rect = {220, 20, 320, 120};
  second.m_text = object.m_text;
  object.Param(FlashFields::kNoContextMenu) = 1;
  second.Param(FlashFields::kNoContextMenu) = 1;
  objects.Show(object);
  // Taken before the second show, which points the fixture's pointer at the other control.
  QWidget* firstControl = last->Widget();
  objects.Show(second);
  EXPECT_TRUE(IsRightClickHookInstalled());

  // A right press on a hooked control is swallowed; a left one is not.
  struct Catcher : QWidget {
    using QWidget::QWidget;
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    int presses = 0;
  };
  // The press goes to a child of the control, so the filter must recognise widgets inside a
  // control and not just the control itself. The count of 1 is the left press.
  auto* inside = new Catcher(firstControl);
  const QPointF at(2, 2);
  QMouseEvent right(QEvent::MouseButtonPress, at, at, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  QMouseEvent left(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(inside, &right);
  QApplication::sendEvent(inside, &left);
  EXPECT_EQ(inside->presses, 1);

  // The second host still needs the filter, so closing the first must leave it in place.
  objects.Close(object);
  EXPECT_TRUE(IsRightClickHookInstalled());
  objects.Close(second);
  EXPECT_FALSE(IsRightClickHookInstalled());
}

// The player's presence and the movie's version decide what is asked, once per run.
TEST_F(FlashHostTest, InstallQuestions) {
  const std::string caption = kFlashInstallCaption;
  struct Case {
    const char* name;
    bool bundle;
    bool quiet;
    int version;
    int shows;  // objects shown one after the other, each a fresh host
    std::vector<std::string> texts;
    bool control;
  };
  // The two version rows show the rule: a movie of version 43 needs player 32 and one of version
  // 50 needs 39, the movie version less 11. The player reports 32, so 43 passes without a question
  // and 50 asks.
  const Case cases[] = {
      {"installed", true, false, 10, 2, {}, true},
      {"missing", false, false, 10, 2, {kFlashNotInstalled, kFlashInstallFailed}, false},
      {"missing, quiet", false, true, 10, 1, {}, false},
      {"version 43 needs 32", true, false, 43, 1, {}, true},
      {"version 50 needs 39", true, false, 50, 2, {kFlashNeedsNewer, kFlashInstallFailed}, true},
      {"version 50, quiet", true, true, 50, 1, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset for each row but not between its shows, so the expected texts are the total of all
    // shows in the row and a repeated question would appear as an extra text.
    FlashState() = FlashPlayerState{};
    SetFlashBundleFolder(c.bundle ? bundle : dir.MakeFolder("empty"));
    window.quiet = c.quiet;
    window.dialogs.boxes.clear();
    WriteMovie(movie, static_cast<uint8_t>(c.version));
    for (int i = 0; i < c.shows; ++i) {
      window.dialogs.QueueAnswer(kIdYes);
      objects.Show(object);
      ASSERT_NE(Host(), nullptr);
      // A player that is too old still gets a control and shows the movie; only a missing one
      // leaves the host without.
      EXPECT_EQ(Host()->HasControl(), c.control);
      // No control: the window is there but shows nothing.
      EXPECT_EQ(Host()->HostWindow()->isVisible(), c.control);
      objects.Close(object);
    }
    EXPECT_EQ(window.dialogs.Texts(), c.texts);
    for (const RecordedMessageBox& box : window.dialogs.boxes) EXPECT_EQ(box.caption, caption);
  }
}

}  // namespace
}  // namespace kov
