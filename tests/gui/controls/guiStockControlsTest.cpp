// The stock controls the game's controls build on: buttons (push, toggle, radio) through the
// canvas's mouse and keys, text, bitmaps, and bitmap buttons picking an image per state.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "core/resManager.h"
#include "gfx/gfxDevice.h"
#include "gui/controls/guiBitmapButtonCtrl.h"
#include "gui/controls/guiBitmapCtrl.h"
#include "gui/controls/guiButtonCtrl.h"
#include "gui/controls/guiContainer.h"
#include "gui/controls/guiTextCtrl.h"
#include "gui/guiTestFixture.h"

namespace fs = std::filesystem;

namespace {

// Runs the controls under an 800 by 600 content control, with image files written to a temporary
// directory that serves as the resource root. Controls are driven by canvas events, by direct
// calls or by performClick, and results come from counted script calls, console values and the
// graphics log of the last painted frame. On the way out the resource manager is reset before the
// files go.
class GuiStockControlsTest : public GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    dir = fs::temp_directory_path() / ("guiStockControlsTest_" + std::to_string(::getpid()));
    fs::create_directories(dir / "ui");
    ResourceManager->reset();
    ResourceManager->setRoot(dir.string().c_str());
    canvas = makeCanvas();
    content = make<GuiContainer>("Content", nullptr, RectI(0, 0, 800, 600));
    canvas->setContentControl(content);
  }
  void TearDown() override {
    ResourceManager->reset();
    fs::remove_all(dir);
    GuiTest::TearDown();
  }
  void image(const std::string& name, S32 w, S32 h) {
    // The stream is a temporary, so the file is closed and complete before a control can load it.
    std::ofstream(dir / name) << "IMG " << w << " " << h << "\n";
  }
  GuiEvent at(S32 x, S32 y) {
    GuiEvent e;
    e.mousePoint.set(x, y);
    return e;
  }
  // Copies the entries, so a result stays valid after the next paint.
  std::vector<GFXLogEntry> drawsOf(GFXLogOp op) {
    std::vector<GFXLogEntry> out;
    for (const GFXLogEntry& e : GFX->getLog())
      if (e.op == op)
        out.push_back(e);
    return out;
  }
  fs::path dir;
  GuiCanvas* canvas = nullptr;
  GuiControl* content = nullptr;
};

TEST_F(GuiStockControlsTest, AButtonActsOnAReleaseOverItself) {
  scripts.define("", "clicked");
  eval("Content.addGuiControl(new GuiButtonCtrl(Ok) { Position = \"10 10\"; Extent = \"100 30\"; "
       "Command = \"clicked();\"; });");
  auto* ok = static_cast<GuiButtonCtrl*>(Sim::findObject("Ok"));
  ASSERT_NE(ok, nullptr);
  eval("function Ok::onMouseEnter(%this) {} function Ok::onMouseLeave(%this) {}");
  canvas->processMouseMove(at(20, 20));
  EXPECT_TRUE(ok->isHighlighted());
  canvas->processMouseDown(at(20, 20));
  EXPECT_TRUE(ok->isDepressed());
  // The press takes the mouse lock and the release gives it back; a lock left behind would keep
  // later mouse events on this button.
  EXPECT_TRUE(ok->isMouseLocked());
  canvas->processMouseUp(at(20, 20));
  EXPECT_EQ(scripts.countOf("clicked"), 1u);
  EXPECT_FALSE(ok->isMouseLocked());

  // Pressed, dragged off and released elsewhere: no action.
  canvas->processMouseDown(at(20, 20));
  // The leave is sent by hand to stand for the drag. The release at 300, 300 lies outside the
  // button, which ends at 110, 40, so the count stays at 1.
  ok->onMouseLeave(at(300, 300));
  canvas->processMouseUp(at(300, 300));
  EXPECT_EQ(scripts.countOf("clicked"), 1u);

  // Return and space act too; an inactive button does nothing.
  GuiEvent key;
  key.keyCode = KEY_RETURN;
  EXPECT_TRUE(ok->onKeyDown(key));
  EXPECT_EQ(scripts.countOf("clicked"), 2u);
  eval("Ok.performClick();");
  EXPECT_EQ(scripts.countOf("clicked"), 3u);
  ok->setActive(false);
  eval("Ok.performClick();");
  EXPECT_EQ(scripts.countOf("clicked"), 3u);
}

