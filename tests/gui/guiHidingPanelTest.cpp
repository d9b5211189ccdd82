// Hiding panels sliding from the render hook, and tooltips timed by hover: the control's own
// from its hook, the canvas's by the tick count.

#include <gtest/gtest.h>

#include <cmath>

#include "gfx/gfxDevice.h"
#include "guiTestFixture.h"
#include "platform/platformClocks.h"

namespace {

// Time is set by hand and frames are run by hand, so each slide distance is exact: speed in pixels
// per second times the elapsed milliseconds, divided by 1000.
class GuiHidingPanelTest : public GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    setTime(1000);
    canvas = makeCanvas();
    content = make<GuiControl>("Content", nullptr, RectI(0, 0, 800, 600));
    canvas->setContentControl(content);
  }
  // This is the simulation time that the control's own hooks read. The canvas times its tooltips
  // by the tick count instead, which is set separately.
  void setTime(U32 ms) { Platform::clocks().simTime = ms; }
  // One frame of a panel's hooks, as the canvas would run them.
  void frame(GuiControl* c) { c->preRenderEffects(c->localToGlobalCoord(Point2I(0, 0)), RectI(0, 0, 800, 600)); }
  // Every panel gets the name "Panel", and the script line finds it by that name. A test that
  // needs a second one deletes the first beforehand.
  GuiControl* panel(const char* side, RectI bounds, F32 speed, F32 grip = 10.0f) {
    GuiControl* p = make<GuiControl>("Panel", content, bounds);
    eval(std::string("Panel.Hiding = ") + side + ";");
    p->mHidingSpeed = speed;
    p->mGrip = grip;
    return p;
  }
  GuiCanvas* canvas = nullptr;
  GuiControl* content = nullptr;
};

TEST_F(GuiHidingPanelTest, TopPanelHidesToItsGripAndComesBack) {
  GuiControl* p = panel("top", RectI(100, 0, 300, 100), 200.0f);
  p->onMouseEnter(GuiEvent());
  p->onMouseLeave(GuiEvent());
  struct Step {
    U32 time;
    const char* event;   // "enter" before the frame, or null
    S32 y;
  };
  // The mouse leaves at 1000 and the speed is 200, so 250 ms give 50 pixels and 450 ms give 90.
  // There the slide stops, as the height of 100 less the grip of 10 is hidden. After the entry at
  // 2000 it returns at the same speed: 225 ms bring it from -90 to -45, and 450 ms bring it home.
  const Step steps[] = {
      {1250, nullptr, -50}, {1450, nullptr, -90}, {2000, nullptr, -90},
      {2000, "enter", -90}, {2225, nullptr, -45}, {2450, nullptr, 0},  {3000, nullptr, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.time);
    setTime(s.time);
    if (s.event)
      p->onMouseEnter(GuiEvent());
    frame(p);
    EXPECT_EQ(p->getPosition(), Point2I(100, s.y));
  }
  // The slide's own moves never changed the home rect.
  EXPECT_EQ(p->mHomeRect, RectI(100, 0, 300, 100));
}

