// The drag-and-drop inventory buttons through the canvas's events: the callbacks, their order and
// arguments, the target search, the drop, the lock hand-over, scripts that delete what the drag
// holds, and the bitmap button's images.

#include <gtest/gtest.h>

#include "gui/controls/guiBitmapButtonCtrlMod.h"
#include "gui/controls/guiControlsFixture.h"
#include "gui/controls/guiDragAndDropControlMod.h"

namespace {

// Sets up two drop targets and the draggable button Gem, and records the script calls a drag
// makes. A press takes the mouse lock and the grab offset. Each drag event then moves the button,
// looks for the target under the cursor and sends exit, enter and dragged as needed, and the right
// release sends the drop. Inner gets no methods, so that a search landing on it has to go on to
// its parent.
class GuiDragAndDropTest : public GuiControlsTest {
 protected:
  void SetUp() override {
    GuiControlsTest::SetUp();
    eval("Content.addGuiControl(new GuiControl(TargetA) { Position = \"0 0\"; Extent = \"200 200\"; });");
    eval("Content.addGuiControl(new GuiControl(TargetB) { Position = \"400 0\"; Extent = \"200 200\"; "
         "new GuiControl(Inner) { Position = \"10 10\"; Extent = \"50 50\"; }; });");
    // An odd extent: the centre's halves truncate. The payload lets the mouse through to the button.
    makeProfile("PayloadProfile", false);
    eval("Content.addGuiControl(new GuiDragAndDropControlMod(Gem) { Position = \"250 300\"; Extent = \"41 31\"; "
         "new GuiControl(Payload) { Profile = PayloadProfile; }; });");
    item = find<GuiDragAndDropControlMod>("Gem");
    ASSERT_NE(item, nullptr);
    // Scripts receive object ids as text, so the payload's id is kept in that form for comparing
    // with recorded arguments.
    payload = std::to_string(find<GuiControl>("Payload")->getId());
    // A control counts as a drag target only if its namespace has the method being sent, so both
    // targets need all four.
    for (const char* target : {"TargetA", "TargetB"})
      for (const char* method : {"onControlDragEnter", "onControlDragExit", "onControlDragged", "onControlDropped"})
        scripts.define(target, method);
    scripts.define("", "delete_inventory_info");
  }
  // The name must belong to a living object, as the result of the lookup is used unchecked.
  std::string idOf(const char* name) { return std::to_string(Sim::findObject(name)->getId()); }
  // "method target" for each recorded call, in order.
  std::vector<std::string> story() {
    std::vector<std::string> out;
    // Global functions are recorded with an empty namespace and appear under their name alone.
    for (const ScriptRecorder::Call& c : scripts.calls())
      out.push_back(c.ns.empty() ? c.name : c.name + " " + c.ns);
    return out;
  }
  GuiDragAndDropControlMod* item = nullptr;
  std::string payload;
};

TEST_F(GuiDragAndDropTest, DraggingFromOneTargetToAnotherSendsExitEnterAndDraggedWithThePayload) {
  canvas->processMouseDown(at(260, 310));
  // The grab offset is the press minus the button's corner: 260 - 250 and 310 - 300. Later moves
  // subtract it from the mouse, so (50, 50) puts the corner at (40, 40).
  EXPECT_EQ(item->getGrabOffset(), Point2I(10, 10));
  EXPECT_EQ(canvas->getMouseLockedControl(), item);
  canvas->processMouseDragged(at(50, 50));
  EXPECT_EQ(item->getPosition(), Point2I(40, 40));
  EXPECT_EQ(story(), (std::vector<std::string>{"onControlDragEnter TargetA", "onControlDragged TargetA"}));
  scripts.clear();
  // The corner goes to (450, 140). The centre adds 41 / 2 = 20 and 31 / 2 = 15, which gives the
  // "470 155" expected below. The exit sent to the old target carries this new centre too, because
  // the button moves before any callback runs.
  canvas->processMouseDragged(at(460, 150));
  EXPECT_EQ(item->getPosition(), Point2I(450, 140));
  EXPECT_EQ(story(), (std::vector<std::string>{"onControlDragExit TargetA", "onControlDragEnter TargetB",
                                               "onControlDragged TargetB"}));
  // The target's id, the payload's id and the centre after the move.
  for (const ScriptRecorder::Call& c : scripts.calls())
    EXPECT_EQ(c.args, (std::vector<std::string>{c.ns == "TargetA" ? idOf("TargetA") : idOf("TargetB"), payload,
                                                "470 155"}));
  EXPECT_EQ(item->getLastDragTarget(), find<GuiControl>("TargetB"));
  // Staying over the same target only sends dragged.
  scripts.clear();
  canvas->processMouseDragged(at(470, 150));
  EXPECT_EQ(story(), (std::vector<std::string>{"onControlDragged TargetB"}));
}

TEST_F(GuiDragAndDropTest, TheTargetIsTheNearestAncestorWithTheMethodAndNeverTheDraggedButton) {
  // With these methods Gem would qualify as a target itself, so the search has to leave it out
  // explicitly.
  scripts.define("Gem", "onControlDragEnter");
  scripts.define("Gem", "onControlDragged");
  // Pressed exactly at its corner, the button gets a zero offset, so every drag puts it right
  // under the cursor, where a plain hit test would find it first.
  canvas->processMouseDown(at(250, 300));
  struct Case {
    const char* what;
    Point2I mouse;
    const char* target;   // null: none
  };
  const Case cases[] = {
      {"a child without the methods passes to its parent", {420, 20}, "TargetB"},
      {"the canvas's content has none", {700, 500}, nullptr},
      {"the button itself is hidden from the search", {250, 300}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scripts.clear();
    // The search is checked alone first and then through a real drag, which must reach the same
    // target.
    EXPECT_EQ(item->findDragTarget(c.mouse, "onControlDragged"),
              c.target ? find<GuiControl>(c.target) : nullptr);
    canvas->processMouseDragged(at(c.mouse.x, c.mouse.y));
    EXPECT_EQ(scripts.countOf("onControlDragged"), c.target ? 1u : 0u);
    for (const ScriptRecorder::Call& call : scripts.calls())
      EXPECT_NE(call.ns, "Gem");
    // The search hides the button while it looks. It has to be shown again on every path,
    // including those that find no target.
    EXPECT_TRUE(item->isVisible());
  }
  // Nested parents get the point in their own coordinates.
  eval("TargetB.addGuiControl(new GuiControl(Nested) { Position = \"100 100\"; Extent = \"60 60\"; });");
  scripts.define("Nested", "onControlDragged");
  auto* nested = find<GuiControl>("Nested");
  ASSERT_NE(nested, nullptr);
  // Moves the button from the content into a container two levels down, so the search no longer
  // starts from a parent at the canvas's origin.
  content->removeObject(item);
  nested->addObject(item);
  eval("Nested.addGuiControl(new GuiControl(Deep) { Position = \"10 10\"; Extent = \"20 20\"; });");
  scripts.define("Deep", "onControlDragged");
  // The points are in canvas coordinates. Nested starts at (500, 100) and Deep at (510, 110) with
  // a size of 20, so (515, 115) falls in Deep and (540, 140) in Nested alone. Without the
  // conversion both points would miss Nested's 60 x 60 area.
  EXPECT_EQ(item->findDragTarget(Point2I(515, 115), "onControlDragged"), find<GuiControl>("Deep"));
  EXPECT_EQ(item->findDragTarget(Point2I(540, 140), "onControlDragged"), nested);
}

TEST_F(GuiDragAndDropTest, TheRightReleaseDropsAndThenCallsDeleteInventoryInfo) {
  canvas->processMouseDown(at(260, 310));
  canvas->processMouseDragged(at(460, 150));
  // Drops the enter and dragged calls, leaving only what the release sends.
  scripts.clear();
  canvas->processRightMouseUp(at(460, 150));
  EXPECT_EQ(story(), (std::vector<std::string>{"onControlDropped TargetB", "delete_inventory_info"}));
  EXPECT_EQ(scripts.callsTo("onControlDropped")[0].args,
            (std::vector<std::string>{idOf("TargetB"), payload, "470 155"}));
  EXPECT_TRUE(scripts.callsTo("delete_inventory_info")[0].args.empty());
  EXPECT_EQ(item->getPosition(), Point2I(450, 140));
  // The release also gives up the mouse lock, so the next press starts a fresh drag.
  EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);

  // Dropped over nothing: only the global call.
  scripts.clear();
  // The button was left at (450, 140), so this press hits it again. Its last target was TargetB,
  // and the press has to forget that, or the drag to the empty area would send an exit.
  canvas->processMouseDown(at(460, 150));
  canvas->processMouseDragged(at(700, 500));
  canvas->processRightMouseUp(at(700, 500));
  // A new drag starts without a last target: no exit either.
  EXPECT_EQ(story(), (std::vector<std::string>{"delete_inventory_info"}));
}

TEST_F(GuiDragAndDropTest, AButtonWithoutAPayloadSendsNothingButTheGlobalCall) {
  // The payload is the button's child, and this one has none.
  eval("Content.addGuiControl(new GuiDragAndDropControlMod(Empty) { Position = \"250 400\"; Extent = \"40 30\"; });");
  canvas->processMouseDown(at(255, 405));
  canvas->processMouseDragged(at(50, 50));
  canvas->processMouseDragged(at(460, 150));
  canvas->processRightMouseUp(at(460, 150));
  EXPECT_EQ(story(), (std::vector<std::string>{"delete_inventory_info"}));
  // The button still follows the mouse: the press at (255, 405) gave an offset of (5, 5), so (460,
  // 150) puts the corner at (455, 145).
  EXPECT_EQ(find<GuiControl>("Empty")->getPosition(), Point2I(455, 145));
}

TEST_F(GuiDragAndDropTest, StartingADragTakesTheLockFromItsHolderWithOneMouseLeave) {
  eval("Content.addGuiControl(new GuiButtonCtrl(Holder) { Position = \"600 400\"; Extent = \"100 30\"; });");
  scripts.define("Holder", "onMouseLeave");
  auto* holder = find<GuiButtonCtrl>("Holder");
  canvas->processMouseMove(at(610, 410));
  // The press gives Holder the lock and its depressed look, the two things a drag started
  // elsewhere has to undo.
  canvas->processMouseDown(at(610, 410));
  ASSERT_EQ(canvas->getMouseLockedControl(), holder);
  ASSERT_TRUE(holder->isDepressed());
  struct Case {
    const char* call;
    Point2I offset;
  };
  // Both coordinates are needed for an offset. A call with one number falls back to (0, 0), just
  // like a call with none.
  const Case cases[] = {
      {"Gem.startDragging(3, 4);", {3, 4}},
      {"Gem.startDragging();", {0, 0}},
      {"Gem.startDragging(7);", {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    eval(c.call);
    EXPECT_EQ(item->getGrabOffset(), c.offset);
    EXPECT_EQ(canvas->getMouseLockedControl(), item);
    EXPECT_EQ(canvas->getFirstResponder(), item);
  }
  // Only the first call found Holder with the lock. The other two found Gem already holding it and
  // sent nothing more.
  EXPECT_EQ(scripts.countOf("onMouseLeave"), 1u);
  EXPECT_FALSE(holder->isDepressed());
  clearLines();
  // Three numbers make five arguments with the method's name and the object, over the limit of
  // four. The call is refused before it runs, so the offset stays at the (0, 0) of the last case.
  eval("Gem.startDragging(1, 2, 3);");
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Warning, "usage: startDragging(%offset)"));
  EXPECT_EQ(item->getGrabOffset(), Point2I(0, 0));

  // The left release lets go of the lock and runs no action.
  eval("Gem.command = \"clicked();\";");
  // Defined so that an action run by mistake would be recorded and counted.
  scripts.define("", "clicked");
  canvas->processMouseUp(at(260, 310));
  EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);
  EXPECT_EQ(scripts.countOf("clicked"), 0u);
}

