// Objects from script: new and datablock, fields, methods through namespaces, Parent:: calls.

#include <string>
#include <vector>

#include "console/consoleObject.h"
#include "console/consoleTypes.h"
#include "console/sim/simDataBlock.h"
#include "console/sim/simSet.h"
#include "core/stringFunctions.h"
#include "core/stringTable.h"
#include "scriptTest.h"

// Keeps the creation arguments it was given.
class ScriptArgsObject : public SimObject {
  // args ends up holding whatever came in, even when the call is refused, because the count is
  // checked only after the copying.
  typedef SimObject Parent;

public:
  DECLARE_CONOBJECT(ScriptArgsObject);
  // Copies each argument into a std::string, so the test can compare them after the caller's
  // pointers have gone. Up to three arguments are accepted; a fourth makes this return false,
  // which makes the script's new give 0.
  bool processArguments(S32 argc, const char** argv) override {
    for (S32 i = 0; i < argc; ++i)
      args.push_back(argv[i]);
    return argc <= 3;
  }
  std::vector<std::string> args;
};
IMPLEMENT_CONOBJECT(ScriptArgsObject);

// A datablock with a registered field whose preload fails while `broken` is set.
class ScriptTestData : public SimDataBlock {
  typedef SimDataBlock Parent;

public:
  DECLARE_CONOBJECT(ScriptTestData);
  // The base fields are registered first, then two typed members that script writes reach
  // directly. Any other name a datablock body uses, such as extra or note in the tests below,
  // becomes a dynamic field instead.
  static void initPersistFields() {
    Parent::initPersistFields();
    addField("power", TypeS32, Offset(power, ScriptTestData));
    addField("broken", TypeBool, Offset(broken, ScriptTestData));
  }
  bool preload(bool server, char errorBuffer[256]) override {
    // Counted before the failure branch, so a refused preload counts too and a value of 1 means
    // exactly one attempt.
    ++preloads;
    if (broken) {
      // This text comes back in the console error, after "preload failed for" and the object's
      // name.
      dStrcpy(errorBuffer, "it is broken");
      return false;
    }
    return Parent::preload(server, errorBuffer);
  }
  S32 power = 0;
  bool broken = false;
  S32 preloads = 0;
};
IMPLEMENT_CO_DATABLOCK_V1(ScriptTestData);

