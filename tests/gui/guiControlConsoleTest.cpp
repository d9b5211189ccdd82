// GuiControl's script face: its fields in their groups, its console methods with their counts and
// usage texts, the setter-only fields, and the methods' parsing and results.

#include <gtest/gtest.h>

#include "console/consoleInternal.h"
#include "console/consoleTypes.h"
#include "guiTestFixture.h"

namespace {

// Checks how scripts see a GuiControl. Some tests compare the class's registered fields and
// commands with tables; the others make named controls in C++, run script text through eval, and
// compare the returned text with the state of the C++ object. GuiTest supplies the shared helpers:
// make and rec for controls, hasLine for logged warnings, and journal for the calls that recording
// controls note. Where one control serves a whole table, its state carries from row to row, so the
// order of rows can matter.
class GuiControlConsoleTest : public GuiTest {};

// Skips the inherited entries of the field list and splits the rest into group names and real
// fields. Groups are compared as one list, then fields one by one, in order, for name, group and
// type.
TEST_F(GuiControlConsoleTest, FieldsComeInTheirGroupsInRegistrationOrder) {
  struct Expected {
    const char* group;
    const char* name;
    S32 type;   // -1: the profile type
  };
  const Expected expected[] = {
      {"Gui Editing", "isContainer", TypeBool},
      {"GuiControl", "Profile", -1},
      {"GuiControl", "HorizSizing", TypeEnum},
      {"GuiControl", "VertSizing", TypeEnum},
      {"GuiControl", "Position", TypePoint2I},
      {"GuiControl", "Extent", TypePoint2I},
      {"GuiControl", "MinExtent", TypePoint2I},
      {"GuiControl", "canSave", TypeBool},
      {"GuiControl", "Visible", TypeBool},
      {"GuiControl", "Modal", TypeString},
      {"GuiControl", "SetFirstResponder", TypeString},
      {"GuiControl", "Variable", TypeString},
      {"GuiControl", "Command", TypeString},
      {"GuiControl", "AltCommand", TypeString},
      {"GuiControl", "Accelerator", TypeString},
      {"ToolTip", "tooltipprofile", -1},
      {"ToolTip", "tooltip", TypeString},
      {"ToolTip", "hovertime", TypeS32},
      {"Localization", "langTableMod", TypeString},
      {"HidingPanel", "Hiding", TypeEnum},
      {"HidingPanel", "HidingSpeed", TypeF32},
      {"HidingPanel", "Grip", TypeF32},
      {"FullScreen FX", "GridStep", TypeS32},
  };
  AbstractClassRep* rep = AbstractClassRep::findClassRep("GuiControl");
  ASSERT_NE(rep, nullptr);
  const AbstractClassRep::FieldList& all = rep->getFieldList();
  // The size of SimGroup's list serves as the index of the first entry past the inherited ones,
  // which rests on inherited entries coming first.
  const size_t simFields = AbstractClassRep::findClassRep("SimGroup")->getFieldList().size();
  ASSERT_GE(all.size(), simFields);

  std::vector<const AbstractClassRep::Field*> fields;
  std::vector<std::string> groups;
  for (size_t i = simFields; i < all.size(); ++i) {
    // Markers sit in the same list as the fields. A start marker supplies a group name and other
    // markers are dropped, so an end marker does not count as a field.
    if (all[i].type == AbstractClassRep::StartGroupFieldType)
      groups.emplace_back(all[i].pGroupname);
    else if (!all[i].isGroupMarker())
      fields.push_back(&all[i]);
  }
  EXPECT_EQ(groups, (std::vector<std::string>{"Gui Editing", "GuiControl", "ToolTip", "Localization", "HidingPanel",
                                              "FullScreen FX"}));
  // The loop below uses one index for both lists, so a size mismatch has to end the test here.
  ASSERT_EQ(fields.size(), std::size(expected));
  for (size_t i = 0; i < fields.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    // Each field keeps the spelling its class gave, whatever spelling another class interned first.
    EXPECT_STREQ(fields[i]->pFieldname, expected[i].name);
    EXPECT_STREQ(fields[i]->pGroupname, expected[i].group);
    EXPECT_EQ(fields[i]->type, expected[i].type < 0 ? TypeGuiProfile : expected[i].type);
  }
}

// One Panel serves all rows, so a default must be read before a later row assigns the same field:
// HorizSizing gives right first and relative afterwards. CENTER comes back as center, the
// registered spelling. Modal and SetFirstResponder read back empty even after an assignment.
TEST_F(GuiControlConsoleTest, DefaultsAndEnumLabelsReadBackThroughTheConsole) {
  struct Case {
    const char* field;
    const char* assign;   // null: read the default
    const char* expected;
  };
  const Case cases[] = {
      {"Extent", nullptr, "64 64"},         {"MinExtent", nullptr, "8 2"},      {"HorizSizing", nullptr, "right"},
      {"VertSizing", nullptr, "bottom"},    {"hovertime", nullptr, "1000"},     {"Hiding", nullptr, "none"},
      {"HidingSpeed", nullptr, "1"},        {"Grip", nullptr, "10"},            {"GridStep", nullptr, "10"},
      {"canSave", nullptr, "1"},            {"Visible", nullptr, "1"},          {"HorizSizing", "relative", "relative"},
      {"VertSizing", "CENTER", "center"},   {"Hiding", "right", "right"},       {"Modal", "1", ""},
      {"SetFirstResponder", "true", ""},
  };
  make<GuiControl>("Panel");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    if (c.assign)
      eval(std::string("Panel.") + c.field + " = \"" + c.assign + "\";");
    EXPECT_EQ(eval(std::string("return Panel.") + c.field + ";"), c.expected);
  }
}

