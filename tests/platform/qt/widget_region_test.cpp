// A host window's mask follows its clip region; an empty region hides the window.
#include "platform/qt/widget_region.h"

#include <gtest/gtest.h>

#include <QRegion>
#include <QWidget>

#include "platform/qt/region.h"

namespace kov {
namespace {

TEST(WidgetRegion, MaskFollowsTheRegionAndAnEmptyRegionHidesTheWidget) {
  QWidget widget;
  widget.resize(20, 20);
  widget.show();
  WidgetRegion region(&widget);
  EXPECT_TRUE(region.Apply(Region::FromRect({0, 0, 10, 10})));
  EXPECT_EQ(widget.mask(), QRegion(0, 0, 10, 10));
  EXPECT_TRUE(widget.isVisible());
  EXPECT_TRUE(region.Apply(Region()));
  EXPECT_FALSE(widget.isVisible());
  EXPECT_TRUE(region.Apply(Region::FromRect({0, 0, 5, 5})));
  EXPECT_TRUE(widget.isVisible());
  // An object that hid its window keeps it hidden whatever the region.
  region.SetWanted(false);
  EXPECT_FALSE(widget.isVisible());
  region.Apply(Region::FromRect({0, 0, 7, 7}));
  EXPECT_FALSE(widget.isVisible());
  region.SetWanted(true);
  EXPECT_TRUE(widget.isVisible());
}

}  // namespace
}  // namespace kov
