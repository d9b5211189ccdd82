// The fade overlay and the splash bitmap: their ramps on the system tick count (and on no other
// clock), the tick counter's wrap, the colour and alpha cut to 8 bits, the draw order, the console
// methods and the splash's "click".

#include <gtest/gtest.h>

#include "gui/controls/guiFadeOutCtrl.h"
#include "gui/controls/guiFadeinBitmapCtrl.h"
#include "gui/controls/guiTextCtrl.h"
#include "gui/controls/guiControlsFixture.h"
#include "platform/platformClocks.h"

namespace {

// Drives both controls from script with a tick count set by hand, then compares console answers,
// getters and the graphics log. The tick is set before a fade starts, since elapsed time counts
// from there, and a frame is painted before a moving alpha is read. The overlay starts its fades
// by console calls; the splash starts its sequence on waking, so its fixture sets the tick before
// adding it.
class GuiFadeCtrlsTest : public GuiControlsTest {
 protected:
  void SetUp() override {
    GuiControlsTest::SetUp();
    eval("Content.addGuiControl(new GuiFadeOutCtrl(Fade) { Position = \"10 20\"; Extent = \"300 200\"; });");
    fade = find<GuiFadeOutCtrl>("Fade");
    ASSERT_NE(fade, nullptr);
  }
  // The overlay's fill colour in a frame drawn at tick `tick`.
  ColorI paintAt(U32 tick) {
    Platform::setTickCount(tick);
    canvas->paint();
    const auto fills = logOf(GFXLogOp::DrawRectFill);
    // No test expects 1 2 3 4, so a frame without a fill fails the comparison.
    return fills.empty() ? ColorI(1, 2, 3, 4) : fills.back().color;
  }
  GuiFadeOutCtrl* fade = nullptr;
};

TEST_F(GuiFadeCtrlsTest, FadesRampOverTheirTimeAndTruncateTheWholeValue) {
  struct Step {
    U32 ms;
    S32 alpha;
    bool done;
  };
  struct Ramp {
    const char* what;
    const char* start;
    U32 startTick;
    std::vector<Step> steps;
  };
  // The default length is 2000 ms and alpha is elapsed * 255 / 2000, so 1999 gives 254.87, cut to
  // 254.
  const std::vector<Step> outSteps = {{0, 0, false}, {1000, 127, false}, {1999, 254, false},
                                      {2000, 255, true}, {2500, 255, true}};
  // 255 - 127.5 truncates to 127, not 128.
  const std::vector<Step> inSteps = {{0, 255, false}, {1000, 127, false}, {1999, 0, true}, {2600, 0, true}};
  // 0xFFFFFC18 is 1000 short of the wrap, so its 1000 ms step lands on tick 0; an unsigned
  // difference keeps elapsed time right there. Fading in, 1999 ms leaves 0.13, cut to 0, which
  // already counts as done a millisecond before a fade out would.
  const Ramp ramps[] = {
      {"fade out", "fadeOut", 5000, outSteps},
      {"fade out across the tick counter's wrap", "fadeOut", 0xFFFFFC18u, outSteps},
      {"fade in", "fadeIn", 5000, inSteps},
      {"fade in across the wrap", "fadeIn", 0xFFFFFFFFu, inSteps},
  };
  for (const Ramp& r : ramps) {
    SCOPED_TRACE(r.what);
    Platform::setTickCount(r.startTick);
    eval(std::string("Fade.") + r.start + "();");
    // The ramps share one overlay, so a start must also clear the done left by the ramp before.
    EXPECT_EQ(eval("return Fade.IsFadingDone();"), "0");
    for (const Step& s : r.steps) {
      SCOPED_TRACE(s.ms);
      const ColorI drawn = paintAt(r.startTick + s.ms);
      EXPECT_EQ(S32(drawn.alpha), s.alpha);
      EXPECT_EQ(eval("return Fade.getAlpha();"), std::to_string(s.alpha));
      EXPECT_EQ(eval("return Fade.IsFadingDone();"), s.done ? "1" : "0");
      EXPECT_EQ(fade->isFading(), !s.done);
    }
  }
}

TEST_F(GuiFadeCtrlsTest, OnlyTheTickCountMovesAFade) {
  Platform::setTickCount(100);
  eval("Fade.fadeOut();");
  paintAt(600);
  EXPECT_EQ(fade->getAlpha(), 63);
  // 500 of 2000 ms gave 63.75, cut to 63; moving the other two clocks past the fade's length must
  // not change that.
  Sim::advanceTime(5000);
  Platform::setVirtualMilliseconds(900000);
  paintAt(600);
  EXPECT_EQ(fade->getAlpha(), 63);
  EXPECT_FALSE(fade->isFadingDone());
}

TEST_F(GuiFadeCtrlsTest, AFadeOfLengthZeroEndsAtItsFirstFrame) {
  eval("Fade.setFadeTime(0);");
  Platform::setTickCount(700);
  eval("Fade.fadeOut();");
  // No time has passed since the start, yet the frame must already show the end value.
  EXPECT_EQ(S32(paintAt(700).alpha), 255);
  EXPECT_TRUE(fade->isFadingDone());
  EXPECT_FALSE(fade->isFading());
  eval("Fade.fadeIn();");
  EXPECT_EQ(S32(paintAt(700).alpha), 0);
  EXPECT_TRUE(fade->isFadingDone());
  EXPECT_FALSE(fade->isFading());
}

TEST_F(GuiFadeCtrlsTest, ANegativeFadeTimeIsAVeryLongFade) {
  // As unsigned, -1 is 4294967295 ms, nearly 50 days. An hour of it gives 3600000 * 255 /
  // 4294967295, about 0.21, cut to 0.
  eval("Fade.fadeTime = -1;");
  eval("Fade.fadeOut();");
  EXPECT_EQ(S32(paintAt(3600000).alpha), 0);
  EXPECT_FALSE(fade->isFadingDone());
}

TEST_F(GuiFadeCtrlsTest, ANewFadeClearsDoneAndRestartsFromItsFirstValue) {
  eval("Fade.setFadeTime(100); Fade.fadeOut();");
  paintAt(100);
  ASSERT_TRUE(fade->isFadingDone());
  eval("Fade.fadeIn();");
  EXPECT_EQ(eval("return Fade.IsFadingDone();"), "0");
  // The start itself writes the first value, before any frame.
  EXPECT_EQ(fade->getAlpha(), 255);
  // The count was left at 100, so this is 50 of 100 ms: 255 - 127.5, cut to 127.
  paintAt(150);
  EXPECT_EQ(fade->getAlpha(), 127);
  eval("Fade.fadeOut();");
  EXPECT_EQ(fade->getAlpha(), 0);
  EXPECT_FALSE(fade->isFadingDone());
}

TEST_F(GuiFadeCtrlsTest, SetAlphaCapsAnythingAbove255AsUnsigned) {
  // -1 arrives as 4294967295, above 255, so negatives end at the cap and not at 0.
  const std::pair<const char*, const char*> cases[] = {
      {"100", "100"}, {"0", "0"}, {"255", "255"}, {"256", "255"}, {"300", "255"}, {"-1", "255"}, {"-300", "255"},
  };
  for (const auto& [given, kept] : cases) {
    SCOPED_TRACE(given);
    eval(std::string("Fade.setAlpha(") + given + ");");
    EXPECT_EQ(eval("return Fade.getAlpha();"), kept);
  }
}

TEST_F(GuiFadeCtrlsTest, ColoursAndAlphaAreDrawnAsTheirLow8Bits) {
  struct Case {
    const char* fields;
    ColorI drawn;
  };
  // Writing the fields bypasses setAlpha's cap, so the cut happens at drawing: 256 becomes 0, 257
  // becomes 1, -1 and 511 become 255, and 300 - 256 leaves 44.
  const Case cases[] = {
      {"Fade.redFade = 256; Fade.greenFade = 10; Fade.blueFade = 20; Fade.alpha = 40;", ColorI(0, 10, 20, 40)},
      {"Fade.redFade = 257; Fade.greenFade = -1; Fade.blueFade = 511; Fade.alpha = 300;", ColorI(1, 255, 255, 44)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    eval(c.fields);
    EXPECT_EQ(paintAt(0), c.drawn);
  }
}

TEST_F(GuiFadeCtrlsTest, TheOverlayCoversTheControlBeforeItsChildrenDraw) {
  eval("Fade.addGuiControl(new GuiTextCtrl(Caption) { Position = \"5 5\"; Extent = \"50 20\"; text = \"Hi\"; });");
  defaultProfile->mFontSize = 10;
  eval("Fade.setAlpha(90);");
  paintAt(0);
  const auto drawn = draws();
  // The order matters: a fill after the caption would cover the text.
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].op, GFXLogOp::DrawRectFill);
  // From the offset to offset + extent, both corners included.
  EXPECT_EQ(drawn[0].rect, RectI(10, 20, 301, 201));
  EXPECT_EQ(drawn[0].color, ColorI(0, 0, 0, 90));
  EXPECT_EQ(drawn[1].op, GFXLogOp::DrawText);
  EXPECT_EQ(drawn[1].text, "Hi");
}

