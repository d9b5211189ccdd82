// The canvas: layers, first responder and tab navigation, accelerators, mouse routing with
// enter and leave, the routing of drags, right releases and the wheel, mouse lock and its
// hand-over, and the frame's clip rectangles and render order.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gfx/gfxDevice.h"
#include "guiTestFixture.h"
#include "platform/platformWindow.h"
#include "sceneGraph/sceneObject.h"

// Records the events the canvas routes to it.
class GuiRoutedCtrl : public GuiControl {
  // Gives onMouseLeave a way to reach the base class handler.
  typedef GuiControl Parent;

public:
  DECLARE_CONOBJECT(GuiRoutedCtrl);
  // The drag and right-release handlers only record. They do not pass the event on to the base
  // class, so what a test reads in heard is the routing alone.
  void onMouseDragged(const GuiEvent&) override { heard.push_back("dragged"); }
  void onRightMouseUp(const GuiEvent&) override { heard.push_back("rightUp"); }
  // True tells the canvas that the wheel was taken, and processMouseWheelUp hands that answer back
  // to its caller. The wheel test relies on this: it expects true over this control and false over
  // a place where nothing takes the wheel.
  bool onMouseWheelUp(const GuiEvent&) override {
    heard.push_back("wheelUp");
    return true;
  }
  bool onMouseWheelDown(const GuiEvent&) override {
    heard.push_back("wheelDown");
    return true;
  }
  // Unlike the other handlers this one still runs the base version after recording, so the
  // control's normal leave handling is kept.
  void onMouseLeave(const GuiEvent& event) override {
    heard.push_back("leave");
    Parent::onMouseLeave(event);
  }
  // Event tags in order of arrival. Nothing here empties it, so a test clears it before each step
  // it wants to look at alone.
  std::vector<std::string> heard;
};
IMPLEMENT_CONOBJECT(GuiRoutedCtrl);

