// The control tree: children in draw order, waking and sleeping, the deferred delete of a control
// that fails to wake, the no-cycle rule, profiles picked on wake, and removal.

#include <gtest/gtest.h>

#include "guiTestFixture.h"

namespace {

// Recording controls write their hook calls to a shared journal, so these tests check two things:
// the order of calls in the journal, and the state of the tree afterwards.
class GuiControlTreeTest : public GuiTest {
protected:
  // Names come out in the parent's own iteration order, which is the order that the reorder and
  // move tests compare. A child without a name shows as "?", because a std::string cannot be built
  // from a null pointer.
  std::vector<std::string> childNames(GuiControl* parent) {
    std::vector<std::string> out;
    for (SimObject* obj : *parent)
      out.emplace_back(obj->getName() ? obj->getName() : "?");
    return out;
  }
  // rfind with start position 0 can match only at the very front, so this is a starts-with test.
  // The entries keep their journal order, and other kinds such as "childAdded" drop out when the
  // prefix is "wake".
  std::vector<std::string> entriesStartingWith(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& e : journal())
      if (e.rfind(prefix, 0) == 0)
        out.push_back(e);
    return out;
  }
};

// Waking, pre-rendering and sleeping all visit a control's children before the control itself, and
// siblings in the order they were added. Sleep uses that same order rather than the reverse: A1
// and A2 come before A, and Root is last in all three.
TEST_F(GuiControlTreeTest, AwakenWakesChildrenFirstAndSleepMirrorsIt) {
  GuiRecordingCtrl* root = rec("Root");
  GuiRecordingCtrl* a = rec("A", root);
  rec("A1", a);
  rec("A2", a);
  rec("B", root);
  clearJournal();
  root->awaken();
  EXPECT_EQ(entriesStartingWith("wake"),
            (std::vector<std::string>{"wake A1", "wake A2", "wake A", "wake B", "wake Root"}));
  clearJournal();
  root->preRender();
  EXPECT_EQ(entriesStartingWith("preRender"), (std::vector<std::string>{"preRender A1", "preRender A2", "preRender A",
                                                                        "preRender B", "preRender Root"}));
  clearJournal();
  root->sleep();
  EXPECT_EQ(entriesStartingWith("sleep"),
            (std::vector<std::string>{"sleep A1", "sleep A2", "sleep A", "sleep B", "sleep Root"}));
  EXPECT_FALSE(a->isAwake());
  // A second wake of an awake control does nothing.
  root->awaken();
  // Clearing between the two calls leaves only what the second wake would write, so an empty
  // journal proves that no hook ran again, on Root or below it.
  clearJournal();
  root->awaken();
  EXPECT_TRUE(journal().empty());
}

// The failing child sits in the middle on purpose. If it were removed while its siblings were
// still being walked, After1 could be skipped, so the journal must show both later siblings
// waking, and the parent too.
TEST_F(GuiControlTreeTest, AChildThatFailsToWakeIsDeletedAfterItsSiblingsWoke) {
  GuiRecordingCtrl* root = rec("Root");
  rec("Before", root);
  GuiRecordingCtrl* bad = rec("Bad", root);
  bad->failWake = true;
  rec("After1", root);
  rec("After2", root);
  // The raw pointer dangles once the wake has deleted the control. The SimObjectPtr turns null
  // with the object, so it is the one to ask after awaken().
  SimObjectPtr<GuiControl> badRef = bad;
  clearJournal();
  root->awaken();
  EXPECT_EQ(entriesStartingWith("wake"),
            (std::vector<std::string>{"wake Before", "wake Bad", "wake After1", "wake After2", "wake Root"}));
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Error, "GuiControl::awaken: failed onWake for obj: Bad"));
  EXPECT_TRUE(badRef.isNull());
  EXPECT_EQ(childNames(root), (std::vector<std::string>{"Before", "After1", "After2"}));
  for (SimObject* obj : *root)
    EXPECT_TRUE(static_cast<GuiControl*>(obj)->isAwake()) << obj->getName();
}