// The counts include two entries ahead of the script's own arguments: getExtent() is listed with 2
// and resize(x, y, w, h) with 6. Usage texts are compared character for character, leading spaces
// included.
TEST_F(GuiControlConsoleTest, ConsoleMethodsHaveTheirCountsAndUsageTexts) {
  struct Method {
    const char* name;
    S32 args;
    const char* usage;
  };
  const Method methods[] = {
      {"findHitControl", 4, "returns the Id of the control at the point"},
      {"isFirstResponder", 2, "returns true if this control is the first responder,"},
      {"setFirstResponder", 2, "Sets this control as the first responder"},
      {"getScriptFile", 2, "GuiControl.getScriptFile() - gets the script file the control was created in"},
      {"setCanSave", 3, "Sets whether this control can serialize itself to the hard disk"},
      {"pointInControl", 4, "returns true if the point is in the control, point is in parent coords"},
      {"addGuiControl", 3, "S32 controlId"},
      {"reorderChild", 4,
       " (child1, child2) uses simset reorder to push child 1 after child 2 - both must already be child controls of "
       "this control"},
      {"getRoot", 2, "returns the Id of the parent canvas."},
      {"getParent", 2, "returns the Id of the parent control"},
      {"setValue", 3, "(string value)"},
      {"getValue", 2, ""},
      {"setActive", 3, "(bool active)"},
      {"isActive", 2, ""},
      {"setVisible", 3, "(bool visible)"},
      {"makeFirstResponder", 3, "(bool isFirst)"},
      {"isVisible", 2, ""},
      {"isAwake", 2, ""},
      {"setProfile", 3, "(GuiControlProfile p)"},
      {"resize", 6, "(int x, int y, int w, int h)"},
      {"getPosition", 2, ""},
      {"getCenter", 2, " returns center of control, as space seperated ints"},
      {"setCenter", 4, " sets control position, by center - coords are local not global"},
      {"getGlobalCenter", 2, " returns center of control, as space seperated ints"},
      {"getGlobalPosition", 2, ""},
      {"setPositionGlobal", 4, "int x,y in global screen space"},
      {"setPosition", 4, "int x,y in local space"},
      {"getExtent", 2, "Get the width and height of the control."},
      {"setExtent", 4, " sets the width & height of the control."},
      {"getMinExtent", 2, "Get the minimum allowed size of the control."},
      {"startFx", 2, "Activate Fx"},
      {"stopFx", 2, "De-Activate Fx"},
      {"setFx", 3, "Set Fx style (style)"},
      {"setFxVars", 3, "Set Fx vars (vars)"},
      {"setFxMaps", 4, "Set Fx textures (tex1, tex2)"},
      {"setFxGen", 5, "Set Fx time generator (min, max, period)"},
  };
  Namespace* ns = Namespace::findExisting(StringTable->insert("GuiControl"));
  ASSERT_NE(ns, nullptr);
  size_t commands = 0;
  for (Namespace::Entry* e : ns->getEntries())
    if (e->mType != Namespace::ScriptFunctionType)
      ++commands;
  // The loop below finds a missing or changed command but would pass over an extra one; this count
  // catches that. Functions defined in script are left out of it.
  EXPECT_EQ(commands, std::size(methods));
  for (const Method& m : methods) {
    SCOPED_TRACE(m.name);
    Namespace::Entry* e = ns->lookupLocal(StringTable->insert(m.name));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->mMinArgs, m.args);
    EXPECT_EQ(e->mMaxArgs, m.args);
    EXPECT_STREQ(e->mUsage, m.usage);
  }
}