TEST_F(GuiHidingPanelTest, EachSideRestsWithTheGripInside) {
  struct Case {
    const char* side;
    RectI bounds;
    Point2I rest;
  };
  // The parent is 800 by 600 and the grip is 10. Right and bottom panels rest at the parent's size
  // less the grip, 790 and 590. Left and top panels rest at the grip less their own size, 10 - 200
  // = -190 and 10 - 100 = -90.
  const Case cases[] = {
      {"right", RectI(600, 100, 200, 100), {790, 100}},
      {"left", RectI(0, 100, 200, 100), {-190, 100}},
      {"bottom", RectI(100, 500, 200, 100), {100, 590}},
      {"top", RectI(100, 0, 200, 100), {100, -90}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    setTime(1000);
    GuiControl* p = panel(c.side, c.bounds, 100.0f);
    p->onMouseLeave(GuiEvent());
    setTime(1100);   // 10 pixels on its way
    frame(p);
    EXPECT_NE(p->getPosition(), c.bounds.point);
    EXPECT_NE(p->getPosition(), c.rest);
    // The elapsed time would carry the panel far past its rest position, so this checks the stop
    // there, and the next frame checks that it stays.
    setTime(100000);
    frame(p);
    EXPECT_EQ(p->getPosition(), c.rest);
    frame(p);
    EXPECT_EQ(p->getPosition(), c.rest);
    p->deleteObject();
  }
}

// No mouse event is ever sent to these panels, so the time has to count from when they were made.
// The second one starts at 590, which is already 600 less the grip, and has nowhere to go.
TEST_F(GuiHidingPanelTest, AnUntouchedPanelCountsFromConstructionAndABottomPanelAtItsGripStays) {
  GuiControl* p = panel("right", RectI(600, 0, 200, 50), 10.0f);
  setTime(1000000);
  frame(p);
  EXPECT_EQ(p->getPosition(), Point2I(790, 0));
  p->deleteObject();

  GuiControl* atGrip = panel("bottom", RectI(0, 590, 100, 100), 500.0f);
  setTime(2000000);
  frame(atGrip);
  EXPECT_EQ(atGrip->getPosition(), Point2I(0, 590));
}

TEST_F(GuiHidingPanelTest, InsideAtHomeOrWithoutSpeedNothingMoves) {
  GuiControl* still = panel("left", RectI(0, 0, 100, 100), 0.0f);
  still->onMouseLeave(GuiEvent());
  setTime(50000);
  frame(still);
  EXPECT_EQ(still->getPosition(), Point2I(0, 0));
  still->deleteObject();

  // A recording control shows more than an unchanged position: the empty journal proves that the
  // frame called none of its recorded hooks either.
  GuiRecordingCtrl* home = make<GuiRecordingCtrl>("Home", content, RectI(0, 0, 100, 100));
  eval("Home.Hiding = left;");
  home->onMouseEnter(GuiEvent());
  clearJournal();
  setTime(60000);
  frame(home);
  EXPECT_EQ(home->getPosition(), Point2I(0, 0));
  EXPECT_TRUE(journal().empty());
}

// A move from outside replaces the home rect even while the panel is hidden, unlike the moves of
// the slide itself. The panel therefore returns to (-80, 40) and not to its first place at (50,
// 0).
TEST_F(GuiHidingPanelTest, AScriptResizeWhileHiddenBecomesTheNewHome) {
  GuiControl* p = panel("left", RectI(50, 0, 100, 100), 1000.0f);
  p->onMouseLeave(GuiEvent());
  setTime(5000);
  frame(p);
  EXPECT_EQ(p->getPosition(), Point2I(-90, 0));
  eval("Panel.setPosition(-80, 40);");
  EXPECT_EQ(p->mHomeRect.point, Point2I(-80, 40));
  p->onMouseEnter(GuiEvent());
  setTime(9000);
  frame(p);
  EXPECT_EQ(p->getPosition(), Point2I(-80, 40));
}

class GuiTooltipTest : public GuiHidingPanelTest {
protected:
  void SetUp() override {
    GuiHidingPanelTest::SetUp();
    GuiControlProfile* tipProfile = makeProfile("TipProfile");
    tipProfile->mFontSize = 20;   // 10 pixels a character
    tipProfile->mFillColor = ColorI(9, 9, 9, 255);
    tip = make<GuiControl>("Tip", content, RectI(0, 0, 800, 600));
    eval("Tip.tooltip = \"0123456789\"; Tip.tooltipprofile = TipProfile; Tip.hovertime = 1000;");
  }
  // Fills are kept in draw order, so back() is the latest one even when the log was not cleared
  // between frames.
  std::vector<RectI> fills() {
    std::vector<RectI> out;
    for (const GFXLogEntry& e : GFX->getLog())
      if (e.op == GFXLogOp::DrawRectFill)
        out.push_back(e.rect);
    return out;
  }
  GuiControl* tip = nullptr;
};

TEST_F(GuiTooltipTest, TheBoxStaysInsideTheWindow) {
  struct Case {
    Point2I cursor;
    RectI box;
  };
  // Ten characters of 10 pixels plus 8 make the width 108, and the font size plus 4 makes the
  // height 24. The box normally starts 20 below the cursor. At x 750 it would end at 858, so it
  // moves left to end at 795; at y 580 it would end at 624, so it goes above the cursor and ends
  // at 575.
  const Case cases[] = {
      {{100, 100}, RectI(100, 120, 108, 24)},
      {{750, 100}, RectI(687, 120, 108, 24)},
      {{100, 580}, RectI(100, 551, 108, 24)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cursor.x) + "," + std::to_string(c.cursor.y));
    GFX->clearLog();
    EXPECT_TRUE(tip->renderTooltip(c.cursor));
    EXPECT_EQ(fills(), (std::vector<RectI>{c.box}));
  }
  // The clip rectangle is back to what it was.
  GFX->setClipRect(RectI(1, 2, 3, 4));
  tip->renderTooltip(Point2I(0, 0));
  EXPECT_EQ(GFX->getClipRect(), RectI(1, 2, 3, 4));
}

