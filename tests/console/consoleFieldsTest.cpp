// Registered fields of every console type through their text form, arrays and groups, protected
// fields, field-list edits, dynamic fields and datablock references.

#include <gtest/gtest.h>

#include <string>

#include "console/consoleTypes.h"
#include "console/sim/simDataBlock.h"
#include "fixtures/consoleTestFixture.h"
#include "math/mColor.h"
#include "math/mMatrix.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"

// Drives the fields of a script-visible object through their text form and checks the C++ storage
// behind them. FieldProbe registers its members in initPersistFields, and FieldProbeData is the
// datablock class that its db reference accepts. The fixture registers an object named Probe
// before the test body runs, and its set and get helpers intern a field name and go through
// setDataField and getDataField. Values stay on that object for the whole test, so a later step
// starts from what an earlier one wrote. Other tests reach the same fields from script, by
// copying, or by writing them out as text.
class FieldProbeData : public SimDataBlock {
  typedef SimDataBlock Parent;

public:
  DECLARE_CONOBJECT(FieldProbeData);
};
IMPLEMENT_CO_DATABLOCK_V1(FieldProbeData);
DECLARE_CONSOLETYPE(FieldProbeData);
IMPLEMENT_CONSOLETYPE(FieldProbeData);

// Pairs a stored number with its text. "right" has the number 0, and it is also what the field
// shows after a text that is not in the table.
static const EnumTable::Enums gSideEnums[] = {{0, "right"}, {1, "width"}, {2, "left"}};
// The count must match the length of the array above, since a pointer alone does not carry it.
static const EnumTable gSideTable(3, gSideEnums);

// Has storage for each kind of field under test. Some storage is reached by more than one field:
// position and rotation share mat, and b and bAgain share b.
class FieldProbe : public SimObject {
  typedef SimObject Parent;

public:
  DECLARE_CONOBJECT(FieldProbe);
  bool b = false;
  S32 i = 0;
  F32 f = 0;
  const char* s = nullptr;
  const char* cs = nullptr;
  const char* file = nullptr;
  S32 side = 0;
  Point2I p2i;
  Point2F p2f;
  Point3F p3f;
  ColorF cf;
  ColorI ci;
  MatrixF mat;
  SimObjectPtr<SimObject> obj;
  SimObjectPtr<FieldProbeData> db;
  S32 slots[3] = {0, 0, 0};
  // Registered as four fields with names of their own, unlike slots, which is one field with three
  // elements.
  S32 camnode[4] = {0, 0, 0, 0};
  F32 guarded = 0;
  // Counts calls of the setter, refused values included, so a test can tell a refusal from a
  // setter that was not run.
  S32 setterCalls = 0;

  // Stores nothing itself: the return value decides whether the text is then written to the field.
  // "2.5" returns true and reaches guarded, while "-1" returns false and leaves the old number,
  // though setterCalls has gone up in both cases.
  static bool setGuarded(ConsoleObject* o, const char* data) {
    auto* self = static_cast<FieldProbe*>(o);
    ++self->setterCalls;
    return Con::parseNumber(data) >= 0;   // negative values are refused
  }
  // Receives the field's value already turned into text and may replace it. Zero reads as "none"
  // and other values pass unchanged. The std::string makes this a comparison of characters and not
  // of pointers.
  static const char* getGuarded(ConsoleObject*, const char* data) {
    return std::string(data) == "0" ? "none" : data;
  }