TEST_F(GuiDragAndDropTest, ADragOffAnyCanvasKeepsTheOffsetAndTakesNoLock) {
  // It is given a child, so a missing payload cannot be the reason why no callback is sent later.
  eval("new GuiDragAndDropControlMod(Loose) { new GuiControl() {}; };");
  auto* loose = find<GuiDragAndDropControlMod>("Loose");
  ASSERT_NE(loose, nullptr);
  eval("Loose.startDragging(5, 6);");
  EXPECT_EQ(loose->getGrabOffset(), Point2I(5, 6));
  EXPECT_EQ(loose->getLastDragTarget(), nullptr);
  EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);
  // Without a parent there is no target either.
  loose->onMouseDragged(at(50, 50));
  EXPECT_TRUE(scripts.calls().empty());
}

TEST_F(GuiDragAndDropTest, ScriptsThatDeleteWhatTheDragHoldsLeaveNothingDangling) {
  // The drop target is deleted by its own callback; the drag goes on with the button held.
  scripts.define("TargetA", "onControlDropped", [](SimObject* self, const ScriptRecorder::Call&) {
    // The object disappears while the drop is still running, so the button must not use its target
    // after this callback returns.
    self->deleteObject();
    return std::string();
  });
  canvas->processMouseDown(at(260, 310));
  canvas->processMouseDragged(at(50, 50));
  canvas->processRightMouseUp(at(50, 50));
  ASSERT_EQ(Sim::findObject("TargetA"), nullptr);
  // The reference to the last target is cleared when that object is deleted, not left pointing at
  // freed memory.
  EXPECT_EQ(item->getLastDragTarget(), nullptr);
  scripts.clear();
  // Unlocked now, the button held: the next drag goes to the control under the cursor, the button
  // itself, and sends no exit to the deleted target.
  canvas->processMouseDragged(at(60, 60));
  // The grab offset of (10, 10) outlives the drop: 60 - 10 = 50 on both axes.
  EXPECT_EQ(item->getPosition(), Point2I(50, 50));
  EXPECT_TRUE(scripts.calls().empty());

  // A target whose enter deletes the button: nothing more is sent, nothing is touched.
  scripts.define("TargetA2", "onControlDragEnter", [](SimObject*, const ScriptRecorder::Call&) {
    // Looked up by name rather than captured, so the callback does nothing if the button has
    // already gone.
    if (SimObject* doomed = Sim::findObject("Gem"))
      doomed->deleteObject();
    return std::string();
  });
  // TargetA2 could take a dragged call as well, so the enter standing alone in the story below
  // shows that the drag stopped once the button was deleted.
  scripts.define("TargetA2", "onControlDragged");
  eval("Content.addGuiControl(new GuiControl(TargetA2) { Position = \"0 0\"; Extent = \"200 200\"; });");
  // The drop released the lock, so it is taken again here with the same offset.
  eval("Gem.startDragging(10, 10);");
  canvas->processMouseDragged(at(70, 70));
  // The fixture's item pointer is invalid from here on, so the check goes by name.
  EXPECT_EQ(Sim::findObject("Gem"), nullptr);
  EXPECT_EQ(story(), (std::vector<std::string>{"onControlDragEnter TargetA2"}));
  EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);
}