// Two failing children under one parent check that more than one delete can be pending at a time.
// Mid loses both and still wakes, so a child's failure does not spread to its parent.
TEST_F(GuiControlTreeTest, FailedWakesDeepInTheTreeAndAtTheTop) {
  GuiRecordingCtrl* root = rec("Root");
  GuiRecordingCtrl* mid = rec("Mid", root);
  GuiRecordingCtrl* deep = rec("Deep", mid);
  deep->failWake = true;
  GuiRecordingCtrl* deep2 = rec("Deep2", mid);
  deep2->failWake = true;
  rec("Sibling", root);
  root->awaken();
  // The message for Deep2 begins with the whole message for Deep, so a count of one here holds
  // only when complete lines are compared.
  EXPECT_EQ(countLines(ConsoleLogEntry::Error, "GuiControl::awaken: failed onWake for obj: Deep"), 1u);
  EXPECT_EQ(countLines(ConsoleLogEntry::Error, "GuiControl::awaken: failed onWake for obj: Deep2"), 1u);
  EXPECT_TRUE(mid->empty());
  EXPECT_TRUE(mid->isAwake());

  // A control woken on its own deletes itself when its wake fails.
  GuiRecordingCtrl* lone = rec("Lone");
  lone->failWake = true;
  SimObjectPtr<GuiControl> loneRef = lone;
  // No waking parent is there to do the delete afterwards, so lone must not be used after this
  // call. The name lookup below confirms that the object has left the name dictionary as well.
  lone->awaken();
  EXPECT_TRUE(loneRef.isNull());
  EXPECT_FALSE(Sim::findObject("Lone"));
}

// The journals are compared whole, without a prefix filter, so an extra or missing hook fails the
// test. A child is already awake when its parent hears childAdded. Taking it out with removeObject
// only puts it to sleep, while deleting it also sends childRemoved.
TEST_F(GuiControlTreeTest, AddingToAnAwakeParentWakesAndRemovingSleeps) {
  GuiRecordingCtrl* parent = rec("Parent");
  parent->awaken();
  GuiRecordingCtrl* child = rec("Child");
  clearJournal();
  parent->addObject(child);
  EXPECT_EQ(journal(), (std::vector<std::string>{"wake Child", "childAdded Parent Child"}));
  EXPECT_TRUE(child->isAwake());
  clearJournal();
  parent->removeObject(child);
  EXPECT_EQ(journal(), (std::vector<std::string>{"sleep Child"}));
  EXPECT_FALSE(child->isAwake());
  // The removal left the child without a group, so it is handed to the root group to have an owner
  // again.
  Sim::getRootGroup()->addObject(child);

  GuiRecordingCtrl* gone = rec("Gone", parent);
  clearJournal();
  gone->deleteObject();
  // The parent hears of the removal from the control's own removal; the control then sleeps as
  // it leaves the group.
  EXPECT_EQ(journal(), (std::vector<std::string>{"childRemoved Parent Gone", "sleep Gone"}));
  EXPECT_TRUE(parent->empty());
}

// Putting Top under Leaf would close the loop Top, Mid, Leaf, Top, and a walk up the parents would
// then have no end. Each refused call must leave the tree as it was, and so must a name that finds
// no object.
TEST_F(GuiControlTreeTest, AddGuiControlRefusesItselfAndItsAncestors) {
  GuiControl* top = make<GuiControl>("Top");
  GuiControl* mid = make<GuiControl>("Mid", top);
  make<GuiControl>("Leaf", mid);
  eval("Leaf.addGuiControl(Leaf);");
  eval("Leaf.addGuiControl(Mid);");
  eval("Leaf.addGuiControl(Top);");
  eval("Mid.addGuiControl(NoSuchControl);");
  EXPECT_EQ(childNames(top), (std::vector<std::string>{"Mid"}));
  EXPECT_EQ(childNames(mid), (std::vector<std::string>{"Leaf"}));
  EXPECT_EQ(eval("return Leaf.getGlobalPosition();"), "0 0");

  // A control from elsewhere moves in, by name or by id.
  GuiControl* other = make<GuiControl>("Other");
  eval("Leaf.addGuiControl(Other);");
  EXPECT_EQ(other->getParent(), Sim::findObject("Leaf"));
  // Other is under Leaf at this point. Adding it to Top takes it away from there and puts it after
  // Mid, as the last child.
  eval("Top.addGuiControl(" + std::to_string(other->getId()) + ");");
  EXPECT_EQ(childNames(top), (std::vector<std::string>{"Mid", "Other"}));
}