TEST_F(GuiFadeCtrlsTest, FadeInPrintsItsLineEachTimeAndFadeOutPrintsNothing) {
  clearLines();
  eval("Fade.fadeIn(); Fade.fadeIn(); Fade.fadeOut();");
  EXPECT_EQ(countLines(ConsoleLogEntry::Error, "GuiFadeOutCtrl::fadeIn()"), 2u);
  // Two lines in total, both from fadeIn, so fadeOut added none.
  EXPECT_EQ(lines().size(), 2u);
}

TEST_F(GuiFadeCtrlsTest, AWakeStopsTheFadeButKeepsAlphaDirectionAndDone) {
  eval("Fade.setFadeTime(100); Fade.fadeOut();");
  paintAt(100);
  ASSERT_TRUE(fade->isFadingDone());
  eval("Fade.fadeIn();");
  paintAt(150);
  ASSERT_EQ(fade->getAlpha(), 127);
  // Leaving and rejoining the awake content puts the overlay to sleep and wakes it again.
  content->removeObject(fade);
  content->addObject(fade);
  EXPECT_FALSE(fade->isFading());
  // A fade in still running would have reached 0 long before tick 5000.
  EXPECT_EQ(S32(paintAt(5000).alpha), 127);
  EXPECT_FALSE(fade->isFadingDone());
}