// The hover time is 1000 and the entry is at 5000. The limit is inclusive, so 6000 still draws and
// 6001 does not. The frame that finds the time run out also sets mHoverStart back to 0, which
// stands for no hover.
TEST_F(GuiTooltipTest, TheHookDrawsFromEntryUntilTheHoverTimeRunsOut) {
  setTime(5000);
  GuiEvent move;
  move.mousePoint.set(40, 50);
  tip->onMouseEnter(move);
  tip->onMouseMove(move);
  GFX->clearLog();
  frame(tip);
  EXPECT_EQ(fills(), (std::vector<RectI>{RectI(40, 70, 108, 24)}));
  setTime(6000);
  GFX->clearLog();
  frame(tip);
  EXPECT_EQ(fills().size(), 1u);
  setTime(6001);
  GFX->clearLog();
  frame(tip);
  EXPECT_TRUE(fills().empty());
  EXPECT_EQ(tip->mHoverStart, 0u);
  // Leaving clears it at once.
  tip->onMouseEnter(move);
  tip->onMouseLeave(move);
  GFX->clearLog();
  frame(tip);
  EXPECT_TRUE(fills().empty());
}

TEST_F(GuiTooltipTest, NoTextOrNoCanvasDrawsNothing) {
  eval("Tip.tooltip = \"\";");
  EXPECT_FALSE(tip->renderTooltip(Point2I(10, 10)));
  // Text passed in takes the place of the control's own empty tooltip.
  EXPECT_TRUE(tip->renderTooltip(Point2I(10, 10), "given"));
  // This control is awake but has no canvas above it, so even given text is not drawn.
  GuiControl* loose = make<GuiControl>("Loose");
  loose->awaken();
  EXPECT_FALSE(loose->renderTooltip(Point2I(10, 10), "text"));
}

TEST_F(GuiTooltipTest, TheCanvasTakesOverAfterTheHoverTimeOnTheTickCount) {
  Platform::setTickCount(10000);
  GuiEvent move;
  move.mousePoint.set(30, 30);
  canvas->processMouseMove(move);
  canvas->paint();   // the hover record starts
  Platform::setTickCount(10500);
  setTime(5000);     // the hook's own tooltip has long expired
  // A start of 0 silences the control's own tooltip, so a fill seen from here on comes from the
  // canvas.
  tip->mHoverStart = 0;
  canvas->paint();
  EXPECT_FALSE(canvas->isTooltipShowing());
  // The hover record began at tick 10000, so 10500 was too early and 11000 is exactly the hover
  // time of 1000.
  Platform::setTickCount(11000);
  canvas->paint();
  EXPECT_TRUE(canvas->isTooltipShowing());
  EXPECT_EQ(fills().back(), RectI(30, 50, 108, 24));
  // It stays where it first appeared while the mouse stays on the control.
  move.mousePoint.set(200, 200);
  canvas->processMouseMove(move);
  tip->mHoverStart = 0;
  canvas->paint();
  EXPECT_EQ(fills().back(), RectI(30, 50, 108, 24));
}

// The entry starts the hover first, so a tooltip is due in both frames and visibility alone
// decides whether it is drawn.
TEST_F(GuiTooltipTest, AHiddenControlGetsNoHooks) {
  GuiEvent move;
  move.mousePoint.set(30, 30);
  tip->onMouseEnter(move);
  tip->mVisible = false;
  canvas->paint();
  EXPECT_TRUE(fills().empty());
  tip->mVisible = true;
  canvas->paint();
  EXPECT_EQ(fills().size(), 1u);
}

}  // namespace

namespace {
// The home rect has to follow the fields set in the block, not the bounds the control was
// constructed with. Leaving and entering again before any frame must not shift it either.
TEST_F(GuiHidingPanelTest, AScriptBuiltPanelIsHomeWhereItsBlockPutIt) {
  eval("Content.addGuiControl(new GuiControl(Drawer) { Position = \"600 20\"; Extent = \"200 50\"; "
       "Hiding = \"right\"; HidingSpeed = 1000; });");
  GuiControl* drawer = static_cast<GuiControl*>(Sim::findObject("Drawer"));
  ASSERT_NE(drawer, nullptr);
  EXPECT_EQ(drawer->mHomeRect, RectI(600, 20, 200, 50));
  drawer->onMouseLeave(GuiEvent());
  drawer->onMouseEnter(GuiEvent());
  setTime(9000);
  frame(drawer);
  EXPECT_EQ(drawer->getPosition(), Point2I(600, 20));
}
}  // namespace

namespace {
// Both numbers lie far outside the range of S32, and converting such a float to an integer is
// undefined in C++, so the position has to be limited while it is still a float.
TEST_F(GuiHidingPanelTest, WildScriptValuesKeepThePanelOnSaneCoordinates) {
  GuiControl* p = panel("top", RectI(0, 0, 100, 100), 1.0e30f, -1.0e30f);
  p->onMouseLeave(GuiEvent());
  setTime(2000);
  frame(p);
  EXPECT_GE(p->getPosition().y, -100000000);
  // Comparisons with NaN are false, so a limit made only of less-than and greater-than tests would
  // let it through.
  p->mHidingSpeed = std::nanf("");
  frame(p);
  EXPECT_GE(p->getPosition().y, -100000000);
}
}  // namespace