  // The parent's fields are registered first, which puts them at the front of the list. The order
  // test relies on that and on the order of the calls below.
  static void initPersistFields() {
    Parent::initPersistFields();
    // Fields added before the matching endGroup carry the group's name. The group itself enters
    // the list as a start and an end marker.
    addGroup("Values", "plain values");
    addField("b", TypeBool, Offset(b, FieldProbe));
    addField("i", TypeS32, Offset(i, FieldProbe));
    addField("f", TypeF32, Offset(f, FieldProbe));
    addField("s", TypeString, Offset(s, FieldProbe));
    addField("cs", TypeCaseString, Offset(cs, FieldProbe));
    addField("file", TypeFilename, Offset(file, FieldProbe));
    // The element count of 1 has to be written out here because the enum table comes after it.
    addField("side", TypeEnum, Offset(side, FieldProbe), 1, &gSideTable);
    endGroup("Values");
    addGroup("Vectors");
    addField("p2i", TypePoint2I, Offset(p2i, FieldProbe));
    addField("p2f", TypePoint2F, Offset(p2f, FieldProbe));
    addField("p3f", TypePoint3F, Offset(p3f, FieldProbe));
    addField("cf", TypeColorF, Offset(cf, FieldProbe));
    addField("ci", TypeColorI, Offset(ci, FieldProbe));
    // This field and the next name the same matrix but different parts of it, so writing one must
    // leave the other as it was.
    addField("position", TypeMatrixPosition, Offset(mat, FieldProbe));
    addField("rotation", TypeMatrixRotation, Offset(mat, FieldProbe));
    endGroup("Vectors");
    // The groups are closed by now, so this field and those added after it have no group name.
    addField("obj", TypeSimObjectPtr, Offset(obj, FieldProbe));
    addField("db", TypeFieldProbeDataPtr, Offset(db, FieldProbe));
    // The 3 is the element count, which sets the valid indexes to 0 through 2 and must match the
    // array's length.
    addField("slots", TypeS32, Offset(slots, FieldProbe), 3);
    // A numbered family: each member is a field of its own.
    static const char* names[] = {"Camnode1", "Camnode2", "Camnode3", "Camnode4"};
    // Names count from 1 and the array from 0: for k = 2 the field Camnode3 lies two S32 past the
    // start and is camnode[2].
    for (S32 k = 0; k < 4; ++k)
      addField(names[k], TypeS32, Offset(camnode, FieldProbe) + dsize_t(k) * sizeof(S32));
    // Besides the storage, a protected field takes a function that can refuse a write and one that
    // can change the text read back.
    addProtectedField("guarded", TypeF32, Offset(guarded, FieldProbe), &setGuarded, &getGuarded);
    // Exists only to be taken out again, so that the list can be checked for leaving no trace of
    // it.
    addField("dropped", TypeS32, Offset(i, FieldProbe));
    removeField("dropped");
    // Goes in directly behind "b" and takes on its group, although that group was closed long
    // before this call.
    addFieldAfter("b", "bAgain", TypeBool, Offset(b, FieldProbe));
  }
};
IMPLEMENT_CONOBJECT(FieldProbe);