TEST_F(GuiDragAndDropTest, TheMethodsAndTheFieldAreRegistered) {
  EXPECT_EQ(eval("return Gem.deleteOnMouseUp;"), "0");
  eval("Gem.deleteOnMouseUp = true;");
  EXPECT_EQ(eval("return Gem.deleteOnMouseUp;"), "1");
  // The counts include the method's name and the object: 2 is a call without numbers and 4 one
  // with both coordinates.
  expectMethods("GuiDragAndDropControlMod", {{"startDragging", 2, 4, "startDragging(%offset)"}});
  expectMethods("GuiBitmapButtonCtrlMod", {{"setBitmap", 3, 3, "(filepath name)"}});
}

// ---- the bitmap button -----------------------------------------------------------------------------

class GuiBitmapButtonModTest : public GuiControlsTest {
 protected:
  // Images told apart by width: b 10, b_n 11, b_h 12, b_d 13, b_i 14.
  void images(const std::vector<std::string>& suffixes) {
    // The images go in a subfolder of the scratch directory, matching the "ui/b" path the buttons
    // use.
    std::filesystem::create_directories(dir / "ui");
    for (const std::string& s : suffixes)
      image("ui/b" + s + ".img", s.empty() ? 10 : s == "_n" ? 11 : s == "_h" ? 12 : s == "_d" ? 13 : 14, 8);
  }
  // Write the images before calling this: the button joins the awake content and loads its images
  // then. The name carries no suffix, as the button tries the variants itself.
  GuiBitmapButtonCtrlMod* button(const char* name = "Bmp") {
    eval(std::string("Content.addGuiControl(new GuiBitmapButtonCtrlMod(") + name +
         ") { Position = \"20 30\"; Extent = \"60 40\"; bitmap = \"ui/b\"; });");
    return find<GuiBitmapButtonCtrlMod>(name);
  }
  // A missing texture counts as width 0, which none of the test images has.
  static S32 width(GFXTextureObject* t) { return t ? S32(t->getWidth()) : 0; }
};