TEST_F(GuiFadeCtrlsTest, TheFadeOverlaysMethodsHaveTheirCountsAndUsageTexts) {
  // The counts include the method name and the object, so 3 means one argument.
  expectMethods("GuiFadeOutCtrl", {
                                      {"setFadeTime", 3, 3, "(U32 time)Set the fade time."},
                                      {"setAlpha", 3, 3, "(U32 alpha)Set the alpha for the GUI control (0-255)."},
                                      {"getAlpha", 2, 2, "to get alpha value"},
                                      {"fadeIn", 2, 2, "Starts fading in the GUI control."},
                                      {"fadeOut", 2, 2, "Starts fading out the GUI control."},
                                      {"IsFadingDone", 2, 2, "Checking whether fadeIn or out done"},
                                  });
  expectMethods("GuiFadeinBitmapCtrl", {});
  clearLines();
  eval("Fade.setAlpha(1, 2);");
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Warning, "usage: (U32 alpha)Set the alpha for the GUI control (0-255)."));
  // The refused call never ran; the alpha would otherwise be 1.
  EXPECT_EQ(fade->getAlpha(), 0);
}

// ---- the splash bitmap -----------------------------------------------------------------------------

class GuiFadeinBitmapTest : public GuiControlsTest {
 protected:
  void SetUp() override {
    GuiControlsTest::SetUp();
    image("splash.img", 64, 32);
  }
  GuiFadeinBitmapCtrl* wake(const char* fields, U32 tick) {
    // Waking takes the start tick, so the count is set first; the extra fields sit in the creation
    // block to be in place by then.
    Platform::setTickCount(tick);
    eval(std::string("Content.addGuiControl(new GuiFadeinBitmapCtrl(Splash) { Extent = \"640 480\"; "
                     "bitmap = \"splash\"; ") + fields + " });");
    return find<GuiFadeinBitmapCtrl>("Splash");
  }
  // The overlay's alpha in a frame at tick.
  S32 alphaAt(U32 tick) {
    Platform::setTickCount(tick);
    canvas->paint();
    const auto fills = logOf(GFXLogOp::DrawRectFill);
    // -1 lies outside 0 to 255, so a missing fill matches no expected alpha.
    return fills.empty() ? -1 : S32(fills.back().color.alpha);
  }
};