namespace {

class ConsoleFieldsTest : public ConsoleTest {
protected:
  // The base set-up has to run first, because registering an object needs the console and the
  // simulation to be up.
  void SetUp() override {
    ConsoleTest::SetUp();
    probe = new FieldProbe;
    ASSERT_TRUE(probe->registerObject("Probe"));
  }
  // A null array means that no index is given. The name is interned first, as field names are
  // passed on as string table entries.
  void set(const char* field, const char* value, const char* array = nullptr) {
    probe->setDataField(StringTable->insert(field), array, value);
  }
  // Copies the text into a std::string, so the result does not depend on a buffer that a later
  // call might reuse.
  std::string get(const char* field, const char* array = nullptr) {
    return probe->getDataField(StringTable->insert(field), array);
  }
  FieldProbe* probe = nullptr;
};

// Writes each text and reads it back in its normal form. The same object serves all rows, so a row
// such as "abc" for i, which expects 0, also shows that the earlier -7 was overwritten.
TEST_F(ConsoleFieldsTest, EveryConsoleTypeRoundTripsThroughText) {
  auto* data = new FieldProbeData;
  ASSERT_TRUE(data->registerObject("ProbeData"));
  auto* unnamed = new SimObject;
  ASSERT_TRUE(unnamed->registerObject());
  // Kept in a variable of its own because the table below stores pointers into this string.
  const std::string unnamedId = unnamed->getIdString();

  // Integers wrap to 32 bits, so 4294967295 becomes -1, and fractions are cut towards zero.
  // Missing vector parts become 0. A colour with three parts gets full alpha, but with two parts
  // both missing ones are 0. Integer colour parts are held to 0 through 255, so 300 becomes 255
  // and -5 becomes 0.
  const struct {
    const char* field;
    const char* input;
    const char* expected;
  } cases[] = {
      {"b", "true", "1"},
      {"b", "TRUE", "1"},
      {"b", "0.0", "0"},
      {"b", "2", "1"},
      {"b", "yes", "0"},
      {"i", "42", "42"},
      {"i", "0x80000000", "-2147483648"},
      {"i", "4294967295", "-1"},
      {"i", "-7.9", "-7"},
      {"i", "abc", "0"},
      {"f", "1.5", "1.5"},
      {"f", "0.1", "0.1"},
      {"f", "1e10", "1e+10"},
      {"f", "-0.25", "-0.25"},
      {"f", "x", "0"},
      {"s", "Hello World", "Hello World"},
      {"s", "hello world", "hello world"},   // spelling kept even when the other spelling is interned
      {"cs", "MiXeD", "MiXeD"},
      {"file", "data/shapes/a.dts", "data/shapes/a.dts"},
      {"side", "LEFT", "left"},
      {"side", "width", "width"},
      {"side", "bogus", "right"},
      {"p2i", "3 -4", "3 -4"},
      {"p2i", "5", "5 0"},
      {"p2f", "1.5 2", "1.5 2"},
      {"p3f", "1 2", "1 2 0"},
      {"p3f", "1 -2.5 3e2", "1 -2.5 300"},
      {"p3f", "", "0 0 0"},
      {"cf", "0.5 0.25 1 1", "0.5 0.25 1 1"},
      {"cf", "1 0 0", "1 0 0 1"},
      {"cf", "1 0", "1 0 0 0"},
      {"ci", "10 20 30", "10 20 30 255"},
      {"ci", "255 128 0 300", "255 128 0 255"},
      {"ci", "-5 1 2 3", "0 1 2 3"},
      {"position", "1 2 3", "1 2 3"},
      {"position", "4", "4 0 0"},
      {"rotation", "0 0 1 90", "0 0 1 90"},
      {"rotation", "1 0 0 45", "1 0 0 45"},
      {"obj", "Probe", "Probe"},
      {"obj", unnamedId.c_str(), unnamedId.c_str()},
      {"obj", "", ""},
      {"db", "ProbeData", "ProbeData"},
      {"db", data->getIdString(), "ProbeData"},
      {"db", "", ""},
  };
  for (const auto& c : cases) {
    set(c.field, c.input);
    EXPECT_EQ(get(c.field), c.expected) << c.field << " <- \"" << c.input << '"';
  }
  // Unreadable numbers and an unknown enum word fall back to a value without printing anything.
  EXPECT_TRUE(lines().empty());
}

// Looks at the members directly, because a field that wrote to the wrong place could still read
// its own text back correctly.
TEST_F(ConsoleFieldsTest, TypesWriteTheRightStorage) {
  set("position", "1 2 3");
  set("rotation", "0 0 1 90");
  EXPECT_EQ(probe->mat.getPosition(), Point3F(1, 2, 3));   // rotation keeps the position
  // With a = 90 degrees the expected vector is (1, 0, 0). Sine and cosine are not exact in floats,
  // so a small tolerance is allowed.
  const Point3F forward = probe->mat.getForwardVector();
  EXPECT_NEAR(forward.x, 1.0f, 1e-5f);   // about z by a, (0, 1, 0) goes to (sin a, cos a, 0)
  EXPECT_NEAR(forward.y, 0.0f, 1e-5f);
  set("ci", "1 2 3 4");
  EXPECT_EQ(probe->ci.red, 1);
  EXPECT_EQ(probe->ci.alpha, 4);
  set("side", "left");
  // What is stored is the number paired with "left" in the table, not the text.
  EXPECT_EQ(probe->side, 2);
  set("cs", "Ladder");
  EXPECT_STREQ(probe->cs, "Ladder");
}

// A typed reference accepts objects of its own class only. A wrong object leaves it null and
// prints one line at the normal level, not a warning.
TEST_F(ConsoleFieldsTest, DatablockReferencesCheckTheirClass) {
  auto* plain = new SimObject;
  ASSERT_TRUE(plain->registerObject("NotData"));
  set("db", "NotData");
  EXPECT_EQ(probe->db, nullptr);
  EXPECT_EQ(get("db"), "");
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0].level, U32(ConsoleLogEntry::Normal));
  EXPECT_EQ(lines()[0].text, "Object 'NotData' is not a member of the 'FieldProbeData' data block class");
  clearLines();
  set("db", "NoSuchThing");
  // A name that belongs to no object gives the same text as an object of the wrong class.
  EXPECT_EQ(countLines(ConsoleLogEntry::Normal,
                       "Object 'NoSuchThing' is not a member of the 'FieldProbeData' data block class"),
            1u);
}