TEST_F(GuiControlTreeTest, ReorderChildMovesOnlyChildControls) {
  GuiControl* parent = make<GuiControl>("Parent");
  for (const char* n : {"A", "B", "C", "D"})
    make<GuiControl>(n, parent);
  make<GuiControl>("Stranger");
  // Child 1 goes right after child 2, from either side of it.
  struct Case {
    const char* call;
    std::vector<std::string> order;
  };
  // All rows work on the same parent, so each expected order starts from the row before and the
  // rows cannot be shuffled. From A B C D, moving D after B gives A B D C; moving A after C then
  // gives B D C A. The last rows name the same child twice, a control that is no child, and an
  // object that is no control, and none of them changes the order.
  const Case cases[] = {
      {"Parent.reorderChild(D, B);", {"A", "B", "D", "C"}},
      {"Parent.reorderChild(A, C);", {"B", "D", "C", "A"}},
      {"Parent.reorderChild(B, A);", {"D", "C", "A", "B"}},   // after the last: last
      {"Parent.reorderChild(B, A);", {"D", "C", "A", "B"}},   // already there
      {"Parent.reorderChild(C, C);", {"D", "C", "A", "B"}},
      {"Parent.reorderChild(Stranger, D);", {"D", "C", "A", "B"}},
      {"Parent.reorderChild(D, Stranger);", {"D", "C", "A", "B"}},
      {"Parent.reorderChild(D, GuiDefaultProfile);", {"D", "C", "A", "B"}},
  };
  for (const Case& c : cases) {
    eval(c.call);
    EXPECT_EQ(childNames(parent), c.order) << c.call;
  }
}

// The looked-up name is the class name with a trailing "Ctrl" dropped and "Profile" added:
// GuiTestButtonCtrl gives GuiTestButtonProfile, and GuiTestPanel, which has no such ending, gives
// GuiTestPanelProfile. When no profile has that name, GuiDefaultProfile is used.
TEST_F(GuiControlTreeTest, WakePicksAProfileNamedAfterTheClass) {
  struct Case {
    const char* cls;
    const char* profile;   // to create, or null
    const char* expected;
  };
  const Case cases[] = {
      {"GuiTestButtonCtrl", "GuiTestButtonProfile", "GuiTestButtonProfile"},
      {"GuiTestButtonCtrl", nullptr, "GuiDefaultProfile"},
      {"GuiTestPanel", "GuiTestPanelProfile", "GuiTestPanelProfile"},
      {"GuiTestPanel", nullptr, "GuiDefaultProfile"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + " " + (c.profile ? c.profile : "-"));
    GuiControlProfile* made = c.profile ? makeProfile(c.profile) : nullptr;
    auto* ctrl = static_cast<GuiControl*>(ConsoleObject::create(c.cls));
    ASSERT_TRUE(ctrl && ctrl->registerObject());
    Sim::getRootGroup()->addObject(ctrl);
    ctrl->awaken();
    ASSERT_NE(ctrl->getControlProfile(), nullptr);
    EXPECT_STREQ(ctrl->getControlProfile()->getName(), c.expected);
    ctrl->deleteObject();
    // The next row uses the same class and expects the fallback, so a profile left over from this
    // row would be found and break it.
    if (made)
      made->deleteObject();
  }
}

