// The credits scroller: its layout and restart on wake, the scroll step on simulation time (and on
// no other clock), clamping, the directions and repeat, the credit lines it fills in, and its
// console methods.

#include <gtest/gtest.h>

#include "gui/controls/guiAutoScrollCtrl.h"
#include "gui/controls/guiButtonCtrl.h"
#include "gui/controls/guiControlsFixture.h"
#include "gui/controls/guiTextCtrl.h"
#include "platform/platformClocks.h"

namespace {

// Builds a scroller with one text child and drives it frame by frame. The vertical position runs
// from -180, minus the inner height, where the text waits just below the view, to 300, the text's
// own height, where it has just left at the top. A child's position is the inner start minus the
// scroll position: at y = -180 the text's top is 1 + 180 = 181.
class GuiAutoScrollCtrlTest : public GuiControlsTest {
 protected:
  // 200 x 182 with the default profile's 1-pixel border: an inner area of 198 x 180 at (1, 1),
  // holding one text of 198 x 300 at its origin.
  GuiAutoScrollCtrl* makeCredits(const std::string& fields = "") {
    eval("new GuiAutoScrollCtrl(Credits) { Position = \"50 40\"; Extent = \"200 182\"; " + fields +
         " new GuiTextCtrl(text1) { Position = \"0 0\"; Extent = \"198 300\"; }; };");
    auto* credits = find<GuiAutoScrollCtrl>("Credits");
    // Joining the content, which is already on the canvas, wakes the scroller. The wake does the
    // layout and sets the start position the tests expect.
    if (credits)
      content->addObject(credits);
    text = find<GuiTextCtrl>("text1");
    return credits;
  }
  // One frame at simulation time ms.
  void frameAt(U32 ms) {
    // The step is taken while the canvas paints, so simulation time has to be moved first. A frame
    // takes at most one step, however far the time has jumped: the first frame at 1000 moves the
    // text by one pixel.
    Sim::advanceToTime(ms);
    canvas->paint();
  }
  S32 scrollY(GuiAutoScrollCtrl* c) { return c->getScrollPosition().y; }
  GuiTextCtrl* text = nullptr;
};

TEST_F(GuiAutoScrollCtrlTest, TheDefaultCycleStartsBelowTheViewAndComesBackOnceTheContentHasLeft) {
  GuiAutoScrollCtrl* credits = makeCredits();
  ASSERT_NE(credits, nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(credits->getInnerRect(), RectI(1, 1, 198, 180));
  EXPECT_EQ(scrollY(credits), -180);
  EXPECT_EQ(text->getPosition(), Point2I(0, 181));   // its top at the inner bottom edge

  // The last step time starts at 0: the first frame steps at once.
  frameAt(1000);
  EXPECT_EQ(text->getPosition().y, 180);
  // Exactly the interval is not enough.
  frameAt(1050);
  EXPECT_EQ(text->getPosition().y, 180);
  // Time is counted from the step at 1000, not from the idle frame at 1050, which did not step and
  // so left the last step time alone. A step needs more than 50 ms, so 51 is the smallest advance
  // that moves the text in every frame.
  U32 now = 1000;
  S32 expectedTop = 180;
  // The frame at 1000 was step 1. After step n the top is at 181 - n, so step 479 leaves it at
  // -298, with the scroll position at 299.
  for (S32 step = 2; step <= 480; ++step) {
    now += 51;
    frameAt(now);
    // 480 steps take y from -180 to 300, where it starts again at -180.
    expectedTop = step == 480 ? 181 : expectedTop - 1;
    ASSERT_EQ(text->getPosition().y, expectedTop) << "step " << step;
  }
  EXPECT_EQ(scrollY(credits), -180);
  EXPECT_EQ(text->getPosition().x, 0);
}

TEST_F(GuiAutoScrollCtrlTest, OnlySimulationTimeStepsTheScroll) {
  GuiAutoScrollCtrl* credits = makeCredits();
  ASSERT_NE(credits, nullptr);
  frameAt(1000);
  ASSERT_EQ(scrollY(credits), -179);
  // Both platform clocks jump far past the interval while simulation time stays at 1000, so a
  // scroller that read either of them would step in the next frame.
  Platform::setTickCount(500000);
  Platform::setVirtualMilliseconds(500000);
  frameAt(1000);
  EXPECT_EQ(scrollY(credits), -179);
  // A new wake restarts the scroll but keeps the last step time.
  credits->sleep();
  credits->awaken();
  EXPECT_EQ(scrollY(credits), -180);
  // The last step is still the one at 1000, so 40 ms are too few and the 51 ms at 1051 are enough.
  // If the wake had reset that time to 0, this frame would already have stepped.
  frameAt(1040);
  EXPECT_EQ(scrollY(credits), -180);
  frameAt(1051);
  EXPECT_EQ(scrollY(credits), -179);
}

TEST_F(GuiAutoScrollCtrlTest, IntervalsOfZeroAndBelowAndTheSwitch) {
  GuiAutoScrollCtrl* credits = makeCredits();
  ASSERT_NE(credits, nullptr);
  frameAt(1000);
  eval("Credits.setScrollInterval(0);");
  // The elapsed time must be greater than the interval, not equal to it. With an interval of 0 a
  // second frame at 1000 has 0 ms elapsed and stays put, while 1 ms at 1001 is enough.
  frameAt(1000);
  EXPECT_EQ(scrollY(credits), -179);   // time did not advance
  frameAt(1001);
  EXPECT_EQ(scrollY(credits), -178);
  // An elapsed time of 0 is greater than -1, so a negative interval steps in each frame even when
  // time stands still: two frames at 1001 go from -178 to -176.
  eval("Credits.setScrollInterval(-1);");
  frameAt(1001);
  frameAt(1001);
  EXPECT_EQ(scrollY(credits), -176);   // every frame
  eval("Credits.setScrollDelta(10);");
  frameAt(1001);
  EXPECT_EQ(scrollY(credits), -166);
  eval("Credits.enableScrolling(false);");
  EXPECT_EQ(eval("return Credits.isScrolling();"), "0");
  // The negative interval would step in any frame, so only the switch can be holding the position
  // here.
  frameAt(90000);
  EXPECT_EQ(scrollY(credits), -166);
  // The string is upper case on purpose: the argument is read as a boolean without regard to case.
  eval("Credits.enableScrolling(\"TRUE\");");
  EXPECT_EQ(eval("return Credits.isScrolling();"), "1");
}

TEST_F(GuiAutoScrollCtrlTest, DirectionsAndRepeat) {
  // The limits follow from the sizes: vertically -180 (inner height) to 300 (text height),
  // horizontally -198 to 198, as the text is as wide as the inner area. A scroll up or left starts
  // at the low limit and counts up, one down or right starts at the high limit and counts down.
  struct Case {
    const char* what;
    const char* fields;
    bool vertical;
    S32 start;      // after the wake
    S32 step;       // one step's move
    S32 nearEnd;    // scrolled here, the next step reaches the end
    S32 afterEnd;   // where that step leaves it
  };
  const Case cases[] = {
      {"up", "", true, -180, 1, 299, -180},
      {"down", "verticalScrollDirection = down;", true, 300, -1, -179, 300},
      {"another direction moves down and never wraps", "", true, 300, -1, -179, -180},
      {"up without repeat stays at the end", "repeatScroll = false;", true, -180, 1, 299, 300},
      {"left", "verticalScroll = false; horizontalScroll = true;", false, -198, 1, 197, -198},
      {"right", "verticalScroll = false; horizontalScroll = true; horizontalScrollDirection = right;", false,
       198, -1, -197, 198},
      {"right without repeat", "verticalScroll = false; horizontalScroll = true; horizontalScrollDirection = right; "
                               "repeatScroll = false;", false, 198, -1, -197, -198},
  };
  // Simulation time runs on from case to case. Each frame adds 51 ms, one more than the default
  // interval, so every frame in this loop is a step.
  U32 now = 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GuiAutoScrollCtrl* credits = makeCredits(c.fields);
    ASSERT_NE(credits, nullptr);
    // The value 5 is neither of the two named directions, so it goes in through the console method
    // rather than a creation field. The scroller is already awake by then, and only a new wake
    // picks the start for the new direction: 300 instead of -180.
    if (std::string(c.what).rfind("another", 0) == 0) {
      eval("Credits.setVerticalScrollDirection(5);");
      credits->sleep();
      credits->awaken();
    }
    auto pos = [&] { return c.vertical ? credits->getScrollPosition().y : credits->getScrollPosition().x; };
    // The children move with the scroll position: together they always make the inner start.
    auto consistent = [&] { return text->getPosition() + credits->getScrollPosition() == Point2I(1, 1); };
    EXPECT_EQ(pos(), c.start);
    EXPECT_TRUE(consistent());
    frameAt(now += 51);
    EXPECT_EQ(pos(), c.start + c.step);
    EXPECT_TRUE(consistent());
    // Jumps to one step before the end instead of running hundreds of frames, and leaves the other
    // axis as it is. For "up" the next step takes 299 to 300, the end, and the repeat puts it back
    // at -180.
    if (c.vertical)
      credits->scrollToPosition(credits->getScrollPosition().x, c.nearEnd);
    else
      credits->scrollToPosition(c.nearEnd, credits->getScrollPosition().y);
    frameAt(now += 51);
    EXPECT_EQ(pos(), c.afterEnd);
    frameAt(now += 51);
    // True only for the cases that stop at the limit, such as 299 + 1 = 300 without repeat. The
    // wrapping cases have already moved one step on from their start, so for them only the
    // children's positions are checked.
    if (c.afterEnd == c.nearEnd + c.step) {
      EXPECT_EQ(pos(), c.afterEnd);   // held at the limit
    }
    EXPECT_TRUE(consistent());
    // The next case creates its scroller and text under the same names and finds them by name, so
    // this one must be gone first.
    credits->deleteObject();
  }
}

TEST_F(GuiAutoScrollCtrlTest, ScrollingIsClampedAndTheQueriesFollowIt) {
  // Horizontal scrolling is off by default. Turning it on beside the vertical one gives both axes
  // a range to clamp to: x from -198 to 198 and y from -180 to 300.
  GuiAutoScrollCtrl* credits = makeCredits("horizontalScroll = true;");
  ASSERT_NE(credits, nullptr);
  struct Case {
    const char* script;
    Point2I pos;
    const char* queries;   // top, bottom, left side, right side
  };
  // The cases run in order on one scroller and build on each other. scrollToTop changes y alone,
  // so it keeps the x of 198 left by the case before, and the last two expect the position to stay
  // exactly where scrollToRightSide put it.
  const Case cases[] = {
      {"Credits.scrollTo(0, 99999);", {0, 300}, "0 1 0 0"},
      {"Credits.scrollTo(0, -99999);", {0, -180}, "1 0 0 0"},
      {"Credits.scrollTo(-99999, 5);", {-198, 5}, "0 0 1 0"},
      {"Credits.scrollTo(99999, 5);", {198, 5}, "0 0 0 1"},
      {"Credits.scrollToTop();", {198, -180}, "1 0 0 1"},
      {"Credits.scrollToBottom();", {198, 300}, "0 1 0 1"},
      {"Credits.scrollToLeftSide();", {-198, 300}, "0 1 1 0"},
      {"Credits.scrollToRightSide();", {198, 300}, "0 1 0 1"},
      // Without vertical scrolling the vertical scroll-to methods do nothing.
      {"Credits.enableVerticalScrolling(0); Credits.scrollToTop();", {198, 300}, "0 1 0 1"},
      {"Credits.enableHorizontalScrolling(0); Credits.scrollToLeftSide();", {198, 300}, "0 1 0 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    eval(c.script);
    EXPECT_EQ(credits->getScrollPosition(), c.pos);
    // Moving the position must move the child the other way by the same amount: at (0, 300) the
    // text is at (1, -299).
    EXPECT_EQ(text->getPosition(), Point2I(1, 1) - c.pos);
    EXPECT_EQ(eval("return Credits.isScrolledToTop() SPC Credits.isScrolledToBottom() SPC "
                   "Credits.isScrolledToLeftSide() SPC Credits.isScrolledToRightSide();"),
              c.queries);
  }
}

TEST_F(GuiAutoScrollCtrlTest, WithoutChildrenNothingMovesAndTheQueriesUseTheLastExtents) {
  GuiAutoScrollCtrl* credits = makeCredits();
  ASSERT_NE(credits, nullptr);
  eval("Credits.scrollToBottom();");
  ASSERT_EQ(eval("return Credits.isScrolledToBottom();"), "1");
  // With the only child gone, the content size from the last layout stays. The bottom query still
  // compares y = 300 with a content height of 300.
  credits->removeObject(text);
  eval("Credits.scrollTo(0, -50); Credits.scrollToTop();");
  frameAt(5000);
  // Neither script call nor the frame had an effect without a child. The x of 1 is the inner start
  // minus the text's left edge at 0.
  EXPECT_EQ(credits->getScrollPosition(), Point2I(1, 300));
  EXPECT_EQ(eval("return Credits.isScrolledToBottom();"), "1");
  EXPECT_EQ(credits->getContentRect().extent, Point2I(198, 300));

  // A scroller that never had a child.
  eval("Content.addGuiControl(new GuiAutoScrollCtrl(Empty) { Extent = \"100 100\"; });");
  // With no content the bottom and right ends lie at 0, which is also the scroll position, so
  // those two answer true. The top and left ends would lie a whole inner size below 0.
  EXPECT_EQ(eval("return Empty.isScrolledToTop() SPC Empty.isScrolledToBottom() SPC "
                 "Empty.isScrolledToLeftSide() SPC Empty.isScrolledToRightSide();"),
            "0 1 0 1");
  eval("Empty.scrollTo(10, 10);");
  EXPECT_EQ(find<GuiAutoScrollCtrl>("Empty")->getScrollPosition(), Point2I(0, 0));
}

TEST_F(GuiAutoScrollCtrlTest, LayoutTakesTheBorderTheMarginAndOnlyTheFirstChild) {
  // Without a profile (asleep, none given) the border counts 1.
  eval("new GuiAutoScrollCtrl(Bare) { new GuiTextCtrl(BareText) {}; };");
  auto* bare = find<GuiAutoScrollCtrl>("Bare");
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->getExtent(), Point2I(200, 200));
  // No border thickness is given, yet one pixel is taken off each side: 200 - 2 = 198.
  EXPECT_EQ(bare->getInnerRect(), RectI(1, 1, 198, 198));

  GuiControlProfile* thick = makeProfile("ThickProfile");
  thick->mBorderThickness = 2;
  eval("new GuiAutoScrollCtrl(Framed) { Profile = ThickProfile; Extent = \"200 182\"; childMargin = \"5 7\"; "
       "new GuiControl(First) { Position = \"30 40\"; Extent = \"100 300\"; }; "
       "new GuiControl(Second) { Position = \"0 0\"; Extent = \"150 1000\"; }; };");
  auto* framed = find<GuiAutoScrollCtrl>("Framed");
  ASSERT_NE(framed, nullptr);
  content->addObject(framed);
  // Border and margin add up on each side: 2 + 5 = 7 and 2 + 7 = 9. Taken off twice, they leave
  // 200 - 14 = 186 and 182 - 18 = 164.
  EXPECT_EQ(framed->getInnerRect(), RectI(7, 9, 186, 164));
  // Only the first child is the content; off the scrolling axis it moves back to the inner
  // start. It was laid out when it was added, before the second child came.
  EXPECT_EQ(framed->getContentRect().extent, Point2I(100, 300));
  EXPECT_EQ(find<GuiControl>("First")->getPosition(), Point2I(7, 9 + 164));
  EXPECT_EQ(find<GuiControl>("Second")->getPosition(), Point2I(0, 0));
  // Every child scrolls.
  eval("Framed.scrollTo(0, 99999);");
  EXPECT_EQ(framed->getScrollPosition().y, 300);
  EXPECT_EQ(find<GuiControl>("First")->getPosition(), Point2I(7, 9 - 300));
  // Both children move by the change in position, from -164 to 300, which is 464 pixels up. Second
  // began at 0 rather than below the view, so it ends at -464.
  EXPECT_EQ(find<GuiControl>("Second")->getPosition(), Point2I(0, -164 - 300));

  // A resize lays out again without restarting.
  eval("Framed.scrollTo(0, 20);");
  framed->resize(framed->getPosition(), Point2I(300, 282));
  EXPECT_EQ(framed->getInnerRect(), RectI(7, 9, 286, 264));
  // The position of 20 outlives the resize. A restart would have set it to -264, minus the new
  // inner height, and put First below the view.
  EXPECT_EQ(find<GuiControl>("First")->getPosition().y, 9 - 20);
}

TEST_F(GuiAutoScrollCtrlTest, TheCreditLinesGoToDirectTextChildrenNamedText1ToText140) {
  GuiAutoScrollCtrl* credits = makeCredits();
  ASSERT_NE(credits, nullptr);
  EXPECT_STRNE(GuiAutoScrollCtrl::getCreditLine(1), "");
  EXPECT_STRNE(GuiAutoScrollCtrl::getCreditLine(140), "");
  // The text was created without any text of its own; the wake in makeCredits filled it in.
  EXPECT_EQ(text->getText(), std::string(GuiAutoScrollCtrl::getCreditLine(1)));
  // The first case creates another child called text1, so the fixture's own has to leave the
  // scroller and be deleted before that.
  credits->removeObject(text);
  text->deleteObject();

  struct Case {
    const char* child;   // a creation block; its text control is named Probe or is the child
    S32 line;            // 0: keeps "keep"
  };
  // A line is filled in only when the name is exactly "text" in lower case followed by a number
  // from 1 to 140 without leading zeros or anything after it, and the child is itself a text
  // control. The rejected names each break one of these rules; the last two cases have a fitting
  // name but the wrong class or the wrong depth.
  const Case cases[] = {
      {"new GuiTextCtrl(text1) { text = \"keep\"; };", 1},
      {"new GuiTextCtrl(text140) { text = \"keep\"; };", 140},
      {"new GuiTextCtrl(text77) { text = \"keep\"; };", 77},
      {"new GuiTextCtrl(text141) { text = \"keep\"; };", 0},
      {"new GuiTextCtrl(text0) { text = \"keep\"; };", 0},
      {"new GuiTextCtrl(Text1) { text = \"keep\"; };", 0},
      {"new GuiTextCtrl(text01) { text = \"keep\"; };", 0},
      {"new GuiTextCtrl(text1a) { text = \"keep\"; };", 0},
      {"new GuiTextCtrl() { text = \"keep\"; };", 0},
      {"new GuiButtonCtrl(text3) { text = \"keep\"; };", 0},
      {"new GuiControl() { new GuiTextCtrl(text2) { text = \"keep\"; }; };", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.child);
    // The creation block returns the new object's id, so the child without a name can be found as
    // well.
    auto* child = dynamic_cast<GuiControl*>(Sim::findObject(eval(std::string("return ") + c.child).c_str()));
    ASSERT_NE(child, nullptr);
    credits->addObject(child);
    // The child joins a scroller that is already awake, and the lines are filled in on waking, so
    // a sleep and wake are needed to run the filling with this child present.
    credits->sleep();
    credits->awaken();
    // In the nested case the child is a plain container and the text to look at is the control
    // inside it.
    GuiControl* probe = child->empty() ? child : dynamic_cast<GuiControl*>(child->at(0));
    const char* textNow = "";
    if (auto* t = dynamic_cast<GuiTextCtrl*>(probe))
      textNow = t->getText();
    else if (auto* b = dynamic_cast<GuiButtonCtrl*>(probe))
      textNow = b->getText();
    EXPECT_STREQ(textNow, c.line ? GuiAutoScrollCtrl::getCreditLine(c.line) : "keep");
    child->deleteObject();
  }

  // Filled again on every wake.
  eval("Credits.addGuiControl(new GuiTextCtrl(text9) {});");
  auto* nine = find<GuiTextCtrl>("text9");
  ASSERT_NE(nine, nullptr);
  // Overwrites the filled line, so the check below can pass only if the next wake writes it again.
  nine->setText("changed");
  credits->sleep();
  credits->awaken();
  EXPECT_STREQ(nine->getText(), GuiAutoScrollCtrl::getCreditLine(9));
}

TEST_F(GuiAutoScrollCtrlTest, ItDrawsFillBorderThenChildrenInsideAndSwallowsTheWheel) {
  GuiControlProfile* framed = makeProfile("CreditsProfile");
  framed->mOpaque = true;
  framed->mFillColor = ColorI(10, 20, 30, 255);
  framed->mBorder = 1;
  framed->mBorderColor = ColorI(200, 0, 0, 255);
  framed->mFontSize = 10;
  GuiAutoScrollCtrl* credits = makeCredits("Profile = CreditsProfile;");
  ASSERT_NE(credits, nullptr);
  eval("Credits.scrollTo(0, 0);");
  // The scroll to 0 brings the text to the top of the view, since at its start position it lies
  // below. Simulation time 0 equals the initial last step time, so this frame draws without
  // stepping.
  frameAt(0);
  const auto drawn = draws();
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[0].op, GFXLogOp::DrawRectFill);
  EXPECT_EQ(drawn[0].rect, RectI(50, 40, 200, 182));
  EXPECT_EQ(drawn[0].color, ColorI(10, 20, 30, 255));
  EXPECT_EQ(drawn[1].op, GFXLogOp::DrawRect);
  EXPECT_EQ(drawn[1].color, ColorI(200, 0, 0, 255));
  EXPECT_EQ(drawn[2].op, GFXLogOp::DrawText);
  EXPECT_EQ(drawn[2].text, GuiAutoScrollCtrl::getCreditLine(1));
  // The text is clipped to the inner area.
  RectI clip;
  // Keeps the latest clip rectangle and stops at the text, which leaves the one in force when the
  // text was drawn.
  for (const GFXLogEntry& e : GFX->getLog()) {
    if (e.op == GFXLogOp::SetClipRect)
      clip = e.rect;
    if (e.op == GFXLogOp::DrawText)
      break;
  }
  // The inner area in canvas coordinates: the control's corner (50, 40) plus its inner start (1,
  // 1).
  EXPECT_EQ(clip, RectI(51, 41, 198, 180));