TEST_F(GuiStockControlsTest, ToggleAndRadioButtonsKeepTheirState) {
  eval("Content.addGuiControl(new GuiButtonCtrl(Check) { buttonType = ToggleButton; Variable = \"$pref::Check\"; });");
  eval("Content.addGuiControl(new GuiButtonCtrl(R1) { buttonType = RadioButton; groupNum = 1; });");
  eval("Content.addGuiControl(new GuiButtonCtrl(R2) { buttonType = RadioButton; groupNum = 1; });");
  eval("Content.addGuiControl(new GuiButtonCtrl(Other) { buttonType = RadioButton; groupNum = 2; });");
  eval("Check.performClick();");
  EXPECT_EQ(eval("return Check.getValue();"), "1");
  EXPECT_EQ(eval("return $pref::Check;"), "1");
  eval("Check.performClick();");
  EXPECT_EQ(eval("return Check.getValue();"), "0");
  eval("R1.performClick(); Other.performClick();");
  EXPECT_EQ(eval("return R1.getValue() SPC R2.getValue() SPC Other.getValue();"), "1 0 1");
  // Turning R2 on turns off R1, which shares group 1, and leaves Other alone in group 2.
  eval("R2.performClick();");
  EXPECT_EQ(eval("return R1.getValue() SPC R2.getValue() SPC Other.getValue();"), "0 1 1");
}

TEST_F(GuiStockControlsTest, AButtonWithoutAProfileTakesTheButtonProfile) {
  // The profile has to exist under this name before the button is made, since a button given no
  // profile looks it up.
  GuiControlProfile* buttonProfile = makeProfile("GuiButtonProfile");
  buttonProfile->mFontSize = 10;   // 5 pixels a character
  buttonProfile->mAlignment = GuiControlProfile::CenterJustify;
  buttonProfile->mBorder = 1;
  eval("Content.addGuiControl(new GuiButtonCtrl(Ok) { Position = \"10 10\"; Extent = \"100 30\"; text = \"Go\"; });");
  auto* ok = static_cast<GuiButtonCtrl*>(Sim::findObject("Ok"));
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->getControlProfile(), buttonProfile);
  canvas->paint();
  ASSERT_EQ(drawsOf(GFXLogOp::DrawRectFill).size(), 1u);
  EXPECT_EQ(drawsOf(GFXLogOp::DrawRectFill)[0].rect, RectI(10, 10, 100, 30));
  EXPECT_EQ(drawsOf(GFXLogOp::DrawRect).size(), 1u);
  const auto texts = drawsOf(GFXLogOp::DrawText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "Go");
  // Go is 2 * 5 = 10 pixels wide, so centring gives x = 10 + (100 - 10) / 2 = 55 and y = 10 + (30
  // - 10) / 2 = 20.
  EXPECT_EQ(texts[0].rect, RectI(55, 20, 10, 10));
}

TEST_F(GuiStockControlsTest, TextControlsCutToTheirMaximumLength) {
  eval("Content.addGuiControl(new GuiTextCtrl(Label) { maxLength = 5; text = \"Hello world\"; });");
  // The cut is made on the stored text and not at drawing, so the method and the field both return
  // the first 5 characters.
  EXPECT_EQ(eval("return Label.getText();"), "Hello");
  EXPECT_EQ(eval("return Label.text;"), "Hello");
  eval("Label.setText(\"Hi\");");
  EXPECT_EQ(eval("return Label.getValue();"), "Hi");
  canvas->paint();
  const auto texts = drawsOf(GFXLogOp::DrawText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "Hi");
}

TEST_F(GuiStockControlsTest, BitmapsLoadWhileAwakeAndStretchOverTheControl) {
  image("ui/logo.img", 64, 32);
  eval("new GuiBitmapCtrl(Logo) { Position = \"5 5\"; Extent = \"200 100\"; bitmap = \"ui/logo\"; };");
  auto* logo = static_cast<GuiBitmapCtrl*>(Sim::findObject("Logo"));
  ASSERT_NE(logo, nullptr);
  // The control is not on the canvas yet, so it is asleep and holds no texture; adding it to the
  // awake content loads the image.
  EXPECT_EQ(logo->getTexture(), nullptr);
  content->addObject(logo);
  ASSERT_NE(logo->getTexture(), nullptr);
  canvas->paint();
  const auto bitmaps = drawsOf(GFXLogOp::DrawBitmap);
  ASSERT_EQ(bitmaps.size(), 1u);
  EXPECT_EQ(bitmaps[0].rect, RectI(5, 5, 200, 100));
  // Passing true resizes the control to the image, which undoes the stretch from 64 by 32 to 200
  // by 100.
  eval("Logo.setBitmap(\"ui/logo\", true);");
  EXPECT_EQ(logo->getExtent(), Point2I(64, 32));
  logo->sleep();
  EXPECT_EQ(logo->getTexture(), nullptr);
}

