/*
 * Checks how CWindowedObjects creates, shows, moves and frees the host windows of page objects,
 * and how CWindowedHostBase treats its widget. The fixture registers a RecordingKind for FLASH:
 * Show reaches its Make when a visible object has no host yet, and Close asks its Leave whether
 * the host goes or stays. The page object owns the host, while the test watches the widget itself,
 * which outlives a freed host until the deferred deletions are delivered.
 */
#include "media/windowed/windowed_objects.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "media/windowed/host_window.h"
#include "platform/qt/region.h"
#include "player/pages/page_object.h"

namespace kov {
namespace {

// Delivers the pending deleteLater calls of all objects at once. No event loop runs in these
// tests, so a widget released that way would otherwise stay alive.
void FlushDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Joins the interface that m_flashHost holds to the real window handling, so the tests run the
// code of CWindowedHostBase itself.
struct FakeFlash : IFlashHost, CWindowedHostBase {};

// A kind that makes a plain host and records what the machinery asks of it.
struct RecordingKind : IWindowedKind {
  // The rectangle is worked out during this call, so the window lands where the object is at its
  // first show. The widget is noted before the move, which leaves `host` empty.
  void Make(CPageObject& object, QWidget& parent) override {
    ++makes;
    auto host = std::make_unique<FakeFlash>();
    host->CreateHostWindow(&parent, PlacedRect(object));
    host->ShowHostWindow(true);
    made = host->HostWindow();
    object.m_flashHost = std::move(host);
  }
  // True has the host freed, false keeps it hidden for the next entry.
  bool Leave(CPageObject& /*object*/) override {
    ++leaves;
    return freeAtLeave;
  }
  int makes = 0;
  int leaves = 0;
  bool freeAtLeave = true;
  // Becomes null once the widget is destroyed, which tells a deletion still pending from one
  // carried out.
  QPointer<QWidget> made;
};

class WindowedObjectsTest : public testing::Test {
 protected:
  // The parent is shown because a child's isVisible() is false while its parent is hidden. `kind`
  // is a plain pointer to what `objects` now owns.
  void SetUp() override {
    parent.resize(400, 300);
    parent.show();
    auto k = std::make_unique<RecordingKind>();
    kind = k.get();
    objects.SetKind(ObjectKind::FLASH, std::move(k));
    object.m_kind = ObjectKind::FLASH;
    object.m_rect = {10, 20, 110, 70};
    object.m_drawOffset = {5, 6};
  }
  // Frees the host while its parent widget still exists, then lets the deferred deletion happen
  // inside this test.
  void TearDown() override {
    object.m_flashHost.reset();
    FlushDeletes();
  }
  FakeFlash* Host() { return dynamic_cast<FakeFlash*>(object.m_flashHost.get()); }

