// Script callbacks a control raises on itself, commands with $ThisControl, the variable hooks and
// the camera query default.

#include <gtest/gtest.h>

#include "game/gameFunctions.h"
#include "guiTestFixture.h"

namespace {

// Adds nothing to the base fixture. There is no canvas by default, so most tests call the controls
// directly, and a handler is tied to a control by defining it in the namespace that bears the
// control's name.
class GuiControlCallbackTest : public GuiTest {};

TEST_F(GuiControlCallbackTest, LifeCycleCallbacksRunOnlyWhenDefined) {
  // Defined before the control is made, because onAdd is raised while the object is being
  // registered and a later definition would miss it.
  for (const char* cb : {"onAdd", "onWake", "onSleep", "onRemove"})
    scripts.define("Watched", cb);
  GuiControl* watched = make<GuiControl>("Watched");
  // Goes through the same steps as Watched but has no handlers, so any call or warning it caused
  // would show in the checks below.
  GuiControl* quiet = make<GuiControl>("Quiet");
  watched->awaken();
  quiet->awaken();
  watched->sleep();
  quiet->sleep();
  watched->deleteObject();
  quiet->deleteObject();
  std::vector<std::string> order;
  for (const ScriptRecorder::Call& c : scripts.calls()) {
    order.push_back(c.name);
    // The control's own id is the only argument each callback receives.
    EXPECT_EQ(c.args, (std::vector<std::string>{std::to_string(c.thisId)}));
  }
  EXPECT_EQ(order, (std::vector<std::string>{"onAdd", "onWake", "onSleep", "onRemove"}));
  // Nothing was called on the control without them, so nothing complained.
  EXPECT_TRUE(linesAt(ConsoleLogEntry::Warning).empty());
}

TEST_F(GuiControlCallbackTest, MouseEnterAndLeaveAreRaisedWithoutTheTest) {
  scripts.define("Hot", "onMouseEnter");
  scripts.define("Hot", "onMouseLeave");
  GuiControl* hot = make<GuiControl>("Hot");
  GuiControl* cold = make<GuiControl>("Cold");
  GuiEvent event;
  // Called directly with a default event, since raising the callback needs neither a canvas nor a
  // waking control.
  hot->onMouseEnter(event);
  hot->onMouseLeave(event);
  EXPECT_EQ(scripts.countOf("onMouseEnter"), 1u);
  EXPECT_EQ(scripts.countOf("onMouseLeave"), 1u);
  // A control whose scripts leave the callback out hears nothing and says nothing.
  clearLines();
  cold->onMouseEnter(event);
  cold->onMouseLeave(event);
  // The streamed text is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(lines().empty()) << lines().front().text;
}

TEST_F(GuiControlCallbackTest, ActionRunsTheCommandOrRaisesOnAction) {
  scripts.define("Button", "onAction");
  // Hands back $ThisControl as it stands while the command is running.
  scripts.define("", "pressed", [](SimObject*, const ScriptRecorder::Call&) {
    return std::string(Con::getVariable("$ThisControl"));
  });
  GuiControl* button = make<GuiControl>("Button");
  button->onAction();   // inactive: nothing
  EXPECT_TRUE(scripts.calls().empty());
  button->setActive(true);
  button->onAction();
  EXPECT_EQ(scripts.countOf("onAction"), 1u);
  // Once there is a command it takes the place of onAction: the next action runs it, and the
  // onAction count stays at one.
  eval("Button.Command = \"pressed();\";");
  button->onAction();
  EXPECT_EQ(scripts.countOf("onAction"), 1u);
  ASSERT_EQ(scripts.countOf("pressed"), 1u);
  EXPECT_EQ(Con::getVariable("$ThisControl"), std::to_string(button->getId()));
  // An accelerator press is an action.
  button->acceleratorKeyPress(0);
  EXPECT_EQ(scripts.countOf("pressed"), 2u);
}

TEST_F(GuiControlCallbackTest, CommandsReturnTheirResultAndEmptyTextGivesNothing) {
  GuiControl* ctrl = make<GuiControl>("Ctrl");
  // With no command text the result is an empty string, not null, so callers can use it without a
  // test.
  EXPECT_STREQ(ctrl->execConsoleCallback(), "");
  EXPECT_STREQ(ctrl->execAltConsoleCallback(), "");
  // Adding one to $ThisControl proves two things at once: the variable was set before the command
  // ran, and the command's value came back. A control with id 1500 would give "1501". The second
  // command keeps its own text and result.
  eval("Ctrl.Command = \"return $ThisControl + 1;\"; Ctrl.AltCommand = \"return 7;\";");
  EXPECT_EQ(std::string(ctrl->execConsoleCallback()), std::to_string(ctrl->getId() + 1));
  EXPECT_STREQ(ctrl->execAltConsoleCallback(), "7");
}

TEST_F(GuiControlCallbackTest, VariableHooksUseTheNamedGlobal) {
  GuiControl* ctrl = make<GuiControl>("Ctrl");
  // With no variable named the write is dropped. Numbers then read as zero, but the text form
  // reads as null, so its callers must check.
  ctrl->setIntVariable(5);
  EXPECT_EQ(ctrl->getIntVariable(), 0);
  EXPECT_EQ(ctrl->getFloatVariable(), 0.0f);
  EXPECT_EQ(ctrl->getVariable(), nullptr);
  // From here the control holds no value of its own: each setter writes the global and each getter
  // reads it, so a later write replaces an earlier one whatever its type.
  eval("Ctrl.Variable = \"$pref::Volume\";");
  ctrl->setFloatVariable(0.25f);
  EXPECT_EQ(eval("return $pref::Volume;"), "0.25");
  ctrl->setIntVariable(3);
  EXPECT_EQ(ctrl->getIntVariable(), 3);
  ctrl->setVariable("hello");
  EXPECT_STREQ(ctrl->getVariable(), "hello");
}

TEST_F(GuiControlCallbackTest, DialogCallbacksAndMessagesToSiblings) {
  scripts.define("Dialog", "onDialogPush");
  scripts.define("Dialog", "onDialogPop");
  GuiCanvas* canvas = makeCanvas();
  canvas->setContentControl(make<GuiControl>("Content"));
  GuiControl* dialog = make<GuiControl>("Dialog");
  canvas->pushDialogControl(dialog);
  EXPECT_EQ(scripts.countOf("onDialogPush"), 1u);
  EXPECT_TRUE(dialog->isAwake());
  // Without an argument the top dialog is popped; it hears onDialogPop and ends up asleep.
  canvas->popDialogControl();
  EXPECT_EQ(scripts.countOf("onDialogPop"), 1u);
  EXPECT_FALSE(dialog->isAwake());

  GuiControl* parent = make<GuiControl>("Parent");
  GuiRecordingCtrl* a = rec("A", parent);
  rec("B", parent);
  rec("C", parent);
  clearJournal();
  // The sender is left out, and its siblings hear the message in child order. None of them has
  // been woken, so being awake is no condition.
  a->messageSiblings(42);
  EXPECT_EQ(journal(), (std::vector<std::string>{"message B from A 42", "message C from A 42"}));
}

TEST_F(GuiControlCallbackTest, CameraQueryDefaultAsksTheGame) {
  GuiControl* view = make<GuiControl>("View");
  // The current angle starts at 60 with the target at 80. One query closes the whole gap of 20
  // degrees, even though it returns false, so a caller must not take failure to mean that nothing
  // changed.
  GameSetCameraFov(60.0f);
  GameCameraState::get().targetFov = 80.0f;
  CameraQuery query;
  // Without a connection to a control object there is no camera.
  EXPECT_FALSE(view->processCameraQuery(&query));
  // The field of view still moved one frame toward its target.
  EXPECT_EQ(GameGetCameraFov(), 80.0f);
}

}  // namespace