namespace {

// Adds nothing to the fixture but a suite name. Set-up and tear-down run around each test, so
// object names and script functions may be reused from one test to the next.
class ScriptObjectTest : public ScriptTest {};

TEST_F(ScriptObjectTest, NewReturnsTheIdOfARegisteredObjectInTheRootGroup) {
  std::string id = run("return new SimObject(First) { color = \"red\"; };");
  SimObject* obj = Sim::findObject("First");
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(id, obj->getIdString());
  EXPECT_EQ(obj->getGroup(), Sim::getRootGroup());
  // color is not a registered field of SimObject, so this reads a dynamic field. The lookup takes
  // the name as a string table entry, and nullptr stands for no array index.
  EXPECT_STREQ(obj->getDataField(StringTable->insert("color"), nullptr), "red");
  EXPECT_EQ(value("First.color"), "red");
  EXPECT_EQ(value(std::string(id) + ".color"), "red");   // an id literal names the object too
}

TEST_F(ScriptObjectTest, NewOfAnUnknownOrRefusedClassGivesZeroAndAnError) {
  EXPECT_EQ(run("return new NoSuchClass(X);"), "0");
  // An ASSERT, because the next line indexes the list and must not run when it is empty.
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_NE(errors()[0].find("NoSuchClass"), std::string::npos);
  EXPECT_EQ(Sim::findObject("X"), nullptr);
  // Drops the first error, so that the check after the second new can only be met by an error of
  // its own.
  clearLines();
  // SimObject accepts no creation arguments.
  EXPECT_EQ(run("return new SimObject(Y, 1, 2);"), "0");
  EXPECT_FALSE(errors().empty());
  EXPECT_EQ(Sim::findObject("Y"), nullptr);
}

TEST_F(ScriptObjectTest, CreationArgumentsReachProcessArguments) {
  // Arguments are evaluated before they are handed over, so 1 + 2 arrives as the text "3". The
  // object's name is not among them: argc is 2 here.
  run("new ScriptArgsObject(WithArgs, \"a b\", 1 + 2);");
  ScriptArgsObject* obj = nullptr;
  ASSERT_TRUE(Sim::findObject("WithArgs", obj));
  EXPECT_EQ(obj->args, (std::vector<std::string>{"a b", "3"}));
  // processArguments refusing deletes the object.
  EXPECT_EQ(run("return new ScriptArgsObject(TooMany, 1, 2, 3, 4);"), "0");
  // Four arguments exceed the limit of three, and the refused object must not stay findable under
  // its name.
  EXPECT_EQ(Sim::findObject("TooMany"), nullptr);
}

TEST_F(ScriptObjectTest, CopySourceFieldsComeFirstAndTheBodyOverrides) {
  // Copy first receives x = 1 and y = 2 from Template, then its own body sets y to 3, which gives
  // "1 3". Template keeps y = 2, so the two objects do not share field storage.
  run("new SimObject(Template) { x = 1; y = 2; }; new SimObject(Copy : Template) { y = 3; };");
  EXPECT_EQ(value("Copy.x SPC Copy.y"), "1 3");
  EXPECT_EQ(value("Template.y"), "2");
}

TEST_F(ScriptObjectTest, NestedObjectsJoinTheEnclosingSetOtherwiseInstantGroupOrRoot) {
  // Outer counts two members, Kid1 and Inner; Kid2 is counted by Inner alone, because an object
  // joins only the nearest enclosing set.
  run("new SimGroup(Outer) { new SimObject(Kid1); new SimGroup(Inner) { new SimObject(Kid2); }; };");
  EXPECT_EQ(value("Outer.getCount()"), "2");
  EXPECT_EQ(value("Kid2.getGroup() == Inner.getId()"), "1");
  EXPECT_EQ(value("Kid1.getGroup() == Outer.getId()"), "1");
  // $instantGroup is a global that outlives the statement, so it is emptied again before AtRoot is
  // made; otherwise AtRoot would land in Inner as well.
  run("$instantGroup = Inner; new SimObject(Placed); $instantGroup = \"\"; new SimObject(AtRoot);");
  EXPECT_EQ(value("Placed.getGroup() == Inner.getId()"), "1");
  EXPECT_EQ(Sim::findObject("AtRoot")->getGroup(), Sim::getRootGroup());
  // A plain object is no set: its nested objects go where top-level ones go.
  run("new SimObject(NotASet) { new SimObject(Orphan); };");
  EXPECT_EQ(Sim::findObject("Orphan")->getGroup(), Sim::getRootGroup());
}

TEST_F(ScriptObjectTest, FieldsRegisteredDynamicAndArrayed) {
  // internalName is a registered field, so the write reaches the C++ member. The indexed names are
  // dynamic: list[1] is stored as list1, and grid[2, 3] as grid2_3 with an underscore between the
  // indices.
  run("%o = new SimObject(Fielded) { internalName = \"inner\"; list[1] = \"a\"; grid[2, 3] = \"b\"; };");
  SimObject* obj = Sim::findObject("Fielded");
  ASSERT_NE(obj, nullptr);
  EXPECT_STREQ(obj->getInternalName(), "inner");
  EXPECT_EQ(value("Fielded.list[1] SPC Fielded.list1 SPC Fielded.grid2_3"), "a a b");
  EXPECT_EQ(value("Fielded.missing"), "");
  EXPECT_EQ(value("Fielded.getInternalName()"), "inner");
  // Field names ignore case, so this must change the registered member and not add a second,
  // dynamic field.
  run("Fielded.INTERNALNAME = \"changed\";");
  EXPECT_STREQ(obj->getInternalName(), "changed");
}

// A dynamic field holds what was written to it as a local would: a number stays that number
// (no trip through its six-digit text), text stays text, and C++ reads the same text.
TEST_F(ScriptObjectTest, AFieldKeepsAValueAsAVariableDoes) {
  // Each entry is script source, not a value: 1 / 3 yields a number, while the entries with inner
  // quotes yield text.
  const char* values[] = {"1 / 3", "0.1 + 0.2", "2147483647 + 1", "1e20 * 3", "-7", "\"0x10\"",
                          "\"1.50\"", "\" 7\"", "\"abc\"", "\"\"", "5 @ \"\"", "2 SPC 3"};
  // Five readings of one value: arithmetic, printing, the empty test, length, and comparison with
  // an exact third. For 1 / 3 they give 1, 0.333333, 0, 8 and 1. Had the value been stored as its
  // text, the product would be 0.999999 and the last comparison 0.
  const std::string uses = "(%v * 3) SPC %v SPC (%v $= \"\") SPC strlen(%v) SPC (%v == 1 / 3)";
  auto reading = [&](const std::string& v) {
    std::string out = uses;
    // The search resumes after the inserted text, so a replacement is never scanned again.
    for (size_t at = out.find("%v"); at != std::string::npos; at = out.find("%v", at + v.size()))
      out.replace(at, 2, v);
    return out;
  };
  for (const char* v : values) {
    SCOPED_TRACE(v);
    // What a local variable gives is the reference; the field written by assignment, in an object
    // body and through a copy source must each match it.
    const std::string local = run(std::string("%v = ") + v + "; return " + uses + ";");
    EXPECT_EQ(run(std::string("%o = new SimObject(); %o.f = ") + v + "; return " + reading("%o.f") + ";"), local);
    EXPECT_EQ(run(std::string("%o = new SimObject() { f = ") + v + "; }; return " + reading("%o.f") + ";"), local);
    // The readings are saved in %r before both objects are deleted, and the deletion frees their
    // names for the next value in the loop.
    EXPECT_EQ(run(std::string("new SimObject(KeptSrc) { f = ") + v + "; }; %o = new SimObject(KeptCopy : KeptSrc);" +
                  "%r = " + reading("%o.f") + "; KeptSrc.delete(); KeptCopy.delete(); return %r;"),
              local);
    // The global $kept receives the same expression, so C++ can compare the field's text with a
    // variable's text.
    run(std::string("new SimObject(KeptCpp); KeptCpp.f = ") + v + "; $kept = " + v + ";");
    SimObject* obj = Sim::findObject("KeptCpp");
    ASSERT_NE(obj, nullptr);
    EXPECT_STREQ(obj->getDataField(StringTable->insert("f"), nullptr), Con::getVariable("$kept"));
    // Frees the name, so that the next round's lookup finds its own object.
    obj->deleteObject();
  }
  EXPECT_EQ(run("%o = new SimObject(); %o.f = 1 / 3; return %o.f * 3;"), "1");
  EXPECT_TRUE(errors().empty());
  EXPECT_TRUE(warnings().empty());
}

// A field access finds its object once; script run in between (an index, the right side of +=)
// may delete it, and one node may reach many objects in turn.
TEST_F(ScriptObjectTest, FieldAccessesFollowObjectsThatGoOrChange) {
  // Returns 1 so that it can stand inside an expression: as the amount added, or less 1 as the
  // index 0.
  run("function killIt(%x) { %x.delete(); return 1; }");
  struct Case {
    const char* script;
    const char* expected;
  };
  // In the first row the object is gone before += stores its result. In the second the index
  // becomes 0, but f0 reads empty because its object has just been deleted. In the third neither
  // the old id nor the new object shows the old f. The fourth sends one access through four
  // objects for three rounds, so n ends as 3 * i, giving 0 3 6 9. The last rewrites a registered
  // and a dynamic field in turn: 012 and 3.
  const Case cases[] = {
      {"%o = new SimObject(); %o.f = 1; %o.f += killIt(%o); return isObject(%o);", "0"},
      {"%o = new SimObject(); %o.f0 = 5; return %o.f[killIt(%o) - 1] @ \"|\" @ isObject(%o);", "|0"},
      {"%o = new SimObject(); %o.f = 1; %p = %o; %o.delete(); %q = new SimObject(); return %p.f @ \"|\" @ %q.f;",
       "|"},
      {"for (%i = 0; %i < 4; %i++) { %o[%i] = new SimObject(); for (%j = 0; %j < %i; %j++) %o[%i].pad[%j] = %j; }"
       "for (%k = 0; %k < 3; %k++) for (%i = 3; %i >= 0; %i--) %o[%i].n = %o[%i].n + %i;"
       "return %o0.n SPC %o1.n SPC %o2.n SPC %o3.n SPC %o3.pad2;",
       "0 3 6 9 2"},
      {"%o = new SimObject(); for (%i = 0; %i < 3; %i++) { %o.internalName = %o.internalName @ %i; %o.n++; }"
       "return %o.getInternalName() SPC %o.n;",
       "012 3"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(run(c.script), c.expected) << c.script;
  EXPECT_TRUE(errors().empty());
}

TEST_F(ScriptObjectTest, ObjectExpressionsChainThroughFields) {
  // A bare word such as Leaf is stored as a name. Each step of Trunk.next.next.tag therefore looks
  // up the object named by the previous value: Branch, then Leaf, then its tag.
  run("new SimObject(Leaf) { tag = \"leaf!\"; }; new SimObject(Branch) { next = Leaf; };"
      "new SimObject(Trunk) { next = Branch; };");
  EXPECT_EQ(value("Trunk.next.next.tag"), "leaf!");
  EXPECT_EQ(value("Trunk.next.getName()"), "Branch");
}

TEST_F(ScriptObjectTest, MissingObjectsWarnOnCallsAndReadEmpty) {
  EXPECT_EQ(value("NoObj.field"), "");
  // Checked before the call below, because reading a field of a missing object is silent while
  // calling a method on it warns.
  EXPECT_TRUE(warnings().empty());
  EXPECT_EQ(value("NoObj.doIt()"), "");
  ASSERT_EQ(warnings().size(), 1u);
  EXPECT_NE(warnings()[0].find("Unable to find object: 'NoObj'"), std::string::npos);
  clearLines();
  run("new SimObject(Plain);");
  EXPECT_EQ(value("Plain.noSuchMethod()"), "");
  // The warning names the object's own namespace, Plain, and not its class.
  EXPECT_EQ(warnings(), std::vector<std::string>{"Plain::noSuchMethod: Unknown command."});
}

TEST_F(ScriptObjectTest, AnObjectsNameNamespaceSitsAboveItsClass) {
  // Hero is both an object name and a namespace. The call finds Hero::greet first, and Parent::
  // goes on from there to SimObject::greet. Extra has no functions under its name, so it starts at
  // the class.
  run("function SimObject::greet(%this) { return \"simobject\"; }"
      "function Hero::greet(%this) { return \"hero \" @ %this.getName() @ \">\" @ Parent::greet(%this); }"
      "new SimObject(Hero); new SimObject(Extra);");
  EXPECT_EQ(value("Hero.greet()"), "hero Hero>simobject");
  EXPECT_EQ(value("Extra.greet()"), "simobject");
  EXPECT_EQ(value("SimObject::greet(Hero)"), "simobject");   // Class::method(%obj)
  EXPECT_EQ(value("HERO::greet(Hero)"), "hero Hero>simobject");
}

TEST_F(ScriptObjectTest, ParentCallsGoUpFromTheFunctionsOwnNamespace) {
  // Parent:: must be resolved from the namespace that holds the running function, not from the
  // object's class. Starting at the class, SimSet::who called on a SimGroup would find itself
  // again and never end.
  run("function SimObject::who(%this) { return \"obj\"; }"
      "function SimSet::who(%this) { return \"set>\" @ Parent::who(%this); }"
      "function SimGroup::who(%this) { return \"group>\" @ Parent::who(%this); }"
      "new SimGroup(Chain);");
  EXPECT_EQ(value("Chain.who()"), "group>set>obj");
  // Naming the namespace skips SimGroup::who, although Chain is a SimGroup.
  EXPECT_EQ(value("SimSet::who(Chain)"), "set>obj");
}

TEST_F(ScriptObjectTest, MethodsReceiveTheIdFirstAndCppCanCallThem) {
  run("function SimObject::describe(%this, %a, %b) { return %this SPC %a SPC %b; } new SimObject(Callee);");
  SimObject* obj = Sim::findObject("Callee");
  ASSERT_NE(obj, nullptr);
  std::string id = obj->getIdString();
  EXPECT_EQ(value("Callee.describe(1, 2)"), id + " 1 2");
  // The parameter left out reads as empty text, hence the trailing space.
  EXPECT_EQ(value(id + ".describe(3)"), id + " 3 ");
  // The C++ call passes only the two values; the id is still put in front as %this.
  EXPECT_EQ(std::string(Con::executeMethod2(obj, "describe", "x", "y")), id + " x y");
}

TEST_F(ScriptObjectTest, CppFunctionsAndMethodsGetTextArgumentsWithTheIdFirst) {
  // These stand in for C++ functions: they return fixed text and record their arguments. The null
  // namespace makes the first one global.
  scripts.define(nullptr, "recordedFn", "fn-result");
  scripts.define("SimObject", "recordedMethod", "method-result");
  run("new SimObject(Target);");
  std::string id = Sim::findObject("Target")->getIdString();
  EXPECT_EQ(run("return recordedFn(1 + 1, \"two\", 0.5 * 3) SPC Target.recordedMethod(\"a\", 4 / 8);"),
            "fn-result method-result");
  ASSERT_EQ(scripts.calls().size(), 2u);
  EXPECT_EQ(scripts.calls()[0].name, "recordedFn");
  EXPECT_EQ(scripts.calls()[0].args, (std::vector<std::string>{"2", "two", "1.5"}));
  // The target is recorded apart from the arguments, yet its id is also the first argument, as the
  // next check shows.
  EXPECT_EQ(scripts.calls()[1].thisId, Sim::findObject("Target")->getId());
  EXPECT_EQ(scripts.calls()[1].args, (std::vector<std::string>{id, "a", "0.5"}));
}

TEST_F(ScriptObjectTest, ScriptFunctionsCalledFromCppTakeTextArguments) {
  run("function joinArgs(%a, %b) { return %a @ \"+\" @ %b; }");
  // The count includes the function name, so 3 means two arguments.
  EXPECT_STREQ(Con::executef(3, "joinArgs", "x", "y"), "x+y");
  // With one argument %b is empty. "1.50" keeps its final zero because an argument from C++ stays
  // text, and the function name matches whatever its case.
  EXPECT_STREQ(Con::executef(2, "JOINARGS", "1.50"), "1.50+");
}

TEST_F(ScriptObjectTest, AMethodMayDeleteItsOwnObject) {
  // The function runs to its end after the delete. %this still holds the id, but that id no longer
  // names an object, so isObject gives 0 and the tag reads empty.
  run("function SimObject::selfDestruct(%this) { %this.delete(); return isObject(%this) @ \"|\" @ %this.tag; }"
      "new SimObject(Doomed) { tag = \"t\"; };");
  EXPECT_EQ(value("Doomed.selfDestruct()"), "0|");
  EXPECT_EQ(Sim::findObject("Doomed"), nullptr);
}

TEST_F(ScriptObjectTest, DatablocksJoinTheirGroupAndArePreloaded) {
  run("datablock ScriptTestData(Boom) { power = 3; };");
  ScriptTestData* db = nullptr;
  ASSERT_TRUE(Sim::findObject("Boom", db));
  EXPECT_EQ(db->getGroup(), Sim::getDataBlockGroup());
  EXPECT_EQ(db->power, 3);
  EXPECT_EQ(db->preloads, 1);
  // The id must lie in the range 3 to 1026, both ends included, which leaves room for 1024 ids.
  EXPECT_GE(db->getId(), 3u);
  EXPECT_LE(db->getId(), 1026u);
}

TEST_F(ScriptObjectTest, ADatablockDefinedAgainUpdatesTheSameObject) {
  run("datablock ScriptTestData(Again) { power = 1; extra = \"a\"; };");
  SimObject* first = Sim::findObject("Again");
  ASSERT_NE(first, nullptr);
  // The second definition does not mention extra, so that field keeps "a" while power becomes 2.
  // Fields are overwritten one by one, not cleared first.
  std::string id = run("datablock ScriptTestData(Again) { power = 2; }; return Again.getId();");
  EXPECT_EQ(id, first->getIdString());
  EXPECT_EQ(Sim::findObject("Again"), first);
  EXPECT_EQ(value("Again.power SPC Again.extra"), "2 a");
  EXPECT_TRUE(errors().empty());
}

TEST_F(ScriptObjectTest, ADatablockNameTakenByAnotherClassIsAnError) {
  // A plain object holds the name first, so the datablock must be refused without touching its
  // power or its class.
  run("new SimObject(Taken) { power = 1; };");
  run("datablock ScriptTestData(Taken) { power = 9; };");
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_NE(errors()[0].find("Taken"), std::string::npos);
  EXPECT_EQ(value("Taken.power"), "1");
  EXPECT_EQ(value("Taken.getClassName()"), "SimObject");
}

TEST_F(ScriptObjectTest, DatablockCopySource) {
  run("datablock ScriptTestData(BaseData) { power = 4; note = \"n\"; };"
      "datablock ScriptTestData(DerivedData : BaseData) { note = \"d\"; };");
  EXPECT_EQ(value("DerivedData.power SPC DerivedData.note"), "4 d");
}

TEST_F(ScriptObjectTest, AFailedPreloadPrintsAnErrorAndDeletesTheDatablock) {
  // The body's fields are set before preload runs; otherwise broken would still be false there and
  // the datablock would survive.
  run("datablock ScriptTestData(Broken) { broken = true; };");
  EXPECT_EQ(Sim::findObject("Broken"), nullptr);
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_NE(errors()[0].find("preload failed for Broken: it is broken"), std::string::npos);
}

TEST_F(ScriptObjectTest, DatablockMethodsThroughTheNameNamespace) {
  // The method is defined after the datablock and is still found under its name. Called with 5, it
  // computes 2 * 10 + 5 = 25.
  run("datablock ScriptTestData(DorunData) { power = 2; };"
      "function DorunData::onHit(%db, %obj) { return %db.power * 10 + %obj; }");
  SimObject* db = Sim::findObject("DorunData");
  ASSERT_NE(db, nullptr);
  EXPECT_STREQ(Con::executeMethod1(db, "onHit", "5"), "25");
}

TEST_F(ScriptObjectTest, ScheduledCallsRunAtTheirSimulationTime) {
  // Due times are 100 for mark a, 50 for the cancelled mark x and 60 for the ping. The steps below
  // stop at 59, 60, 99 and 100, one unit before and exactly at each live deadline.
  run("function mark(%v) { $marked = $marked @ %v; }"
      "function SimObject::ping(%this, %v) { $pinged = %this.getName() @ %v; }"
      "new SimObject(Pinger);"
      "schedule(100, 0, mark, \"a\");"
      "$cancelled = schedule(50, 0, mark, \"x\");"
      "Pinger.schedule(60, ping, 7);"
      "cancel($cancelled);");
  Sim::advanceTime(59);
  EXPECT_STREQ(Con::getVariable("pinged"), "");
  Sim::advanceTime(1);
  EXPECT_STREQ(Con::getVariable("pinged"), "Pinger7");
  Sim::advanceTime(39);
  // At time 99 this covers two things: a has not fired early, and the cancelled x, due at 50, has
  // not fired at all.
  EXPECT_STREQ(Con::getVariable("marked"), "");
  Sim::advanceTime(1);
  EXPECT_STREQ(Con::getVariable("marked"), "a");
}

} // namespace
