/*
 * Checks where and when the canvas draws the mouse cursor, by reading the draw log of the graphics
 * device. The fixture puts a plain content control on a canvas and writes an 8 by 16 image, so a
 * bitmap draw in the log can only be the cursor. A test sets a cursor, clears the log, renders one
 * frame and looks at the bitmap draws; without the clearing, earlier frames would be counted too.
 */
#include "gui/guiArtFixture.h"

namespace {

class GuiCursorTest : public GuiArtTest {
 protected:
  void SetUp() override {
    GuiArtTest::SetUp();
    PlatformWindow::get().setClientExtent(Point2I(640, 480));
    canvas = makeCanvas();
    content = make<GuiControl>("Content");
    canvas->setContentControl(content);
    writeText("arrow.img", "IMG 8 16\n");
  }
  // A cursor that fails to register has no other owner, so it is deleted here and the caller gets
  // null.
  GuiCursor* makeCursor(const char* name, Point2I hotSpot, const char* bitmap) {
    auto* c = new GuiCursor;
    c->mHotSpot = hotSpot;
    c->mBitmapName = StringTable->insert(bitmap);
    if (!c->registerObject(name)) {
      delete c;
      return nullptr;
    }
    return c;
  }
  std::vector<GFXLogEntry> bitmapDraws() const {
    std::vector<GFXLogEntry> out;
    for (const GFXLogEntry& e : GFX->getLog())
      if (e.op == GFXLogOp::DrawBitmap)
        out.push_back(e);
    return out;
  }
  GuiCanvas* canvas = nullptr;
  GuiControl* content = nullptr;
};

TEST_F(GuiCursorTest, FrameDrawsTheCursorLastWithItsHotSpotAtTheMouse) {
  GuiCursor* arrow = makeCursor("Arrow", Point2I(3, 4), "arrow.img");
  ASSERT_TRUE(arrow && arrow->getBitmap());
  canvas->setCursor(arrow);
  canvas->setCursorPos(Point2I(100, 50));
  GFX->clearLog();
  canvas->renderFrame(false);
  const std::vector<GFXLogEntry> draws = bitmapDraws();
  ASSERT_EQ(draws.size(), 1u);
  // The hot spot is subtracted from the mouse position: 100 - 3 = 97 and 50 - 4 = 46.
  EXPECT_EQ(draws[0].rect, RectI(97, 46, 8, 16));
  EXPECT_EQ(draws[0].objectId, arrow->getBitmap()->getId());
  EXPECT_EQ(draws[0].target, 0u);
  // Nothing is drawn after it but the end of the scene.
  const std::vector<GFXLogEntry>& log = GFX->getLog();
  for (size_t i = 0; i < log.size(); ++i) {
    if (log[i].op != GFXLogOp::DrawBitmap)
      continue;
    for (size_t j = i + 1; j < log.size(); ++j)
      EXPECT_FALSE(log[j].isDraw());
  }
}

TEST_F(GuiCursorTest, NoCursorOrAGoneCursorDrawsNothing) {
  canvas->renderFrame(false);
  EXPECT_TRUE(bitmapDraws().empty());

  GuiCursor* arrow = makeCursor("Arrow", Point2I(0, 0), "arrow.img");
  GuiCursor* blank = makeCursor("Blank", Point2I(0, 0), "");
  canvas->setCursor(blank);
  GFX->clearLog();
  canvas->renderFrame(false);
  EXPECT_TRUE(bitmapDraws().empty());

  canvas->setDefaultCursor(arrow);
  canvas->restoreDefaultCursor();
  // The canvas must not keep a stale pointer, so its current cursor reads as null once the object
  // is gone.
  arrow->deleteObject();
  EXPECT_EQ(canvas->getCurrentCursor(), nullptr);
  GFX->clearLog();
  canvas->renderFrame(false);
  EXPECT_TRUE(bitmapDraws().empty());
}

// The bitmap is named without its extension and still loads, as the 8 by 16 extent shows.
TEST_F(GuiCursorTest, ScriptsMakeCursorsWithTheirFields) {
  eval("new GuiCursor(Hand) { hotSpot = \"5 6\"; bitmapName = \"arrow\"; };");
  auto* hand = dynamic_cast<GuiCursor*>(Sim::findObject("Hand"));
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(hand->getHotSpot(), Point2I(5, 6));
  EXPECT_EQ(hand->getExtent(), Point2I(8, 16));
  EXPECT_EQ(hand->getArea(Point2I(10, 10)), RectI(5, 4, 8, 16));
}

}  // namespace