namespace {

class GuiCanvasTest : public GuiTest {
protected:
  // The content is made without a parent and is not yet on the canvas. Each test builds its
  // children first and then calls setContentControl, which wakes the whole tree at once; anything
  // done before that call happens to sleeping controls.
  void SetUp() override {
    GuiTest::SetUp();
    focus = makeProfile("FocusProfile", true, true, true);
    canvas = makeCanvas();
    content = make<GuiControl>("Content", nullptr, RectI(0, 0, 800, 600));
  }
  // Makes a control that can be first responder and a tab stop: it carries the focus profile and
  // is active. Both matter, since a control with a plain profile is refused the keyboard and an
  // inactive one is skipped by tabbing. The y value only keeps the fields from overlapping.
  GuiControl* field(const char* name, GuiControl* parent, S32 y) {
    GuiControl* c = make<GuiControl>(name, parent, RectI(10, y, 100, 20));
    c->setControlProfile(focus);
    c->setActive(true);
    return c;
  }
  // Only the position is filled in; key and modifier keep the event's defaults.
  GuiEvent at(S32 x, S32 y) {
    GuiEvent e;
    e.mousePoint.set(x, y);
    return e;
  }
  // Without a second argument the key is pressed with no modifier held.
  GuiEvent key(U32 code, U32 modifier = 0) {
    GuiEvent e;
    e.keyCode = code;
    e.modifier = modifier;
    return e;
  }
  // Shared by the controls that field() makes.
  GuiControlProfile* focus = nullptr;
  GuiCanvas* canvas = nullptr;
  GuiControl* content = nullptr;
};

TEST_F(GuiCanvasTest, ContentWakesTakesTheWindowAndReplacesTheOldContent) {
  // The window gets its size before the second canvas is made, because the canvas is expected to
  // have taken the window's extent by the time makeCanvas returns.
  PlatformWindow::get().setClientExtent(Point2I(640, 480));
  GuiCanvas* sized = makeCanvas("Sized");
  EXPECT_EQ(sized->getExtent(), Point2I(640, 480));
  canvas->setContentControl(content);
  EXPECT_TRUE(content->isAwake());
  EXPECT_EQ(canvas->getContentControl(), content);
  // Made without a rectangle, so the extent it has at the end can only come from becoming the
  // content. The old content is put to sleep and moved to the root group, not deleted, which is
  // why it can still be queried below and why the canvas counts a single child.
  GuiControl* next = make<GuiControl>("Next");
  canvas->setContentControl(next);
  EXPECT_FALSE(content->isAwake());
  EXPECT_EQ(content->getGroup(), Sim::getRootGroup());
  EXPECT_EQ(canvas->size(), 1u);
  EXPECT_EQ(next->getExtent(), canvas->getExtent());
}

// The tab order is a walk down the tree: A, then B inside Box, then C. Box itself is no stop
// because it lacks the focus profile, and Hidden is left out because it is not visible.
TEST_F(GuiCanvasTest, WakeRecordsTheFirstTabableAndTabWalksInChildOrder) {
  GuiControl* a = field("A", content, 0);
  GuiControl* box = make<GuiControl>("Box", content);
  GuiControl* b = field("B", box, 30);
  GuiControl* hidden = field("Hidden", content, 60);
  // Set directly on the field, before the content wakes, so the control is already hidden when the
  // first tab stop is looked for.
  hidden->mVisible = false;
  GuiControl* c = field("C", content, 90);
  canvas->setContentControl(content);
  EXPECT_EQ(content->getFirstResponder(), a);
  EXPECT_EQ(canvas->getFirstResponder(), a);

  // Four presses over three stops, starting from A: B, C, round to A, and B again. The fourth
  // press leaves B as the starting point for the backward steps.
  std::vector<GuiControl*> seen;
  for (int i = 0; i < 4; ++i) {
    canvas->processKeyDown(key(KEY_TAB));
    seen.push_back(canvas->getFirstResponder());
  }
  // After the last one tabbing starts again at the first.
  EXPECT_EQ(seen, (std::vector<GuiControl*>{b, c, a, b}));
  // Left shift alone is enough to reverse the walk. From B it goes back to A, and the next press
  // wraps from the first stop to the last, C.
  canvas->processKeyDown(key(KEY_TAB, SI_LSHIFT));
  EXPECT_EQ(canvas->getFirstResponder(), a);
  canvas->processKeyDown(key(KEY_TAB, SI_LSHIFT));
  EXPECT_EQ(canvas->getFirstResponder(), c);
  // Inactive controls are passed over by tabbing.
  b->setActive(false);
  // Focus is on C here, so this press wraps to A. The next one would reach B but lands on C, since
  // B is now inactive.
  canvas->processKeyDown(key(KEY_TAB));
  EXPECT_EQ(canvas->getFirstResponder(), a);
  canvas->processKeyDown(key(KEY_TAB));
  EXPECT_EQ(canvas->getFirstResponder(), c);
}

// The handlers exist only for B, so the counts below measure B's gains and losses and are not
// disturbed by A, which holds the focus first.
TEST_F(GuiCanvasTest, FirstResponderNeedsAwakeVisibleAndKeyFocus) {
  scripts.define("B", "onGainFirstResponder");
  scripts.define("B", "onLoseFirstResponder");
  GuiControl* a = field("A", content, 0);
  GuiControl* b = field("B", content, 30);
  GuiControl* plain = make<GuiControl>("Plain", content);
  b->setFirstResponder();   // asleep: nothing
  EXPECT_EQ(canvas->getFirstResponder(), nullptr);
  canvas->setContentControl(content);
  // Waking the content has already made A first responder as its first tab stop, so this takes the
  // focus from A. The canvas and the content each keep a first responder, and both must agree on
  // B.
  eval("B.setFirstResponder();");
  EXPECT_EQ(canvas->getFirstResponder(), b);
  EXPECT_EQ(content->getFirstResponder(), b);
  EXPECT_EQ(eval("return B.isFirstResponder();"), "1");
  EXPECT_EQ(eval("return A.isFirstResponder();"), "0");
  EXPECT_EQ(scripts.countOf("onGainFirstResponder"), 1u);
  plain->setFirstResponder();   // its profile cannot take the keyboard
  EXPECT_EQ(canvas->getFirstResponder(), b);
  // Moving the focus to A raises B's loss callback once. The refused attempt by Plain just before
  // raised nothing.
  a->setFirstResponder();
  EXPECT_EQ(canvas->getFirstResponder(), a);
  EXPECT_EQ(scripts.countOf("onLoseFirstResponder"), 1u);
  // Deactivating, hiding the parent or making it not first clears it.
  eval("A.makeFirstResponder(false);");
  EXPECT_EQ(canvas->getFirstResponder(), nullptr);
  EXPECT_EQ(content->getFirstResponder(), nullptr);
  b->setFirstResponder();
  eval("B.setActive(false);");
  EXPECT_EQ(canvas->getFirstResponder(), nullptr);
  a->setFirstResponder();
  // Hiding an ancestor is enough: A's own visible flag is not touched, yet it can no longer hold
  // the focus.
  content->setVisible(false);
  EXPECT_EQ(canvas->getFirstResponder(), nullptr);
}

TEST_F(GuiCanvasTest, KeysGoToTheFirstResponderThenToAccelerators) {
  scripts.define("", "saved");
  scripts.define("", "quitted");
  // Save is the first tab stop and so the first responder when the content wakes. It does not use
  // up the keys sent below, which lets them go on to the accelerators.
  GuiControl* save = field("Save", content, 0);
  eval("Save.Accelerator = \"ctrl s\"; Save.Command = \"saved();\";");
  GuiControl* quit = field("Quit", content, 30);
  eval("Quit.Accelerator = \"escape\"; Quit.Command = \"quitted();\";");
  canvas->setContentControl(content);
  // The event carries the left control key, while "ctrl" in the text stands for either side, so
  // one side held is a match. The same letter without the modifier matches nothing and is reported
  // as not handled.
  EXPECT_TRUE(canvas->processKeyDown(key('S', SI_LCTRL)));
  EXPECT_EQ(scripts.countOf("saved"), 1u);
  EXPECT_FALSE(canvas->processKeyDown(key('S')));
  EXPECT_TRUE(canvas->processKeyDown(key(KEY_ESCAPE)));
  EXPECT_EQ(scripts.countOf("quitted"), 1u);
  // Escape must run Quit's command alone, so the earlier count for Save stays at one.
  EXPECT_EQ(scripts.countOf("saved"), 1u);
  (void)save;
  (void)quit;
}

// Modifier words come first and the key last, and letters are stored in upper case: "ctrl n" gives
// 'N' with SI_CTRL. Function keys count up from KEY_F1, so F3 is KEY_F1 + 2. An empty text, a
// modifier without a key and an unknown key name are all refused.
TEST_F(GuiCanvasTest, AcceleratorTextsParse) {
  struct Case {
    const char* text;
    bool ok;
    U32 key;
    U32 modifier;
  };
  const Case cases[] = {
      {"n", true, 'N', 0},           {"ctrl n", true, 'N', SI_CTRL},   {"shift alt F3", true, KEY_F1 + 2, SI_SHIFT | SI_ALT},
      {"escape", true, KEY_ESCAPE, 0}, {"", false, 0, 0},               {"ctrl", false, 0, 0},
      {"ctrl bogus", false, 0, 0},   {"f13", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Both start at a value no good case expects, so an output the parser forgets to write shows
    // up. After a refusal neither is checked, and callers should not read them.
    U32 keyCode = 99, modifier = 99;
    EXPECT_EQ(parseAcceleratorKey(c.text, keyCode, modifier), c.ok);
    if (c.ok) {
      EXPECT_EQ(keyCode, c.key);
      EXPECT_EQ(modifier, c.modifier);
    }
  }
}

TEST_F(GuiCanvasTest, MouseMovesRaiseEnterAndLeaveOnChange) {
  scripts.define("Left", "onMouseEnter");
  scripts.define("Left", "onMouseLeave");
  scripts.define("Right", "onMouseEnter");
  scripts.define("Right", "onMouseLeave");
  scripts.define("Content", "onMouseEnter");
  scripts.define("Content", "onMouseLeave");
  make<GuiControl>("Left", content, RectI(0, 0, 100, 100));
  make<GuiControl>("Right", content, RectI(100, 0, 100, 100));
  canvas->setContentControl(content);
  // The first two points are both inside Left and give a single enter. At x 150 Left is left
  // before Right is entered, and at y 300 neither child is hit, so the content behind them is
  // entered. Four moves therefore make five callbacks.
  canvas->processMouseMove(at(10, 10));
  canvas->processMouseMove(at(20, 20));
  canvas->processMouseMove(at(150, 20));
  canvas->processMouseMove(at(150, 300));
  std::vector<std::string> seen;
  for (const ScriptRecorder::Call& c : scripts.calls())
    seen.push_back(c.ns + "." + c.name);
  EXPECT_EQ(seen, (std::vector<std::string>{"Left.onMouseEnter", "Left.onMouseLeave", "Right.onMouseEnter",
                                            "Right.onMouseLeave", "Content.onMouseEnter"}));
}

TEST_F(GuiCanvasTest, ALockedMouseGoesToItsControlUntilSleep) {
  GuiRecordingCtrl* left = rec("Left", content, RectI(0, 0, 100, 100));
  GuiRecordingCtrl* right = rec("Right", content, RectI(100, 0, 100, 100));
  canvas->setContentControl(content);
  eval("function Left::onMouseLeave(%this) {} function Left::onMouseEnter(%this) {}");
  eval("function Right::onMouseLeave(%this) {} function Right::onMouseEnter(%this) {}");
  left->mouseLock();
  EXPECT_TRUE(left->isMouseLocked());
  EXPECT_FALSE(right->isMouseLocked());
  // Drops what waking and locking wrote, so that the journal holds the mouse press alone.
  clearJournal();
  // The point lies over Right, but the press goes to Left because it holds the lock.
  canvas->processMouseDown(at(150, 10));
  EXPECT_EQ(journal(), (std::vector<std::string>{"mouseDown Left"}));
  // Another control cannot take the lock, nor release it.
  right->mouseLock();
  right->mouseUnlock();
  EXPECT_EQ(canvas->getMouseLockedControl(), left);
  // Sleeping releases it.
  content->sleep();
  EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);
}

TEST_F(GuiCanvasTest, DragsRightReleasesAndTheWheelGoToTheLockHolderElseUnderTheCursor) {
  canvas->setContentControl(content);
  auto* left = make<GuiRoutedCtrl>("Left", content, RectI(0, 0, 100, 100));
  auto* right = make<GuiRoutedCtrl>("Right", content, RectI(200, 0, 100, 100));
  // Each case pairs a canvas entry point with the tag the receiving control should record. The
  // drag and right-release calls give no result to check, so their wrappers return true to fit the
  // same signature as the wheel calls.
  struct Case {
    const char* what;
    std::function<bool(const GuiEvent&)> send;
    const char* heard;
  };
  const Case cases[] = {
      {"left drag", [&](const GuiEvent& e) { canvas->processMouseDragged(e); return true; }, "dragged"},
      {"right release", [&](const GuiEvent& e) { canvas->processRightMouseUp(e); return true; }, "rightUp"},
      {"wheel up", [&](const GuiEvent& e) { return canvas->processMouseWheelUp(e); }, "wheelUp"},
      {"wheel down", [&](const GuiEvent& e) { return canvas->processMouseWheelDown(e); }, "wheelDown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    left->heard.clear();
    right->heard.clear();
    // The same point, inside Right, is sent twice: first with no lock, so Right hears it, then
    // with Left holding the lock, so Left hears it although the cursor is far outside it.
    EXPECT_TRUE(c.send(at(250, 50)));
    EXPECT_EQ(right->heard, std::vector<std::string>{c.heard});
    EXPECT_TRUE(left->heard.empty());
    canvas->mouseLock(left);
    // Cleared after the lock is taken and not before, so a leave caused by the lock itself does
    // not count against the routing check.
    right->heard.clear();
    EXPECT_TRUE(c.send(at(250, 50)));
    EXPECT_EQ(left->heard, std::vector<std::string>{c.heard});
    EXPECT_TRUE(right->heard.empty());
    // The cursor position follows the event even while a lock redirects it.
    EXPECT_EQ(canvas->getCursorPos(), Point2I(250, 50));
    // Without this the next case would begin with Left still holding the lock, and its unlocked
    // half would fail.
    canvas->mouseUnlock(left);
  }
  // Over nothing that takes the wheel it is not handled.
  left->deleteObject();
  right->deleteObject();
  EXPECT_FALSE(canvas->processMouseWheelUp(at(500, 500)));
}

TEST_F(GuiCanvasTest, AHandOverGivesTheOldHolderExactlyOneMouseLeave) {
  canvas->setContentControl(content);
  auto* holder = make<GuiRoutedCtrl>("Holder", content, RectI(0, 0, 100, 100));
  auto* other = make<GuiRoutedCtrl>("Other", content, RectI(200, 0, 100, 100));
  auto* next = make<GuiRoutedCtrl>("Next", content, RectI(400, 0, 100, 100));
  struct Case {
    const char* what;
    Point2I cursor;   // where the mouse was when the holder took the lock
    std::vector<std::string> holderHears, otherHears;
  };
  const Case cases[] = {
      {"the cursor over the holder", {50, 50}, {"leave"}, {}},
      // The control under the cursor heard its leave when the holder took the lock.
      {"the cursor over another control", {250, 50}, {"leave"}, {"leave"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Sets which control is under the cursor before the lock is taken. The lists are cleared
    // afterwards, so only the lock and the hand-over are recorded.
    canvas->processMouseMove(at(c.cursor.x, c.cursor.y));
    holder->heard.clear();
    other->heard.clear();
    next->heard.clear();
    // With the cursor at 50,50 the lock causes no leave, as Holder is already under it. At 250,50
    // Other loses the cursor and hears its leave here. In both cases Holder's one leave comes from
    // the hand-over that follows.
    canvas->mouseLock(holder);
    canvas->handOverMouseLock(next);
    EXPECT_EQ(canvas->getMouseLockedControl(), next);
    EXPECT_EQ(holder->heard, c.holderHears);
    EXPECT_EQ(other->heard, c.otherHears);
    // The new holder hears no leave, even though the cursor is not over it.
    EXPECT_TRUE(next->heard.empty());
    canvas->mouseUnlock(next);
    // Moves the cursor to a point outside all three controls, so the next case does not inherit
    // what was under it.
    canvas->processMouseMove(at(700, 500));
  }
  // Without a holder it is a plain lock.
  next->heard.clear();
  canvas->handOverMouseLock(next);
  EXPECT_EQ(canvas->getMouseLockedControl(), next);
  EXPECT_TRUE(next->heard.empty());
}

TEST_F(GuiCanvasTest, GetCursorRestoresTheDefaultUnlessLocked) {
  GuiControl* a = make<GuiControl>("A", content);
  canvas->setContentControl(content);
  GuiCursor* fake = new GuiCursor;
  ASSERT_TRUE(fake->registerObject("Arrow"));
  // Starts as the fake cursor, not null, so the null expected at the end proves that getCursor
  // wrote to the caller's variable.
  GuiCursor* cursor = fake;
  bool show = true;
  canvas->setCursor(fake);
  // While the control holds the lock, getCursor must leave the canvas cursor alone; this keeps a
  // cursor steady during a locked operation. Once unlocked, the same call sets both the canvas
  // cursor and the caller's back to null, the default.
  a->mouseLock();
  a->getCursor(cursor, show, GuiEvent());
  EXPECT_EQ(canvas->getCurrentCursor(), fake);
  a->mouseUnlock();
  a->getCursor(cursor, show, GuiEvent());
  EXPECT_EQ(canvas->getCurrentCursor(), nullptr);
  EXPECT_EQ(cursor, nullptr);
}

TEST_F(GuiCanvasTest, UpdateRegionsArriveInCanvasCoordinates) {
  GuiControl* box = make<GuiControl>("Box", content, RectI(100, 50, 200, 200));
  GuiControl* kid = make<GuiControl>("Kid", box, RectI(10, 20, 30, 40));
  canvas->setContentControl(content);
  // Drops regions queued so far, so only the two requests below are compared.
  canvas->resetUpdateRegions();
  // Without arguments the whole control is marked. Kid sits at 10,20 in Box, which sits at 100,50,
  // giving 110,70 with Kid's own size. The region in the next call starts 5,5 inside Kid and so
  // becomes 115,75.
  kid->setUpdate();
  kid->setUpdateRegion(Point2I(5, 5), Point2I(2, 2));
  EXPECT_EQ(canvas->getUpdateRegions(), (std::vector<RectI>{RectI(110, 70, 30, 40), RectI(115, 75, 2, 2)}));
}

TEST_F(GuiCanvasTest, FrameDrawsLayersAndChildrenWithTheirClipRects) {
  GuiRecordingCtrl* parent = rec("Parent", content, RectI(100, 100, 300, 300));
  rec("Child", parent, RectI(10, 10, 20, 20));
  GuiRecordingCtrl* hiddenKid = rec("Hidden", parent, RectI(50, 50, 20, 20));
  hiddenKid->mVisible = false;
  // Lies wholly beyond the parent's 300 by 300 area, so its clip rectangle is empty and it is not
  // rendered at all.
  rec("Outside", parent, RectI(900, 900, 20, 20));
  canvas->setContentControl(content);
  GuiControl* dialog = rec("Dialog", nullptr, RectI(0, 0, 50, 50));
  canvas->pushDialogControl(dialog);
  clearJournal();
  canvas->paint();
  // The journal also holds entries such as "preRender Kid". Only those that begin with "render"
  // are kept, which leaves the pre-render pass out.
  std::vector<std::string> renders;
  for (const std::string& e : journal())
    if (e.rfind("render", 0) == 0)
      renders.push_back(e);
  // A child's clip is one larger than its extent each way, 301 for 300 and 21 for 20, and is cut
  // to what its parent allows. Content is a plain control and writes no entry. The dialog comes
  // last, above the content, and its clip is the full canvas in spite of the 50 by 50 it was made
  // with.
  EXPECT_EQ(renders, (std::vector<std::string>{"render Parent at 100,100 clip 100,100,301,301",
                                               "render Child at 110,110 clip 110,110,21,21",
                                               "render Dialog at 0,0 clip 0,0,800,600"}));
  // Read from the device log, so this checks what was really set and in which order, including the
  // return to the full canvas after the last child.
  std::vector<RectI> clips;
  for (const GFXLogEntry& e : GFX->getLog())
    if (e.op == GFXLogOp::SetClipRect)
      clips.push_back(e.rect);
  EXPECT_EQ(clips, (std::vector<RectI>{RectI(0, 0, 800, 600), RectI(100, 100, 301, 301), RectI(110, 110, 21, 21),
                                       RectI(0, 0, 800, 600), RectI(0, 0, 800, 600)}));
}

TEST_F(GuiCanvasTest, OpaqueProfilesFillAndBordersOutline) {
  GuiControlProfile* solid = makeProfile("SolidProfile");
  solid->mOpaque = true;
  solid->mFillColor = ColorI(10, 20, 30, 255);
  solid->mBorder = 1;
  solid->mBorderColor = ColorI(1, 2, 3, 255);
  GuiControl* panel = make<GuiControl>("Panel", content, RectI(5, 6, 70, 80));
  panel->setControlProfile(solid);
  canvas->setContentControl(content);
  canvas->paint();
  // Clip changes and other state entries are filtered out, so the count of two also shows that the
  // content behind the panel draws nothing.
  std::vector<std::pair<GFXLogOp, RectI>> draws;
  for (const GFXLogEntry& e : GFX->getLog())
    if (e.isDraw())
      draws.emplace_back(e.op, e.rect);
  ASSERT_EQ(draws.size(), 2u);
  // The fill must come first, or it would cover the border.
  EXPECT_EQ(draws[0].first, GFXLogOp::DrawRectFill);
  EXPECT_EQ(draws[0].second, RectI(5, 6, 70, 80));
  EXPECT_EQ(draws[1].first, GFXLogOp::DrawRect);
}

TEST_F(GuiCanvasTest, NothingIsDrawnWhileTheWindowCannotRenderAndPreRenderOnlyDrawsNothing) {
  GuiRecordingCtrl* kid = rec("Kid", content);
  canvas->setContentControl(content);
  PlatformWindow::get().setCanRender(false);
  clearJournal();
  // A window that cannot render stops the frame before the pre-render pass as well, so the journal
  // stays empty.
  canvas->paint();
  EXPECT_TRUE(journal().empty());
  PlatformWindow::get().setCanRender(true);
  // The argument asks for the pre-render pass only: the child is prepared but has no render entry.
  canvas->renderFrame(true);
  EXPECT_EQ(journal(), (std::vector<std::string>{"preRender Kid"}));
  (void)kid;
}

// Counts its reflection updates and whether the device had begun the scene for each.
class ReflectionProbe : public SceneObject {
 public:
  // One entry for each call, so comparing with a one-element list checks both the number of
  // updates and that the scene was open.
  void updateReflection() override { inScene.push_back(GFX->isInScene()); }
  std::vector<bool> inScene;
};

TEST_F(GuiCanvasTest, AFrameUpdatesTheReflectiveObjectsOnceInsideTheScene) {
  canvas->setContentControl(content);
  auto* direct = new ReflectionProbe;
  auto* nested = new ReflectionProbe;
  auto* inner = new SimSet;
  ASSERT_TRUE(direct->registerObject() && nested->registerObject() && inner->registerObject());
  SimSet* reflective = Sim::getReflectiveSet();
  reflective->addObject(direct);
  // A set inside the reflective set: its members must be reached too, which is what the nested
  // probe checks.
  reflective->addObject(inner);
  inner->addObject(nested);
  // A control in the set is no scene object and is passed over.
  reflective->addObject(make<GuiControl>("NotAScene"));
  // A pre-render-only frame must not update reflections. The full frame after it must do so
  // exactly once for each probe.
  canvas->renderFrame(true);
  EXPECT_TRUE(direct->inScene.empty());
  canvas->renderFrame(false);
  EXPECT_EQ(direct->inScene, std::vector<bool>{true});
  EXPECT_EQ(nested->inScene, std::vector<bool>{true});
  // The test made these objects itself and removes them itself, so none stays in the reflective
  // set.
  direct->deleteObject();
  nested->deleteObject();
  inner->deleteObject();
}

}  // namespace

namespace {
TEST_F(GuiCanvasTest, ALayerThatFailsToWakeIsGoneWithoutHarm) {
  GuiRecordingCtrl* bad = rec("BadContent");
  // Makes the control refuse to wake. The canvas then drops it and the object goes away, so from
  // here on it is looked up by name and the pointer is not used again.
  bad->failWake = true;
  canvas->setContentControl(bad);
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Error, "GuiControl::awaken: failed onWake for obj: BadContent"));
  EXPECT_FALSE(Sim::findObject("BadContent"));
  EXPECT_TRUE(canvas->empty());
  GuiRecordingCtrl* badDialog = rec("BadDialog");
  badDialog->failWake = true;
  canvas->pushDialogControl(badDialog);
  EXPECT_FALSE(Sim::findObject("BadDialog"));
  // No expectation follows: the frame only has to get through a canvas whose layers have all gone.
  canvas->paint();
}
}  // namespace

namespace {
TEST_F(GuiCanvasTest, ScriptsSetTheContentAndStackDialogsByLayer) {
  eval("new GuiControl(MainMenu); new GuiControl(Options); new GuiControl(Popup); new GuiControl(Low);");
  eval("Canvas.setContent(MainMenu);");
  EXPECT_EQ(eval("return Canvas.getContent();"), eval("return MainMenu.getId();"));
  // Pushed out of order on purpose. The stack is sorted by layer, not by time: Options, pushed
  // without a layer, goes below Low at 1, and Popup at 5 stays on top although it came first.
  eval("Canvas.pushDialog(Popup, 5); Canvas.pushDialog(Options); Canvas.pushDialog(Low, 1);");
  std::vector<std::string> order;
  for (SimObject* obj : *canvas)
    order.emplace_back(obj->getName());
  EXPECT_EQ(order, (std::vector<std::string>{"MainMenu", "Options", "Low", "Popup"}));
  // Without an argument the topmost dialog goes, which is Popup. Naming one removes it from the
  // middle, so MainMenu and Low remain.
  eval("Canvas.popDialog();");
  EXPECT_EQ(eval("return Popup.isAwake();"), "0");
  eval("Canvas.popDialog(Options);");
  EXPECT_EQ(canvas->size(), 2u);
  // An unknown name only gives a warning; the content already in place is kept.
  eval("Canvas.setContent(NoSuchGui);");
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Warning, "Canvas::setContent: cannot find control 'NoSuchGui'"));
  EXPECT_EQ(canvas->getContentControl(), Sim::findObject("MainMenu"));
}
}  // namespace