TEST_F(GuiBitmapButtonModTest, MissingImagesFallBackInTheirOrder) {
  struct Case {
    const char* what;
    std::vector<std::string> files;
    S32 normal, hilight, depressed, inactive;
  };
  // A missing highlight falls back to the normal image, a missing depressed image to the highlight
  // and through it to the normal one, and a missing inactive image straight to the normal one.
  // With only the plain file and _h, depressed therefore shows 12 while inactive shows 10.
  const Case cases[] = {
      {"only _n and _d", {"_n", "_d"}, 11, 11, 13, 11},
      {"the plain name and _h", {"", "_h"}, 10, 12, 12, 10},
      {"the plain name wins over _n", {"", "_n"}, 10, 10, 10, 10},
      {"all four", {"_n", "_h", "_d", "_i"}, 11, 12, 13, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the files of the case before, which would otherwise fill the gaps this case is about.
    std::filesystem::remove_all(dir / "ui");
    std::filesystem::create_directories(dir / "ui");
    images(c.files);
    clearLines();
    GuiBitmapButtonCtrlMod* b = button();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(width(b->getTextureNormal()), c.normal);
    EXPECT_EQ(width(b->getTextureHilight()), c.hilight);
    EXPECT_EQ(width(b->getTextureDepressed()), c.depressed);
    EXPECT_EQ(width(b->getTextureInactive()), c.inactive);
    // Missing variants are looked for quietly.
    EXPECT_TRUE(lines().empty());
    // The next case makes its button under the same name and finds it by that name.
    b->deleteObject();
  }
}

TEST_F(GuiBitmapButtonModTest, WithoutImagesTheLoaderComplainsOnceAndThePlainButtonIsDrawn) {
  clearLines();
  GuiBitmapButtonCtrlMod* b = button();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->getTextureNormal(), nullptr);
  EXPECT_EQ(b->getTextureDepressed(), nullptr);
  // Only the last name tried for the normal image, the one with _n, is reported. The plain name
  // before it and the other variants fail without a message.
  EXPECT_EQ(linesAt(ConsoleLogEntry::Error),
            std::vector<std::string>{"GFXDevice::createTextureFromFile: cannot find texture 'ui/b_n'"});
  EXPECT_EQ(lines().size(), 1u);
  canvas->paint();
  // With no image to show, the base button's filled rectangle takes its place over the full
  // control.
  EXPECT_TRUE(logOf(GFXLogOp::DrawBitmap).empty());
  ASSERT_EQ(logOf(GFXLogOp::DrawRectFill).size(), 1u);
  EXPECT_EQ(logOf(GFXLogOp::DrawRectFill)[0].rect, RectI(20, 30, 60, 40));
}