// A reference must not outlive its object: after the delete the field and the bound variable
// read as none, and an object made afterwards (perhaps in the same memory) is not named by them.
TEST_F(ConsoleFieldsTest, ReferencesReadAsNoneOnceTheirObjectIsDeleted) {
  // These two are bound to console variables, so that references outside an object are tested
  // along with the fields.
  SimObjectPtr<SimObject> boundObj;
  SimObjectPtr<FieldProbeData> boundDb;
  Con::addVariable("refObj", TypeSimObjectPtr, &boundObj);
  Con::addVariable("refDb", TypeFieldProbeDataPtr, &boundDb);
  const struct {
    const char* make;   // evaluates to the new object's id
    const char* field;
    const char* variable;
  } cases[] = {
      {"return new SimObject(Target);", "obj", "$refObj"},
      {"return new SimObject();", "obj", "$refObj"},
      {"datablock FieldProbeData(TargetData) {}; return TargetData.getId();", "db", "$refDb"},
  };
  for (const auto& c : cases) {
    const std::string id = Con::evaluate(c.make);
    SimObject* target = Sim::findObject(id.c_str());
    ASSERT_NE(target, nullptr) << c.make;
    // Taken while the object still exists. It is the text a live reference should show, the name
    // or, for an unnamed object, the id.
    const std::string shown = Con::objectRefText(target);
    const std::string field = std::string("Probe.") + c.field;
    // Builds a script that points the field and the variable at the same object, in the form
    // "Probe.obj = id; $refObj = id;".
    Con::evaluate((field + " = " + id + "; " + c.variable + " = " + id + ";").c_str());
    EXPECT_EQ(Con::evaluate(("return " + field + ";").c_str()), shown) << c.make;
    EXPECT_EQ(Con::evaluate((std::string("return ") + c.variable + ";").c_str()), shown) << c.make;

    target->deleteObject();
    // The first round reads right after the delete. The second reads after a new object was made,
    // which may lie at the old address or, in the named cases, has the old name.
    for (int round = 0; round < 2; ++round) {
      EXPECT_EQ(Con::evaluate(("return " + field + ";").c_str()), std::string()) << c.make << round;
      EXPECT_EQ(Con::evaluate((std::string("return ") + c.variable + ";").c_str()), std::string())
          << c.make << round;
      EXPECT_EQ(Con::evaluate(("return isObject(" + field + ");").c_str()), std::string("0")) << c.make;
      // A new object of the same class, as the next round would find it.
      Con::evaluate(c.make);
    }
    // Removes the named objects made in the rounds, so that the next case can use the names again.
    Con::evaluate("if (isObject(Target)) Target.delete(); if (isObject(TargetData)) TargetData.delete();");
  }
  // Asks the references themselves, as empty text alone would not show that the pointers were
  // cleared.
  EXPECT_TRUE(probe->obj.isNull());
  EXPECT_TRUE(probe->db.isNull());
  EXPECT_TRUE(boundObj.isNull());
  EXPECT_TRUE(boundDb.isNull());
}