TEST_F(GuiFadeinBitmapTest, TheSequenceFadesInWaitsAndFadesOut) {
  struct Case {
    const char* what;
    const char* fields;
    std::vector<std::pair<U32, S32>> alphas;   // ms after the wake, alpha
    U32 doneFrom;
  };
  // The overlay clears over 1000 ms, stays clear for 2000 and closes over 1000: 3500 is 500 ms
  // into the last part, 127.5 cut to 127. With no fade-out time the sequence is done at 3000, but
  // alpha stays 0 and does not jump to 255.
  const Case cases[] = {
      {"1000, 2000, 1000", "", {{0, 255}, {500, 127}, {1000, 0}, {2999, 0}, {3500, 127}, {3999, 254}, {4000, 255},
                                {9000, 255}}, 4000},
      {"fading out in no time ends transparent", "fadeoutTime = 0;", {{2999, 0}, {3000, 0}, {5000, 0}}, 3000},
  };
  // The second start wraps 256 ms in, during the fade in.
  for (const U32 wakeTick : {10000u, 0xFFFFFF00u}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " from tick " + std::to_string(wakeTick));
      GuiFadeinBitmapCtrl* splash = wake(c.fields, wakeTick);
      ASSERT_NE(splash, nullptr);
      for (const auto& [ms, alpha] : c.alphas) {
        SCOPED_TRACE(ms);
        EXPECT_EQ(alphaAt(wakeTick + ms), alpha);
        EXPECT_EQ(eval("return Splash.alpha;"), std::to_string(alpha));
        EXPECT_EQ(splash->mDone, ms >= c.doneFrom);
      }
      // The next case makes another Splash and looks it up by name.
      splash->deleteObject();
    }
  }
}

TEST_F(GuiFadeinBitmapTest, TheBitmapIsDrawnLinearlyFilteredThenCoveredInTheFadeColour) {
  GuiFadeinBitmapCtrl* splash = wake("redFade = 255; greenFade = 256; blueFade = 7;", 0);
  ASSERT_NE(splash, nullptr);
  Sim::advanceTime(100000);
  Platform::setVirtualMilliseconds(100000);
  alphaAt(500);
  // Only the tick count moves the sequence.
  EXPECT_EQ(splash->mAlpha, 127);
  // The log is replayed in order, so the filters are judged as they stood when the bitmap was
  // drawn, and a fill counts after that point alone.
  S32 magFilter = -1, minFilter = -1;
  bool bitmapSeen = false, filteredFirst = false;
  const GFXLogEntry* fill = nullptr;
  for (const GFXLogEntry& e : GFX->getLog()) {
    if (e.op == GFXLogOp::SetSamplerState && e.stage == 0 && e.state == GFXSAMPMagFilter)
      magFilter = e.value;
    if (e.op == GFXLogOp::SetSamplerState && e.stage == 0 && e.state == GFXSAMPMinFilter)
      minFilter = e.value;
    if (e.op == GFXLogOp::DrawBitmap) {
      bitmapSeen = true;
      filteredFirst = magFilter == GFXTextureFilterLinear && minFilter == GFXTextureFilterLinear;
    }
    if (e.op == GFXLogOp::DrawRectFill && bitmapSeen)
      fill = &e;
  }
  EXPECT_TRUE(bitmapSeen);
  EXPECT_TRUE(filteredFirst);
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(fill->color, ColorI(255, 0, 7, 127));
  EXPECT_EQ(fill->rect, RectI(0, 0, 641, 481));
}

TEST_F(GuiFadeinBitmapTest, APressOrAKeyWhileFirstResponderCallsClick) {
  GuiFadeinBitmapCtrl* splash = wake("", 0);
  ASSERT_NE(splash, nullptr);
  // Without the script method nothing is called and nothing printed.
  clearLines();
  canvas->processMouseDown(at(100, 100));
  EXPECT_TRUE(lines().empty());
  scripts.define("Splash", "click");
  canvas->processMouseDown(at(100, 100));
  EXPECT_EQ(scripts.countOf("click"), 1u);
  // The key goes to the first responder, so the splash is made one before it is sent.
  canvas->setFirstResponder(splash);
  GuiEvent key;
  key.keyCode = KEY_A;
  EXPECT_TRUE(canvas->processKeyDown(key));
  ASSERT_EQ(scripts.countOf("click"), 2u);
  EXPECT_EQ(scripts.callsTo("click")[1].thisId, splash->getId());
}

}  // namespace