// One call has too few arguments and one too many. setPosition is refused before it runs, so the
// control stays at 10 10.
TEST_F(GuiControlConsoleTest, AWrongArgumentCountIsRefusedWithTheUsage) {
  GuiControl* ctrl = make<GuiControl>("Panel", nullptr, RectI(10, 10, 20, 20));
  eval("Panel.setPosition(5);");
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Warning, "usage: int x,y in local space"));
  eval("Panel.getExtent(1);");
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Warning, "usage: Get the width and height of the control."));
  EXPECT_EQ(ctrl->getPosition(), Point2I(10, 10));
}

// A nonzero number or the word true, whatever its case, gives true; yes and the empty text give
// false. The parent is a recording control, so its journal shows which way the assignment went.
TEST_F(GuiControlConsoleTest, VisibleFieldParsesLikeTheConsoleAndGoesThroughSetVisible) {
  struct Case {
    const char* text;
    bool visible;
  };
  const Case cases[] = {{"TRUE", true}, {"2", true}, {"yes", false}, {"0", false}, {"true", true}, {"", false}};
  GuiRecordingCtrl* parent = rec("Parent");
  GuiControl* child = make<GuiControl>("Child", parent);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A direct store puts the child in the opposite state, so each row has a real change to make.
    // Clearing the journal after it leaves just what the script line causes.
    child->mVisible = !c.visible;
    clearJournal();
    eval(std::string("Child.Visible = \"") + c.text + "\";");
    EXPECT_EQ(child->isVisible(), c.visible);
    EXPECT_EQ(eval("return Child.Visible;"), c.visible ? "1" : "0");
    // setVisible tells the parent, which a plain store would not.
    EXPECT_EQ(journal(), (std::vector<std::string>{"childResized Parent Child"}));
  }
}

// An unknown name leaves the current profile in place, through the field and through setProfile
// alike. RedProfile is assigned first, so a fallback to the default profile would be noticed.
TEST_F(GuiControlConsoleTest, ProfileFieldLooksUpByNameAndIgnoresUnknownNames) {
  GuiControlProfile* red = makeProfile("RedProfile");
  GuiControl* ctrl = make<GuiControl>("Panel");
  eval("Panel.Profile = RedProfile;");
  EXPECT_EQ(ctrl->getControlProfile(), red);
  EXPECT_EQ(eval("return Panel.Profile;"), "RedProfile");
  eval("Panel.Profile = NoSuchProfile;");
  EXPECT_EQ(ctrl->getControlProfile(), red);
  eval("Panel.setProfile(NoSuchProfile);");
  EXPECT_EQ(ctrl->getControlProfile(), red);
  eval("Panel.setProfile(GuiDefaultProfile);");
  EXPECT_EQ(ctrl->getControlProfile(), defaultProfile);
  // Inside a creation block too.
  eval("new GuiControl(Second) { Profile = \"RedProfile\"; Visible = \"0\"; };");
  GuiControl* second = nullptr;
  ASSERT_TRUE(Sim::findObject("Second", second));
  EXPECT_EQ(second->getControlProfile(), red);
  EXPECT_FALSE(second->isVisible());
}