// The count follows awake controls, not assignments: it stays 0 after both setControlProfile calls
// and reaches 2 once both are awake. Loading happens on the step from 0 to 1, so two users cost
// one load.
TEST_F(GuiControlTreeTest, ProfileReferencesFollowWakeAndSleep) {
  GuiControlProfile* red = makeProfile("RedProfile");
  GuiControl* a = make<GuiControl>("A");
  GuiControl* b = make<GuiControl>("B");
  a->setControlProfile(red);
  b->setControlProfile(red);
  EXPECT_EQ(red->getRefCount(), 0);
  a->awaken();
  b->awaken();
  EXPECT_EQ(red->getRefCount(), 2);
  EXPECT_EQ(red->getLoadCount(), 1u);
  ASSERT_NE(red->getFont(), nullptr);
  // A profile change while awake moves the reference.
  b->setControlProfile(defaultProfile);
  EXPECT_EQ(red->getRefCount(), 1);
  EXPECT_EQ(defaultProfile->getRefCount(), 1);
  a->sleep();
  b->sleep();
  EXPECT_EQ(red->getRefCount(), 0);
  EXPECT_EQ(defaultProfile->getRefCount(), 0);
  // The count had dropped to 0, so this wake loads the profile again and the load count goes from
  // 1 to 2.
  a->awaken();
  EXPECT_EQ(red->getLoadCount(), 2u);
}

// Both layers start with values that must be overwritten. Layer goes from 3 to the 5 given to the
// push, and Child goes from 9 to its parent's 5. Layer sits directly under the canvas and keeps
// the pushed value instead of taking the canvas's own.
TEST_F(GuiControlTreeTest, WakeTakesTheParentsLayerExceptUnderTheCanvas) {
  GuiCanvas* canvas = makeCanvas();
  GuiControl* layer = make<GuiControl>("Layer");
  layer->mLayer = 3;
  GuiControl* child = make<GuiControl>("Child", layer);
  child->mLayer = 9;
  canvas->pushDialogControl(layer, 5);
  EXPECT_TRUE(child->isAwake());
  EXPECT_EQ(layer->getLayer(), 5);
  EXPECT_EQ(child->getLayer(), 5);
  EXPECT_EQ(child->getRoot(), canvas);
  EXPECT_EQ(eval("return Child.getRoot();"), std::to_string(canvas->getId()));
}

// The flag depends on the exact class, so a subclass that is to be a container has to set it
// itself.
TEST_F(GuiControlTreeTest, OnlyAPlainGuiControlBecomesAContainer) {
  GuiControl* plain = make<GuiControl>("Plain");
  GuiControl* derived = make<GuiTestPanel>("Derived");
  EXPECT_TRUE(plain->isContainer());
  EXPECT_FALSE(derived->isContainer());
}

// The second creation argument is the internal name of a group inside GuiGroup, kept in mAddGroup.
// This is separate from the tree parent: Item is a child of Menu, yet without an argument of its
// own its mAddGroup is GuiGroup itself.
TEST_F(GuiControlTreeTest, ScriptBlocksNestControlsAndCreationArgumentsNameTheGuiGroup) {
  eval("new GuiControl(Menu, \"MainMenuGroup\") { new GuiControl(Item) { Position = \"4 5\"; }; };");
  GuiControl* menu = nullptr;
  GuiControl* item = nullptr;
  ASSERT_TRUE(Sim::findObject("Menu", menu));
  ASSERT_TRUE(Sim::findObject("Item", item));
  EXPECT_EQ(item->getParent(), menu);
  ASSERT_NE(menu->mAddGroup.getObject(), nullptr);
  EXPECT_STREQ(menu->mAddGroup->getInternalName(), "MainMenuGroup");
  SimGroup* guiGroup = nullptr;
  ASSERT_TRUE(Sim::findObject("GuiGroup", guiGroup));
  EXPECT_EQ(menu->mAddGroup->getGroup(), guiGroup);
  EXPECT_EQ(item->mAddGroup.getObject(), guiGroup);
  // The same name reuses the group.
  eval("new GuiControl(Menu2, \"mainmenugroup\");");
  GuiControl* menu2 = nullptr;
  ASSERT_TRUE(Sim::findObject("Menu2", menu2));
  EXPECT_EQ(menu2->mAddGroup.getObject(), menu->mAddGroup.getObject());
}

