// Layout and hit testing: resize and its notifications, the sizing modes when a parent changes
// size, and which control a point finds.

#include <gtest/gtest.h>

#include "guiTestFixture.h"

namespace {

// Checks where controls end up when they or their parent change size, and which control a point
// finds. The first fixture's tests resize a control or report a parent's new size to it, then
// compare bounds; a journal kept by recording controls shows who was told. The second fixture
// builds a small tree with overlapping children, and its tests vary profile, visibility and layer
// before searching it.
class GuiControlLayoutTest : public GuiTest {};

// The result says whether the extent changed: a plain move gives false and tells nobody, though
// the home rect follows it. The minimum of 8 by 2 applies to each axis by itself, so 100 by 1
// becomes 100 by 2. Children hear of a change before the parent does.
TEST_F(GuiControlLayoutTest, ResizeRaisesToTheMinimumAndReportsExtentChanges) {
  struct Case {
    const char* what;
    RectI request;
    RectI expected;
    bool result;
    bool notifies;   // children and parent hear of it
    bool moved;      // the hiding home rect follows
  };
  const Case cases[] = {
      {"same bounds", RectI(10, 10, 100, 50), RectI(10, 10, 100, 50), false, false, false},
      {"move only", RectI(20, 30, 100, 50), RectI(20, 30, 100, 50), false, false, true},
      {"grow", RectI(10, 10, 120, 60), RectI(10, 10, 120, 60), true, true, true},
      {"below minimum", RectI(10, 10, 3, 1), RectI(10, 10, 8, 2), true, true, true},
      {"minimum on one axis", RectI(10, 10, 100, 1), RectI(10, 10, 100, 2), true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GuiRecordingCtrl* parent = rec("Parent");
    GuiRecordingCtrl* ctrl = rec("Ctrl", parent, RectI(10, 10, 100, 50));
    rec("Kid", ctrl, RectI(0, 0, 10, 10));
    // This rect matches no row, so a home rect that resize left alone can be told from one it
    // wrote.
    ctrl->mHomeRect = RectI(-1, -1, -1, -1);
    clearJournal();
    EXPECT_EQ(ctrl->resize(c.request.point, c.request.extent), c.result);
    EXPECT_EQ(ctrl->getBounds(), c.expected);
    const std::vector<std::string> told = {"parentResized Kid 100x50->" + std::to_string(c.expected.extent.x) + "x" +
                                               std::to_string(c.expected.extent.y),
                                           "childResized Parent Ctrl"};
    EXPECT_EQ(journal(), c.notifies ? told : std::vector<std::string>{});
    EXPECT_EQ(ctrl->mHomeRect, c.moved ? c.expected : RectI(-1, -1, -1, -1));
    if (c.moved) {
      EXPECT_EQ(ctrl->mSlideStart, c.expected.point);
    }
    // Frees the names, since the next row builds the same tree again.
    parent->deleteObject();
  }
}

// setHeight(40) gives false because the height is already 40. setBounds gives true through the
// height, 40 to 8; its width of 7 is raised to the 8 the control already has.
TEST_F(GuiControlLayoutTest, SettersGoThroughResize) {
  GuiControl* ctrl = make<GuiControl>("Ctrl", nullptr, RectI(10, 20, 30, 40));
  ctrl->setLeft(1);
  ctrl->setTop(2);
  EXPECT_TRUE(ctrl->setWidth(3));   // raised to 8
  EXPECT_FALSE(ctrl->setHeight(40));
  EXPECT_EQ(ctrl->getBounds(), RectI(1, 2, 8, 40));
  EXPECT_TRUE(ctrl->setBounds(RectI(5, 6, 7, 8)));
  EXPECT_EQ(ctrl->getBounds(), RectI(5, 6, 8, 8));
}

// When the parent grows by 50 and 100, width and height grow by that much, and left and top move
// by it. Center ignores the old place: (151 - 30) / 2 = 60. Relative scales place and extent: half
// the parent height turns 20 and 40 into 10 and 20. In the width/top row 30 - 25 = 5 is under the
// minimum of 8, so the move down is dropped too.
TEST_F(GuiControlLayoutTest, ParentResizeAppliesEachSizingMode) {
  struct Case {
    const char* horiz;
    const char* vert;
    RectI start;
    Point2I oldParent;
    Point2I newParent;
    RectI expected;
  };
  const Case cases[] = {
      {"right", "bottom", RectI(10, 20, 30, 40), {100, 100}, {150, 200}, RectI(10, 20, 30, 40)},
      {"width", "height", RectI(10, 20, 30, 40), {100, 100}, {150, 200}, RectI(10, 20, 80, 140)},
      {"left", "top", RectI(10, 20, 30, 40), {100, 100}, {150, 200}, RectI(60, 120, 30, 40)},
      {"center", "center", RectI(10, 20, 30, 40), {100, 100}, {151, 201}, RectI(60, 80, 30, 40)},
      // Centring in a parent smaller than the control rounds toward minus infinity.
      {"center", "center", RectI(0, 0, 31, 41), {100, 100}, {20, 20}, RectI(-6, -11, 31, 41)},
      {"relative", "relative", RectI(10, 20, 30, 40), {100, 100}, {200, 50}, RectI(20, 10, 60, 20)},
      {"relative", "relative", RectI(10, 20, 30, 40), {100, 100}, {150, 150}, RectI(15, 30, 45, 60)},
      // An old parent width of 0 gives nothing to scale by.
      {"relative", "bottom", RectI(10, 20, 30, 40), {0, 100}, {150, 100}, RectI(10, 20, 30, 40)},
      // A result below the minimum extent is not applied at all.
      {"width", "top", RectI(10, 20, 30, 40), {100, 100}, {75, 150}, RectI(10, 20, 30, 40)},
      {"relative", "relative", RectI(1, 1, 10, 10), {100, 100}, {10, 10}, RectI(1, 1, 10, 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.horiz) + "/" + c.vert);
    GuiControl* ctrl = make<GuiControl>("Ctrl", nullptr, c.start);
    eval(std::string("Ctrl.HorizSizing = ") + c.horiz + "; Ctrl.VertSizing = " + c.vert + ";");
    ctrl->parentResized(RectI(Point2I(0, 0), c.oldParent), RectI(Point2I(0, 0), c.newParent));
    EXPECT_EQ(ctrl->getBounds(), c.expected);
    ctrl->deleteObject();
  }
}

// The bar widens by the parent's 100 and keeps its distance from the bottom edge: 80 + 50 = 130.
TEST_F(GuiControlLayoutTest, ResizingAParentLaysOutItsChildren) {
  GuiControl* parent = make<GuiControl>("Parent", nullptr, RectI(0, 0, 200, 100));
  GuiControl* bar = make<GuiControl>("Bar", parent, RectI(0, 80, 200, 20));
  eval("Bar.HorizSizing = width; Bar.VertSizing = top;");
  eval("Parent.resize(0, 0, 300, 150);");
  EXPECT_EQ(bar->getBounds(), RectI(0, 130, 300, 20));
}

// In Root's coordinates Under covers 10 to 109 and Over 50 to 149 on both axes. Over gets no
// profile here; tests that depend on it set one.
class GuiHitTest : public GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    modal = makeProfile("ModalProfile", true);
    passive = makeProfile("PassiveProfile", false);
    root = make<GuiControl>("Root", nullptr, RectI(0, 0, 200, 200));
    root->setControlProfile(modal);
    // Two overlapping children; the later one is on top.
    under = make<GuiControl>("Under", root, RectI(10, 10, 100, 100));
    over = make<GuiControl>("Over", root, RectI(50, 50, 100, 100));
    inner = make<GuiControl>("Inner", over, RectI(10, 10, 20, 20));   // 60..80 in root
    under->setControlProfile(modal);
    inner->setControlProfile(modal);
  }
  // The point is in Root's coordinates, and a layer of -1 sets no limit.
  GuiControl* hit(S32 x, S32 y, S32 layer = -1) { return root->findHitControl(Point2I(x, y), layer); }