TEST_F(GuiBitmapButtonModTest, TheStateChoosesTheImageStretchedUnderTheChildren) {
  images({"_n", "_h", "_d", "_i"});
  GuiBitmapButtonCtrlMod* b = button();
  ASSERT_NE(b, nullptr);
  defaultProfile->mFontSize = 10;
  eval("Bmp.addGuiControl(new GuiTextCtrl() { Position = \"2 2\"; Extent = \"40 20\"; text = \"gem\"; });");
  struct Case {
    const char* what;
    bool active, depressed, on, highlighted;
    S32 width;
  };
  const Case cases[] = {
      {"normal", true, false, false, false, 11},
      {"highlighted", true, false, false, true, 12},
      {"depressed over highlighted", true, true, false, true, 13},
      {"on", true, false, true, false, 13},
      {"inactive over everything", false, true, true, true, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The mouse calls below are made on an active button, and the case's own active value is
    // applied after them. The last case is thus really pressed and highlighted before it becomes
    // inactive.
    b->setActive(true);
    // The on state is tested with a toggle button, the other states with a push button.
    eval(std::string("Bmp.buttonType = ") + (c.on ? "ToggleButton;" : "PushButton;"));
    b->setStateOn(c.on);
    if (c.highlighted)
      b->GuiButtonBaseCtrl::onMouseEnter(at(25, 35));
    else
      b->GuiButtonBaseCtrl::onMouseLeave(at(500, 500));
    if (c.depressed)
      b->GuiButtonBaseCtrl::onMouseDown(at(25, 35));
    b->setActive(c.active);
    canvas->paint();
    const auto drawn = draws();
    // Exactly two draws: the image stretched over the whole control, then the child's text on top.
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].op, GFXLogOp::DrawBitmap);
    EXPECT_EQ(drawn[0].rect, RectI(20, 30, 60, 40));
    GFXTextureObject* expected = nullptr;
    // The four files have different widths, so the width picks out one texture, whose id is then
    // compared with the one drawn.
    for (GFXTextureObject* t : {b->getTextureNormal(), b->getTextureHilight(), b->getTextureDepressed(),
                                b->getTextureInactive()})
      if (width(t) == c.width)
        expected = t;
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(drawn[0].objectId, expected->getId());
    EXPECT_EQ(drawn[1].op, GFXLogOp::DrawText);
    if (c.depressed) {
      // The last case left the button inactive. It is made active again so that the release is
      // handled in the same state as the press.
      b->setActive(true);
      b->GuiButtonBaseCtrl::onMouseUp(at(25, 35));
    }
  }
}

