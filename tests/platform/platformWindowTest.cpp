/*
 * Checks that the window is a single shared object whose changes show through every get() and are
 * undone by reset.
 */
#include <gtest/gtest.h>

#include "platform/platformWindow.h"

namespace {

TEST(PlatformWindow, OneWindowWithStartUpStateAndReset) {
  PlatformWindow::reset();
  PlatformWindow& w = PlatformWindow::get();
  EXPECT_EQ(&w, &PlatformWindow::get());
  EXPECT_EQ(w.getClientExtent(), Point2I(PlatformWindow::DefaultWidth, PlatformWindow::DefaultHeight));
  EXPECT_TRUE(w.canRender());
  EXPECT_TRUE(w.isAppActive());

  w.setClientExtent(Point2I(1024, 768));
  w.setCanRender(false);
  w.setAppActive(false);
  EXPECT_EQ(PlatformWindow::get().getClientExtent(), Point2I(1024, 768));
  EXPECT_FALSE(PlatformWindow::get().canRender());
  EXPECT_FALSE(PlatformWindow::get().isAppActive());

  PlatformWindow::reset();
  // Reading through the old reference shows that reset works on the same object. The literals also
  // pin the default size to 800 by 600.
  EXPECT_EQ(w.getClientExtent(), Point2I(800, 600));
  EXPECT_TRUE(w.canRender());
  EXPECT_TRUE(w.isAppActive());
}

}  // namespace