TEST_F(GuiControlTreeTest, WriteNeedsTheControlAndEveryAncestorToSave) {
  eval("new GuiControl(Menu, \"MainMenuGroup\") { new GuiControl(Item) { Position = \"4 5\"; }; };");
  GuiControl* menu = static_cast<GuiControl*>(Sim::findObject("Menu"));
  GuiControl* item = static_cast<GuiControl*>(Sim::findObject("Item"));
  std::string out;
  menu->write(out, 0);
  // The group name is written as the second creation argument, which lets the script text rebuild
  // mAddGroup. Each nesting level indents by three spaces, so Item starts at 3 and its fields at
  // 6, and lines end in CR LF.
  EXPECT_EQ(out.rfind("new GuiControl(Menu,MainMenuGroup) {\r\n", 0), 0u) << out;
  EXPECT_NE(out.find("   new GuiControl(Item) {\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("      Position = \"4 5\";"), std::string::npos) << out;
  EXPECT_EQ(out.substr(out.size() - 4), "};\r\n");
  menu->setCanSave(false);
  out.clear();
  // Item itself may still be saved; it is Menu's cleared flag that stops it.
  item->write(out, 0);
  EXPECT_EQ(out, "");
  menu->write(out, 0);
  EXPECT_EQ(out, "");
}

}  // namespace

namespace {
// Source is awake and Copy is not, so the delete has to clear the pointers of controls that merely
// name the profile as well as those that hold a counted reference. Copy took both profiles from
// Source through the "Copy : Source" form.
TEST_F(GuiControlTreeTest, DeletingAProfileInUseLeavesNoDanglingReference) {
  GuiControlProfile* red = makeProfile("RedProfile");
  GuiControlProfile* tip = makeProfile("TipProfile");
  eval("new GuiControl(Source) { Profile = RedProfile; tooltipprofile = TipProfile; };");
  eval("new GuiControl(Copy : Source);");
  GuiControl* source = static_cast<GuiControl*>(Sim::findObject("Source"));
  GuiControl* copy = static_cast<GuiControl*>(Sim::findObject("Copy"));
  ASSERT_TRUE(source && copy);
  EXPECT_EQ(copy->getControlProfile(), red);
  EXPECT_EQ(eval("return Copy.tooltipprofile;"), "TipProfile");
  source->awaken();
  red->deleteObject();
  tip->deleteObject();
  EXPECT_EQ(source->getControlProfile(), nullptr);
  EXPECT_EQ(copy->getControlProfile(), nullptr);
  EXPECT_EQ(copy->mTooltipProfile, nullptr);
  // Sleeping normally gives back the profile reference, so this call has to cope with a profile
  // that is already null.
  source->sleep();
  EXPECT_EQ(eval("return Copy.Profile;"), "");
}
}  // namespace

namespace {
// Between the two inspector calls the control has run its sleep hook but still reports itself
// awake, so isAwake() cannot tell that an edit is in progress. The reference count of 1 at the end
// shows that the pair is balanced.
TEST_F(GuiControlTreeTest, InspectorEditsSleepAndWakeTheControlButNotTheCanvas) {
  GuiRecordingCtrl* ctrl = rec("Edited");
  ctrl->awaken();
  // This class does not become a container by itself, so the flag is set by hand to show that the
  // second wake does not reset it.
  ctrl->mIsContainer = true;
  clearJournal();
  ctrl->inspectPreApply();
  EXPECT_EQ(journal(), (std::vector<std::string>{"sleep Edited"}));
  EXPECT_TRUE(ctrl->isAwake());
  ctrl->inspectPostApply();
  EXPECT_EQ(journal(), (std::vector<std::string>{"sleep Edited", "wake Edited"}));
  EXPECT_TRUE(ctrl->isAwake());
  EXPECT_TRUE(ctrl->isContainer());
  EXPECT_EQ(defaultProfile->getRefCount(), 1);

  GuiCanvas* canvas = makeCanvas();
  canvas->inspectPreApply();
  canvas->inspectPostApply();
  EXPECT_TRUE(canvas->isAwake());
}
}  // namespace