TEST_F(GuiStockControlsTest, BitmapButtonsPickAnImagePerState) {
  // The button adds _n, _h and _d to its bitmap name for the normal, highlighted and depressed
  // images. Their widths differ so that the drawn one can be told by its width.
  image("ui/play_n.img", 10, 10);
  image("ui/play_h.img", 11, 11);
  image("ui/play_d.img", 12, 12);
  eval("Content.addGuiControl(new GuiBitmapButtonCtrl(Play) { bitmap = \"ui/play\"; });");
  auto* play = static_cast<GuiBitmapButtonCtrl*>(Sim::findObject("Play"));
  ASSERT_NE(play, nullptr);
  EXPECT_TRUE(linesAt(ConsoleLogEntry::Error).empty());   // no inactive image: nothing to complain about
  ASSERT_NE(play->getTextureNormal(), nullptr);
  EXPECT_EQ(play->getTextureInactive(), nullptr);
  eval("function Play::onMouseEnter(%this) {} function Play::onMouseLeave(%this) {}");
  struct Case {
    const char* what;
    bool highlighted, pressed, active;
    U32 width;
  };
  const Case cases[] = {
      {"normal", false, false, true, 10},
      {"highlighted", true, false, true, 11},
      {"depressed", true, true, true, 12},
      {"inactive falls back to normal", false, false, false, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The button is active while the mouse calls set up the state; the case's own flag comes last,
    // just before the frame.
    play->setActive(true);
    if (c.highlighted)
      play->onMouseEnter(at(1, 1));
    else
      play->onMouseLeave(at(500, 500));
    if (c.pressed)
      play->onMouseDown(at(1, 1));
    play->setActive(c.active);
    canvas->paint();
    const auto bitmaps = drawsOf(GFXLogOp::DrawBitmap);
    ASSERT_EQ(bitmaps.size(), 1u);
    GFXTextureObject* drawn = nullptr;
    // The log entry names its texture by id, so the id is matched back to one of the button's
    // textures to read the width.
    for (GFXTextureObject* t : {play->getTextureNormal(), play->getTextureHilight(), play->getTextureDepressed()})
      if (t && t->getId() == bitmaps[0].objectId)
        drawn = t;
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->getWidth(), c.width);
    // The press is released so that the next case does not start depressed.
    if (c.pressed) {
      play->setActive(true);
      play->onMouseUp(at(1, 1));
    }
  }
}

TEST_F(GuiStockControlsTest, ABitmapButtonWithoutImagesDrawsAsAPlainButton) {
  eval("Content.addGuiControl(new GuiBitmapButtonCtrl(Bare) { text = \"x\"; });");
  canvas->paint();
  // With no image to draw, the button falls back to the plain button's drawing, whose one fill
  // shows in the log.
  EXPECT_TRUE(drawsOf(GFXLogOp::DrawBitmap).empty());
  EXPECT_EQ(drawsOf(GFXLogOp::DrawRectFill).size(), 1u);
}

}  // namespace

namespace {
TEST_F(GuiStockControlsTest, AProfileHoldsItsBitmapWhileReferenced) {
  image("ui/frame.img", 48, 16);
  GuiControlProfile* prof = makeProfile("FramedProfile");
  eval("FramedProfile.bitmap = \"ui/frame\";");
  GuiControl* a = make<GuiControl>("A");
  GuiControl* b = make<GuiControl>("B");
  a->setControlProfile(prof);
  b->setControlProfile(prof);
  // Giving the profile to sleeping controls does not load its bitmap; waking them does.
  EXPECT_EQ(prof->getBitmap(), nullptr);
  content->addObject(a);
  content->addObject(b);
  ASSERT_NE(prof->getBitmap(), nullptr);
  EXPECT_EQ(prof->getBitmap()->getSize(), Point2I(48, 16));
  a->sleep();
  // The other control is still awake and holds the profile, so the bitmap stays until the last
  // user sleeps.
  EXPECT_NE(prof->getBitmap(), nullptr);
  b->sleep();
  EXPECT_EQ(prof->getBitmap(), nullptr);
}
}  // namespace