// Elements of an array field are picked by an index given as text. A family of numbered fields can
// be reached in the same way, by the name without its number plus the index.
TEST_F(ConsoleFieldsTest, ArraysAndNumberedFamilies) {
  set("slots", "10", "0");
  set("slots", "11", "1");
  set("slots", "12", "2");
  EXPECT_EQ(probe->slots[1], 11);
  EXPECT_EQ(get("slots", "2"), "12");
  EXPECT_EQ(get("slots"), "10");   // no index is element 0
  set("slots", "99", "3");         // out of range: refused with a warning
  EXPECT_EQ(linesAt(ConsoleLogEntry::Warning).size(), 1u);
  EXPECT_EQ(probe->camnode[3], 0);
  // The refused write must not turn into a dynamic field such as slots3 either.
  EXPECT_EQ(probe->getDynamicFieldCount(), 0u);

  set("Camnode2", "5");
  set("CAMNODE", "7", "3");   // family member reached as an element
  // The index joins the name before the lookup, so "CAMNODE" with "3" means Camnode3. That is
  // camnode[2], because the names start at 1.
  EXPECT_EQ(probe->camnode[1], 5);
  EXPECT_EQ(probe->camnode[2], 7);
  EXPECT_EQ(get("camnode3"), "7");
  EXPECT_EQ(probe->getDynamicFieldCount(), 0u);
}

// Turns the list into plain strings, with "<" before the start of a group and ">" before its end,
// so that one comparison covers both name and position.
TEST_F(ConsoleFieldsTest, FieldListKeepsGroupsOrderAndEdits) {
  const AbstractClassRep::FieldList& list = probe->getFieldList();
  std::vector<std::string> order;
  for (const auto& f : list)
    order.push_back(std::string(f.isGroupMarker() ? (f.type == AbstractClassRep::StartGroupFieldType ? "<" : ">") : "") +
                    f.pFieldname);
  // SimObject's fields first, then this class's in registration order.
  ASSERT_GE(order.size(), 6u);
  EXPECT_EQ(order[0], "internalName");
  EXPECT_EQ(order[1], "Enabled");
  EXPECT_EQ(order[2], "<Values");
  EXPECT_EQ(order[3], "b");
  EXPECT_EQ(order[4], "bAgain");   // inserted after "b"
  EXPECT_EQ(order[5], "i");
  EXPECT_EQ(probe->findField(StringTable->insert("dropped")), nullptr);
  // The lookup ignores case: the field was registered as "p3f".
  const AbstractClassRep::Field* p3 = probe->findField(StringTable->insert("P3F"));
  ASSERT_NE(p3, nullptr);
  EXPECT_STREQ(p3->pGroupname, "Vectors");
  // Registered outside any group, which is shown by a null name and not by an empty one.
  EXPECT_EQ(probe->findField(StringTable->insert("obj"))->pGroupname, nullptr);
  EXPECT_STREQ(probe->findField(StringTable->insert("bAgain"))->pGroupname, "Values");
  EXPECT_EQ(probe->findField(StringTable->insert("Values")), nullptr);   // groups are not fields
}

TEST_F(ConsoleFieldsTest, ProtectedFieldsRunTheirSetterAndGetter) {
  set("guarded", "2.5");
  EXPECT_FLOAT_EQ(probe->guarded, 2.5f);
  set("guarded", "-1");
  EXPECT_FLOAT_EQ(probe->guarded, 2.5f);
  // The refused "-1" ran the setter as well, which makes two calls at this point.
  EXPECT_EQ(probe->setterCalls, 2);
  set("guarded", "0");
  EXPECT_EQ(get("guarded"), "none");
}