// A global position adds the offsets of the control and its ancestors: 100 + 20 + 10 = 130 across,
// 50 + 30 + 10 = 90 down. A centre adds half the extent in whole numbers, so 10 + 5 / 2 gives 12.
TEST_F(GuiControlConsoleTest, PositionMethodsRoundTripThroughTwoAncestors) {
  GuiControl* outer = make<GuiControl>("Outer", nullptr, RectI(100, 50, 400, 400));
  GuiControl* middle = make<GuiControl>("Middle", outer, RectI(20, 30, 200, 200));
  GuiControl* inner = make<GuiControl>("Inner", middle, RectI(10, 10, 5, 5));
  // With the default minimum of 8 by 2 a resize would raise the width of 5 to 8, and the centre
  // sums below would no longer hold.
  inner->mMinExtent.set(1, 1);
  EXPECT_EQ(eval("return Inner.getCenter();"), "12 12");
  EXPECT_EQ(eval("return Inner.getPosition();"), "10 10");
  EXPECT_EQ(eval("return Inner.getGlobalPosition();"), "130 90");
  EXPECT_EQ(eval("return Inner.getGlobalCenter();"), "132 92");
  EXPECT_EQ(inner->globalToLocalCoord(Point2I(130, 90)), Point2I(0, 0));

  // Middle's global origin is 120 80, so the wanted 200 100 becomes 80 20 locally.
  eval("Inner.setPositionGlobal(200, 100);");
  EXPECT_EQ(inner->getPosition(), Point2I(80, 20));
  EXPECT_EQ(eval("return Inner.getGlobalPosition();"), "200 100");

  // The same halved extent comes off again: 50 - 2 = 48 and 60 - 2 = 58.
  eval("Inner.setCenter(50, 60);");
  EXPECT_EQ(inner->getPosition(), Point2I(48, 58));
  // With the minimum back at 8 by 2, the request for 3 by 1 is raised on both axes.
  inner->mMinExtent.set(8, 2);
  eval("Inner.setExtent(3, 1);");
  EXPECT_EQ(eval("return Inner.getExtent();"), "8 2");
  EXPECT_EQ(eval("return Inner.getMinExtent();"), "8 2");
  eval("Inner.resize(1, 2, 30, 40);");
  EXPECT_EQ(inner->getBounds(), RectI(1, 2, 30, 40));
  EXPECT_EQ(eval("return Inner.getParent();"), std::to_string(middle->getId()));
  // Outer has no parent and there is no canvas above it, so both lookups give 0, not an empty
  // text.
  EXPECT_EQ(eval("return Outer.getParent();"), "0");
  EXPECT_EQ(eval("return Inner.getRoot();"), "0");
}

// The expected flags flip from row to row, so a call that did nothing would show. Nonzero numbers
// count as true, the negative one included.
TEST_F(GuiControlConsoleTest, FlagMethodsParseBooleansLikeTheConsole) {
  GuiControl* ctrl = make<GuiControl>("Panel");
  struct Case {
    const char* script;
    bool active;
    bool canSave;
  };
  const Case cases[] = {
      {"Panel.setActive(\"TRUE\"); Panel.setCanSave(0);", true, false},
      {"Panel.setActive(\"yes\"); Panel.setCanSave(-3);", false, true},
      {"Panel.setActive(7); Panel.setCanSave(\"false\");", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    eval(c.script);
    EXPECT_EQ(ctrl->isActive(), c.active);
    EXPECT_EQ(ctrl->getCanSave(), c.canSave);
    EXPECT_EQ(eval("return Panel.isActive();"), c.active ? "1" : "0");
  }
  EXPECT_EQ(eval("return Panel.isAwake();"), "0");
  EXPECT_EQ(eval("return Panel.isVisible();"), "1");
  EXPECT_EQ(eval("return Panel.getValue();"), "");
}

// The third argument of evaluate names the file the script is taken to come from, and a control
// created meanwhile keeps that name. FromCode is made with no script running, so it must not
// inherit the name used just before.
TEST_F(GuiControlConsoleTest, ScriptFileIsTheFileRunningAtConstruction) {
  Con::evaluate("new GuiControl(FromFile);", false, "demo/ui/mainMenu.gui");
  EXPECT_EQ(eval("return FromFile.getScriptFile();"), "demo/ui/mainMenu.gui");
  make<GuiControl>("FromCode");
  EXPECT_EQ(eval("return FromCode.getScriptFile();"), "");
}

}  // namespace