  GuiControlProfile* modal = nullptr;
  GuiControlProfile* passive = nullptr;
  GuiControl *root = nullptr, *under = nullptr, *over = nullptr, *inner = nullptr;
};

// A non-modal control is not returned itself, but its children are still searched before the
// sibling beneath. A hidden one is skipped with its children: at 65 65 Inner is passed over and
// Under is found. Root is the answer when no child takes the point.
TEST_F(GuiHitTest, TheTopmostModalControlWins) {
  struct Case {
    const char* what;
    GuiControlProfile** overProfile;
    bool overVisible;
    S32 x, y;
    const char* expected;
  };
  const Case cases[] = {
      {"overlap, modal on top", &modal, true, 55, 55, "Over"},
      {"descendant of the top child", &modal, true, 65, 65, "Inner"},
      {"non-modal top falls through", &passive, true, 55, 55, "Under"},
      {"modal descendant of a non-modal child", &passive, true, 65, 65, "Inner"},
      {"hidden top child", &modal, false, 65, 65, "Under"},
      {"nothing under the point", &modal, true, 5, 5, "Root"},
      {"non-modal and nothing below", &passive, true, 140, 140, "Root"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    over->setControlProfile(*c.overProfile);
    over->mVisible = c.overVisible;
    EXPECT_STREQ(hit(c.x, c.y)->getName(), c.expected);
  }
}

// The limit is inclusive: Over on layer 2 is skipped for a limit of 1 and found for 2.
TEST_F(GuiHitTest, LayerLimitSkipsHigherLayers) {
  over->setControlProfile(modal);
  over->mLayer = 2;
  EXPECT_EQ(hit(55, 55, 1), under);
  EXPECT_EQ(hit(55, 55, 2), over);
  EXPECT_EQ(hit(55, 55), over);
  // Inside the top child the search has no limit.
  inner->mLayer = 9;
  EXPECT_EQ(hit(65, 65, 2), inner);
}

// An extent of 100 starting at 10 covers 10 to 109, so two controls that touch do not both claim
// the shared edge.
TEST_F(GuiHitTest, PointInControlIncludesLeftAndTopOnly) {
  struct Case {
    S32 x, y;
    bool inside;
  };
  const Case cases[] = {{10, 10, true}, {109, 109, true}, {110, 50, false}, {50, 110, false}, {9, 50, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(under->pointInControl(Point2I(c.x, c.y)), c.inside);
    EXPECT_EQ(eval("return Under.pointInControl(" + std::to_string(c.x) + "," + std::to_string(c.y) + ");"),
              c.inside ? "1" : "0");
  }
}

// The same spot is searched from two controls: 15 15 in Over is 65 65 in Root, inside Inner both
// times.
TEST_F(GuiHitTest, ConsoleMethodReturnsTheId) {
  over->setControlProfile(modal);
  EXPECT_EQ(eval("return Root.findHitControl(65, 65);"), std::to_string(inner->getId()));
  EXPECT_EQ(eval("return Root.findHitControl(1, 1);"), std::to_string(root->getId()));
  // The point is in the control's own coordinates.
  EXPECT_EQ(eval("return Over.findHitControl(15, 15);"), std::to_string(inner->getId()));
}

}  // namespace
