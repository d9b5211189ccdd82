// The countdown bar: its start and refusals through the console, the bar on the platform's
// virtual milliseconds (and on no other clock), expiry at the first draw after the end, the
// counts that cannot run, and what each draw records.

#include <gtest/gtest.h>

#include "gui/controls/guiControlsFixture.h"
#include "gui/controls/guiTimerHud.h"
#include "platform/platformClocks.h"

namespace {

class GuiTimerHudTest : public GuiControlsTest {
 protected:
  void SetUp() override {
    GuiControlsTest::SetUp();
    eval("Content.addGuiControl(new GuiTimerHud(Timer) { Position = \"100 50\"; Extent = \"200 20\"; });");
    timer = find<GuiTimerHud>("Timer");
    ASSERT_NE(timer, nullptr);
  }
  // A frame at virtual time ms.
  void paintAt(U32 ms) {
    Platform::setVirtualMilliseconds(ms);
    canvas->paint();
  }
  // Draws the first frame, which idles the new control so that a start is taken.
  void makeIdle() {
    paintAt(Platform::getVirtualMilliseconds());
    ASSERT_FALSE(timer->isVisible());
  }
  bool running() { return eval("return Timer.Enabled;") == "1" && timer->isVisible(); }
  GuiTimerHud* timer = nullptr;
};

TEST_F(GuiTimerHudTest, HalfTheTimeLeavesHalfTheBar) {
  makeIdle();
  Platform::setVirtualMilliseconds(10000);
  eval("Timer.StartTimerBar(0.5);");
  EXPECT_TRUE(running());
  EXPECT_EQ(timer->getStartTime(), 10000u);
  EXPECT_EQ(timer->getEndTime() - timer->getStartTime(), 30000u);
  EXPECT_FLOAT_EQ(timer->getMinutes(), 0.5f);

  paintAt(25000);
  const auto drawn = draws();
  ASSERT_EQ(drawn.size(), 3u);
  // The update rectangle the canvas gives the control is one pixel wider and taller than it.
  const RectI update(100, 50, 201, 21);
  EXPECT_EQ(drawn[0].op, GFXLogOp::DrawRectFill);
  EXPECT_EQ(drawn[0].rect, update);
  EXPECT_EQ(drawn[0].color, ColorI(0, 0, 0, 128));
  EXPECT_EQ(drawn[1].op, GFXLogOp::DrawRectFill);
  EXPECT_EQ(drawn[1].rect, RectI(100, 50, 100, 21));   // 100.5 truncated, left edge fixed
  EXPECT_EQ(drawn[1].color, ColorI(0, 255, 0, 255));
  EXPECT_EQ(drawn[2].op, GFXLogOp::DrawRect);
  EXPECT_EQ(drawn[2].rect, update);
  EXPECT_EQ(drawn[2].color, ColorI(0, 255, 0, 255));
}

TEST_F(GuiTimerHudTest, OnlyVirtualTimeRunsTheCountdown) {
  makeIdle();
  eval("Timer.StartTimerBar(1);");
  Sim::advanceTime(120000);
  Platform::setTickCount(120000);
  paintAt(0);
  EXPECT_TRUE(running());
  ASSERT_EQ(logOf(GFXLogOp::DrawRectFill).size(), 2u);
  EXPECT_EQ(logOf(GFXLogOp::DrawRectFill)[1].rect.extent.x, 201);
  paintAt(30000);
  EXPECT_EQ(logOf(GFXLogOp::DrawRectFill)[1].rect.extent.x, 100);
}

TEST_F(GuiTimerHudTest, AStartIsRefusedWhileEnabledOrVisible) {
  // A new control is enabled (and visible): refused.
  Platform::setVirtualMilliseconds(500);
  eval("Timer.StartTimerBar(1);");
  EXPECT_EQ(timer->getStartTime(), 0u);
  EXPECT_EQ(timer->getEndTime(), 0u);
  // Cleared by script but still visible: refused.
  eval("Timer.Enabled = false;");
  eval("Timer.StartTimerBar(1);");
  EXPECT_EQ(timer->getEndTime(), 0u);
  // Its first draw without a countdown idles it; then a start runs.
  paintAt(500);
  EXPECT_TRUE(draws().empty());
  EXPECT_EQ(eval("return Timer.Enabled;"), "0");
  EXPECT_EQ(eval("return Timer.isVisible();"), "0");
  eval("Timer.StartTimerBar(1);");
  EXPECT_EQ(timer->getEndTime(), 60500u);
  // Running: another start changes nothing.
  Platform::setVirtualMilliseconds(900);
  eval("Timer.StartTimerBar(5);");
  EXPECT_EQ(timer->getStartTime(), 500u);
  EXPECT_EQ(timer->getEndTime(), 60500u);
  EXPECT_FLOAT_EQ(timer->getMinutes(), 1.0f);
}

TEST_F(GuiTimerHudTest, TheCountdownEndsAtTheFirstDrawAfterItsEnd) {
  makeIdle();
  Platform::setVirtualMilliseconds(1000);
  eval("Timer.StartTimerBar(0.5);");
  paintAt(30999);
  EXPECT_TRUE(running());
  ASSERT_EQ(logOf(GFXLogOp::DrawRectFill).size(), 2u);
  EXPECT_EQ(logOf(GFXLogOp::DrawRectFill)[1].rect.extent.x, 0);   // 201 / 30000 truncated
  paintAt(31000);
  EXPECT_TRUE(draws().empty());
  EXPECT_FALSE(running());
  EXPECT_EQ(eval("return Timer.Enabled;"), "0");
  EXPECT_FLOAT_EQ(timer->getMinutes(), 0.0f);
  EXPECT_EQ(timer->getStartTime(), 0u);
  EXPECT_EQ(timer->getEndTime(), 0u);
  // Hidden, it is not drawn again; a new start runs.
  paintAt(40000);
  EXPECT_TRUE(draws().empty());
  eval("Timer.StartTimerBar(0.5);");
  EXPECT_TRUE(running());
  EXPECT_EQ(timer->getStartTime(), 40000u);
}

TEST_F(GuiTimerHudTest, CountsThatCannotRunShowOnceAndHugeOnesAreClamped) {
  struct Case {
    const char* minutes;
    bool idleAtNextDraw;
    U32 length;   // end - start
  };
  const Case cases[] = {
      {"0", true, 0},
      {"-1", true, 0},
      {"-0.5", true, 0},
      {"\"nan\"", true, 0},
      {"\"inf\"", true, 0},
      {"1e9", false, 0xFFFFFFFFu - 2000u},
      {"0.005", false, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minutes);
    makeIdle();
    Platform::setVirtualMilliseconds(2000);
    eval(std::string("Timer.StartTimerBar(") + c.minutes + ");");
    EXPECT_TRUE(running());
    EXPECT_EQ(timer->getEndTime() - timer->getStartTime(), c.length);
    paintAt(2000 + c.length / 2);
    EXPECT_EQ(running(), !c.idleAtNextDraw);
    if (c.idleAtNextDraw) {
      EXPECT_TRUE(draws().empty());
      EXPECT_FLOAT_EQ(timer->getMinutes(), 0.0f);
    } else {
      // Never wider than the update rectangle.
      ASSERT_EQ(logOf(GFXLogOp::DrawRectFill).size(), 2u);
      EXPECT_LE(logOf(GFXLogOp::DrawRectFill)[1].rect.extent.x, 201);
      EXPECT_GE(logOf(GFXLogOp::DrawRectFill)[1].rect.extent.x, 100);
    }
    timer->mVisible = true;
    timer->setEnabled(false);
    paintAt(0);   // idles whatever runs
  }
}

TEST_F(GuiTimerHudTest, TheSwitchesLeaveOnlyTheBarInItsColour) {
  eval("Timer.showFill = false; Timer.showFrame = false; Timer.timerFillColor = \"1 0 0 0.5\";");
  makeIdle();
  eval("Timer.StartTimerBar(1);");
  paintAt(0);
  const auto drawn = draws();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].op, GFXLogOp::DrawRectFill);
  EXPECT_EQ(drawn[0].rect, RectI(100, 50, 201, 21));
  EXPECT_EQ(drawn[0].color, ColorI(255, 0, 0, 128));
}

TEST_F(GuiTimerHudTest, FieldsAndTheMethodAreRegistered) {
  EXPECT_EQ(eval("return Timer.showFill SPC Timer.showFrame;"), "1 1");
  EXPECT_EQ(eval("return Timer.fillColor;"), "0 0 0 0.5");
  EXPECT_EQ(eval("return Timer.frameColor;"), "0 1 0 1");
  EXPECT_EQ(eval("return Timer.timerFillColor;"), "0 1 0 1");
  expectMethods("GuiTimerHud", {{"StartTimerBar", 3, 3, "sets the start time of timer to current time"}});
}

}  // namespace