// A name that is not registered becomes a dynamic field when it is set. An index is simply joined
// to it, so "item" with "2" and "item2" are the same field.
TEST_F(ConsoleFieldsTest, DynamicFieldsIgnoreCaseAndJoinArrayNames) {
  // Reading an unknown name gives an empty string and does not create the field, as the count of 2
  // further down confirms.
  EXPECT_EQ(get("notAField"), "");
  set("Colour", "red");
  EXPECT_EQ(get("COLOUR"), "red");
  set("item", "sword", "2");
  EXPECT_EQ(get("item2"), "sword");
  EXPECT_EQ(get("ITEM", "2"), "sword");
  EXPECT_EQ(probe->getDynamicFieldCount(), 2u);
  set("colour", "blue");
  EXPECT_EQ(get("Colour"), "blue");
  // Setting "colour" replaced the value of "Colour" instead of adding a third field.
  EXPECT_EQ(probe->getDynamicFieldCount(), 2u);
}

TEST_F(ConsoleFieldsTest, EnabledIsAFieldAndTrueOnANewObject) {
  EXPECT_TRUE(probe->isEnabled());
  EXPECT_EQ(get("enabled"), "1");
  set("Enabled", "false");
  EXPECT_FALSE(probe->isEnabled());
  // Goes through the C++ setter this time; the field must show the change, since both work on the
  // same state.
  probe->setEnabled(true);
  EXPECT_EQ(get("Enabled"), "1");
}

TEST_F(ConsoleFieldsTest, AssignFieldsFromCopiesRegisteredAndDynamicFields) {
  set("i", "5");
  set("p3f", "1 2 3");
  set("s", "text");
  set("slots", "8", "2");
  set("extra", "dyn");
  auto* copy = new FieldProbe;
  // Copying takes place before the new object is registered, so it must not depend on an id or a
  // name.
  copy->assignFieldsFrom(probe);
  ASSERT_TRUE(copy->registerObject());
  EXPECT_EQ(copy->i, 5);
  EXPECT_EQ(copy->p3f, Point3F(1, 2, 3));
  EXPECT_STREQ(copy->s, "text");
  EXPECT_EQ(copy->slots[2], 8);
  // The std::string on the right makes this a comparison of text and not of two pointers.
  EXPECT_EQ(copy->getDataField(StringTable->insert("extra"), nullptr), std::string("dyn"));
  // Across classes only the fields both have are copied.
  auto* plain = new SimObject;
  plain->assignFieldsFrom(probe);
  EXPECT_EQ(plain->getDataField(StringTable->insert("extra"), nullptr), std::string("dyn"));
  // SimObject has no field i, so the value is left out and must not appear as a dynamic field
  // either.
  EXPECT_EQ(plain->getDataField(StringTable->insert("i"), nullptr), std::string(""));
  // This object was never registered, so the test deletes it directly.
  delete plain;
}

// Produces lines that could be read back as script assignments. Quotes and line breaks inside a
// value are escaped, and a field with empty text is left out, as "empty" is here.
TEST_F(ConsoleFieldsTest, WriteFieldsListsNonEmptyFieldsEscaped) {
  auto* fresh = new SimObject;
  ASSERT_TRUE(fresh->registerObject());
  fresh->setInternalName("inner");
  fresh->setDataField(StringTable->insert("note"), nullptr, "say \"hi\"\n");
  fresh->setDataField(StringTable->insert("empty"), nullptr, "");
  std::string out;
  // The second argument is the indent level; one level gives three spaces.
  fresh->writeFields(out, 1);
  EXPECT_EQ(out, "   internalName = \"inner\";\n   Enabled = \"1\";\n   note = \"say \\\"hi\\\"\\n\";\n");
  std::string arrays;
  set("slots", "4", "1");
  // Array elements are written one by one with their index. An element holding 0 is listed too,
  // because its text "0" is not empty.
  probe->writeFields(arrays, 0);
  EXPECT_NE(arrays.find("slots[1] = \"4\";\n"), std::string::npos);
  EXPECT_NE(arrays.find("slots[0] = \"0\";\n"), std::string::npos);
}

}  // namespace