TEST_F(GuiBitmapButtonModTest, TheExtentComesFromTheImageAndAsleepOnlyTheNameIsKept) {
  images({"_n"});
  GuiBitmapButtonCtrlMod* b = button();
  ASSERT_NE(b, nullptr);
  b->inspectPreApply();
  // An extent of 0 x 0 set between the two inspector calls asks for the image's own size, here 11
  // x 8.
  b->mBounds.extent.set(0, 0);
  b->inspectPostApply();
  EXPECT_EQ(b->getExtent(), Point2I(11, 8));
  // A control that is not 0 x 0 keeps its size.
  b->inspectPreApply();
  b->mBounds.extent.set(30, 30);
  b->inspectPostApply();
  EXPECT_EQ(b->getExtent(), Point2I(30, 30));

  // Asleep: the name only, and nothing is looked for.
  b->sleep();
  clearLines();
  // The same call on an awake button would look for the file and complain. Asleep, it stores the
  // name and leaves the loading to the next wake.
  eval("Bmp.setBitmap(\"ui/missing\");");
  EXPECT_STREQ(b->getBitmapName(), "ui/missing");
  EXPECT_TRUE(lines().empty());
  eval("Bmp.setBitmap(\"ui/b\");");
  b->awaken();
  // The wake loads whatever name was set last, so the missing one from before leaves no trace.
  EXPECT_EQ(width(b->getTextureNormal()), 11);
  // An empty name lets every image go.
  eval("Bmp.setBitmap(\"\");");
  // The fallbacks must not keep an image alive either: highlight, depressed and inactive were all
  // sharing the _n image.
  EXPECT_EQ(b->getTextureNormal(), nullptr);
  EXPECT_EQ(b->getTextureHilight(), nullptr);
  EXPECT_EQ(b->getTextureDepressed(), nullptr);
  EXPECT_EQ(b->getTextureInactive(), nullptr);
}

}  // namespace