  QWidget parent;
  CWindowedObjects objects{&parent};
  RecordingKind* kind = nullptr;
  CPageObject object;
};

TEST_F(WindowedObjectsTest, HiddenObjectGetsItsHostAtFirstShowAtItsRectangleThen) {
  object.m_hidden = 1;
  objects.Show(object);
  EXPECT_EQ(kind->makes, 0);
  EXPECT_EQ(Host(), nullptr);

  object.m_hidden = 0;
  object.m_rect = {30, 40, 80, 90};
  objects.Show(object);
  ASSERT_NE(Host(), nullptr);
  // The draw offset (5, 6) moves (30, 40) to (35, 46); the size is 80 - 30 by 90 - 40.
  EXPECT_EQ(kind->made->geometry(), QRect(35, 46, 50, 50));
  EXPECT_TRUE(kind->made->isVisible());
}

TEST_F(WindowedObjectsTest, ShowingAgainOnlyShowsOrHidesTheSameHost) {
  objects.Show(object);
  FakeFlash* first = Host();
  object.m_hidden = 1;
  objects.Show(object);
  EXPECT_FALSE(kind->made->isVisible());
  object.m_hidden = 0;
  objects.Show(object);
  EXPECT_EQ(kind->makes, 1);
  EXPECT_EQ(Host(), first);
  EXPECT_TRUE(kind->made->isVisible());
}

TEST_F(WindowedObjectsTest, PageLeaveHidesThenFreesOrKeepsAsTheKindSays) {
  objects.Show(object);
  kind->freeAtLeave = false;
  objects.Close(object);
  ASSERT_NE(Host(), nullptr);
  EXPECT_FALSE(kind->made->isVisible());
  objects.Show(object);  // the next entry shows the kept host
  EXPECT_EQ(kind->makes, 1);
  EXPECT_TRUE(kind->made->isVisible());

  kind->freeAtLeave = true;
  objects.Close(object);
  EXPECT_EQ(Host(), nullptr);
  EXPECT_EQ(kind->leaves, 2);
  ASSERT_FALSE(kind->made.isNull());  // deleted from the event loop, not under a caller
  FlushDeletes();
  EXPECT_TRUE(kind->made.isNull());

  objects.Close(object);  // no host: nothing to leave
  EXPECT_EQ(kind->leaves, 2);
}

TEST_F(WindowedObjectsTest, UnregisteredKindMakesNothingAndMoveFollowsTheObject) {
  CPageObject list;
  list.m_kind = ObjectKind::LISTBOX;
  objects.Show(list);
  EXPECT_EQ(list.m_listWindow, nullptr);

  objects.Show(object);
  object.m_rect = {0, 0, 20, 10};
  objects.Move(object);
  EXPECT_EQ(kind->made->geometry(), QRect(5, 6, 20, 10));
}

TEST(WindowedHostBaseTest, RegionIsSetOnceAndAnEmptyOneHidesTheWindow) {
  QWidget parent;
  parent.resize(200, 200);
  parent.show();
  CWindowedHostBase host;
  EXPECT_FALSE(host.ApplyRegion(Region::FromRect({0, 0, 10, 10}), 0, 0, true));  // no window yet

  QWidget* window = host.CreateHostWindow(&parent, {0, 0, 100, 100});
  host.ShowHostWindow(true);
  const Region half = Region::FromRect({0, 0, 50, 100});
  EXPECT_TRUE(host.ApplyRegion(half, 0, 0, true));
  EXPECT_EQ(window->mask(), QRegion(0, 0, 50, 100));
  window->clearMask();  // a second apply of the same region must not set it again
  EXPECT_TRUE(host.ApplyRegion(half, 0, 0, true));
  EXPECT_TRUE(window->mask().isEmpty());

  // A QWidget with an empty mask counts as unmasked, so a window clipped away entirely has to be
  // hidden instead. The next region that is not empty shows it again.
  EXPECT_TRUE(host.ApplyRegion(Region(), 0, 0, true));
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(host.ApplyRegion(half, 0, 0, true));
  EXPECT_TRUE(window->isVisible());
  host.ShowHostWindow(false);  // the object's own hiding wins over any clip
  EXPECT_TRUE(host.ApplyRegion(Region::FromRect({0, 0, 10, 10}), 0, 0, true));
  EXPECT_FALSE(window->isVisible());
}

TEST(WindowedHostBaseTest, WindowTakenDownByItsParentLeavesAHostThatDoesNothing) {
  CWindowedHostBase host;
  {
    // Qt deletes child widgets with their parent, so the host window is gone at the end of this
    // block while the host lives on. The calls after it must notice that and not touch the old
    // pointer.
    QWidget parent;
    host.CreateHostWindow(&parent, {0, 0, 10, 10});
    EXPECT_TRUE(host.IsLive());
  }
  EXPECT_FALSE(host.IsLive());
  host.ShowHostWindow(true);
  host.PlaceHostWindow({1, 1, 2, 2});
  EXPECT_FALSE(host.ApplyRegion(Region::FromRect({0, 0, 5, 5}), 0, 0, true));
  host.FreeHostWindow();
}

}  // namespace
}  // namespace kov