  const S32 before = scrollY(credits);
  // Both wheel events are reported as handled, yet the position stays the same.
  EXPECT_TRUE(canvas->processMouseWheelUp(at(100, 100)));
  EXPECT_TRUE(canvas->processMouseWheelDown(at(100, 100)));
  EXPECT_EQ(scrollY(credits), before);
  credits->mVisible = false;
  // Called on the control itself, not through the canvas, to show that a hidden scroller leaves
  // the wheel event unhandled.
  EXPECT_FALSE(credits->onMouseWheelUp(at(100, 100)));
}

TEST_F(GuiAutoScrollCtrlTest, AProfileBitmapIsCutIntoItsArrayOnWake) {
  writeArt("frame.img", {"#######", "aa#bb#c"});
  profileWith("ArtProfile", "frame.img");
  GuiAutoScrollCtrl* credits = makeCredits("Profile = ArtProfile;");
  ASSERT_NE(credits, nullptr);
  auto* prof = find<GuiControlProfile>("ArtProfile");
  // The test never calls constructBitmapArray; the scroller's wake does the cutting. The second
  // image row holds the runs aa, bb and c, hence 3.
  EXPECT_EQ(prof->mBitmapArrayRects.size(), 3u);
}

TEST_F(GuiAutoScrollCtrlTest, FieldsAndMethodsAreRegistered) {
  makeCredits();
  // The defaults of a new scroller. childMargin is a point and prints two numbers, so nine fields
  // give ten values.
  EXPECT_EQ(eval("return Credits.childMargin SPC Credits.enableScrolling SPC Credits.horizontalScroll SPC "
                 "Credits.horizontalScrollDirection SPC Credits.verticalScroll SPC Credits.verticalScrollDirection SPC "
                 "Credits.scrollInterval SPC Credits.scrollDelta SPC Credits.repeatScroll;"),
            "0 0 1 0 left 1 up 50 1 1");
  // The list has to be complete, because the helper also compares the number of commands. The
  // argument counts include the method's name and the object, so scrollTo with its two coordinates
  // takes 4.
  expectMethods(
      "GuiAutoScrollCtrl",
      {
          {"enableScrolling", 3, 3, "(enable) - enables or disables scrolling of text."},
          {"repeatScroll", 3, 3, "(repeat_flag) - specifies whether to repeat scrolling."},
          {"isScrolling", 2, 2, "() - returns true if the scrolling is enabled."},
          {"isScrolledToTop", 2, 2, "() - returns true if the control is scrolled to the top."},
          {"isScrolledToBottom", 2, 2, "() - returns true if the control is scrolled to the bottom."},
          {"isScrolledToLeftSide", 2, 2, "() - returns true if the control is scrolled to the left side."},
          {"isScrolledToRightSide", 2, 2, "() - returns true if the control is scrolled to the right side."},
          {"enableHorizontalScrolling", 3, 3, "(enable) - enables or disables horizontal scrolling."},
          {"enableVerticalScrolling", 3, 3, "(enable) - enables or disables vertical scrolling."},
          {"setVerticalScrollDirection", 3, 3,
           "(direction) - sets the direction of vertical scrolling - 0 scrolls up, 1 scrolls down."},
          {"setHorizontalScrollDirection", 3, 3,
           "(direction) - sets the direction of horizontal scrolling - 0 scrolls left, 1 scrolls right."},
          {"setScrollInterval", 3, 3, "(interval) - sets the interval (in ms) the control scrolls."},
          {"setScrollDelta", 3, 3, "(delta) - sets the number of pixels to scroll the control."},
          {"scrollToTop", 2, 2, "() - scrolls the control to the top of the child content area."},
          {"scrollToBottom", 2, 2, "() - scrolls the control to the bottom of the child content area."},
          {"scrollToLeftSide", 2, 2, "() - scrolls the control to the left side of the child content area."},
          {"scrollToRightSide", 2, 2, "() - scrolls the control to the right side of the child content area."},
          {"scrollTo", 4, 4, "(xpos, ypos) - scrolls the control to the specified position."},
      });
  // Cleared so that the warning can come only from the next call, whose single coordinate makes 3
  // arguments where 4 are required.
  clearLines();
  eval("Credits.scrollTo(5);");
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Warning, "usage: (xpos, ypos) - scrolls the control to the specified position."));
}

}  // namespace
