// Global variables (plain and bound to C++ storage), number text, printing levels and tags.

#include <gtest/gtest.h>

#include <string>

#include "console/consoleInternal.h"
#include "console/consoleTypes.h"
#include "console/sim/simObject.h"
#include "fixtures/consoleTestFixture.h"
#include "math/mPoint3.h"

namespace {

using ConsoleVariablesTest = ConsoleTest;

// A variable can be written with or without the leading dollar and in any case, and all these
// spellings lead to one entry.
TEST_F(ConsoleVariablesTest, NamesIgnoreCaseAndTheDollar) {
  Con::setVariable("$Pref::Server::Difficulty", "2");
  EXPECT_STREQ(Con::getVariable("pref::server::difficulty"), "2");
  EXPECT_STREQ(Con::getVariable("$PREF::SERVER::DIFFICULTY"), "2");
  // Compares the entries themselves, which is stricter than finding equal values in two of them.
  EXPECT_EQ(Con::lookupGlobal(StringTable->insert("$pref::Server::Difficulty"), false),
            Con::lookupGlobal(StringTable->insert("Pref::Server::Difficulty"), false));
  EXPECT_STREQ(Con::getVariable("neverSet"), "");
  // With false the lookup does not create the variable. The result also shows that reading it in
  // the line above did not create one.
  EXPECT_EQ(Con::lookupGlobal(StringTable->insert("neverSet"), false), nullptr);
}

// The default stands in for a variable without text. Once there is text, its value counts even if
// it is no number, so "hello" gives 0 and false although the defaults are 5 and true.
TEST_F(ConsoleVariablesTest, TypedGettersUseTheirDefaultOnlyWhenEmpty) {
  EXPECT_EQ(Con::getIntVariable("missing", 5), 5);
  EXPECT_FLOAT_EQ(Con::getFloatVariable("missing", 2.5f), 2.5f);
  EXPECT_TRUE(Con::getBoolVariable("missing", true));
  Con::setVariable("word", "hello");
  EXPECT_EQ(Con::getIntVariable("word", 5), 0);   // a non-number reads as 0
  EXPECT_FALSE(Con::getBoolVariable("word", true));
  // The top bit of a mask makes it negative as an S32, so it is printed as a signed number.
  Con::setIntVariable("$TypeMasks::RopeObjectType", S32(0x80000000u));
  EXPECT_STREQ(Con::getVariable("$TypeMasks::RopeObjectType"), "-2147483648");
  Con::setFloatVariable("f", 0.1f);
  // As a double, 0.1f is about 0.100000001, so the number has to be rounded before it is stored as
  // text.
  EXPECT_STREQ(Con::getVariable("f"), "0.1");
  Con::setFloatVariable("whole", 3.0f);
  EXPECT_STREQ(Con::getVariable("whole"), "3");
  Con::setBoolVariable("b", true);
  EXPECT_STREQ(Con::getVariable("b"), "1");
  EXPECT_TRUE(Con::getBoolVariable("b"));
}

// Values past S32_MAX wrap: 2147483648 becomes S32_MIN and 4294967295 becomes -1. Fractions and
// trailing letters are dropped, exponents are honoured, and text without a usable number gives 0,
// as do "inf" and "nan".
TEST_F(ConsoleVariablesTest, IntegerTextParsesAsSigned32Bit) {
  const struct {
    const char* text;
    S32 value;
  } cases[] = {
      {"0x80000000", S32_MIN}, {"0xFFFFFFFF", -1},          {"0x7fffffff", S32_MAX}, {"2147483648", S32_MIN},
      {"4294967295", -1},      {"-2147483648", S32_MIN},    {"  42", 42},            {"3.99", 3},
      {"-3.99", -3},           {"12abc", 12},               {"abc", 0},              {"", 0},
      {"1e3", 1000},           {"0x", 0},                   {"inf", 0},              {"nan", 0},
      {"-0x10", -16},          {".5", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Con::parseInt(c.text), c.value) << '"' << c.text << '"';
    Con::setVariable("n", c.text);
    // The same text must give the same integer through an entry, so the two ways of reading cannot
    // drift apart.
    EXPECT_EQ(Con::lookupGlobal(StringTable->insert("n"), false)->getIntValue(), c.value) << c.text;
  }
  char buf[32];
  // Whole numbers in the S32 range print with all their digits, so 1234567 is not shortened to
  // six. 2147483648 is one past that range and gets the general form. Negative zero prints without
  // its sign.
  const struct {
    F64 value;
    const char* text;
  } prints[] = {{3.0, "3"}, {-2147483648.0, "-2147483648"}, {2147483648.0, "2.14748e+09"}, {0.5, "0.5"},
                {1234567.0, "1234567"}, {-0.0, "0"}};
  for (const auto& p : prints) {
    Con::formatNumber(buf, sizeof(buf), p.value);
    EXPECT_STREQ(buf, p.text);
  }
}

// An entry can be set as text or as a number and read as either. The pointer may be kept, as
// adding other variables does not move it.
TEST_F(ConsoleVariablesTest, EntryHandlesKeepNumberAndTextInStep) {
  Con::Dictionary::Entry* e = Con::lookupGlobal(StringTable->insert("$counter"), true);
  ASSERT_NE(e, nullptr);
  e->setFloatValue(2.5);
  EXPECT_STREQ(Con::getVariable("counter"), "2.5");
  e->setIntValue(7);
  EXPECT_STREQ(e->getStringValue(), "7");
  Con::setVariable("counter", "0x10");
  // The number comes from the text "0x10", but the text itself stays as it was written, which the
  // last check confirms.
  EXPECT_EQ(e->getIntValue(), 16);
  EXPECT_DOUBLE_EQ(e->getFloatValue(), 16.0);
  // Entries stay put while others are added.
  for (int i = 0; i < 500; ++i)
    Con::setIntVariable(("filler" + std::to_string(i)).c_str(), i);
  EXPECT_EQ(Con::lookupGlobal(StringTable->insert("counter"), false), e);
  EXPECT_STREQ(e->getStringValue(), "0x10");
}

// Bound variables, seen from both sides, for each bindable type.
TEST_F(ConsoleVariablesTest, BoundVariablesReadAndWriteTheirStorage) {
  bool b = true;
  S32 i = 3;
  F32 f = 0.5f;
  const char* s = StringTable->insert("start", true);
  Point3F p(1, 2, 3);
  SimObjectPtr<SimObject> o;
  // The addresses are handed over, not the values. From here on the console and the C++ variables
  // share their storage, so the variables must live as long as the binding is used.
  Con::addVariable("bBool", TypeBool, &b);
  Con::addVariable("$bInt", TypeS32, &i);
  Con::addVariable("bFloat", TypeF32, &f);
  Con::addVariable("bString", TypeString, &s);
  Con::addVariable("bPoint", TypePoint3F, &p);
  Con::addVariable("bObject", TypeSimObjectPtr, &o);

  // C++ writes, the console reads.
  EXPECT_STREQ(Con::getVariable("bbool"), "1");
  EXPECT_STREQ(Con::getVariable("$BINT"), "3");
  EXPECT_STREQ(Con::getVariable("bFloat"), "0.5");
  EXPECT_STREQ(Con::getVariable("bString"), "start");
  EXPECT_STREQ(Con::getVariable("bPoint"), "1 2 3");
  EXPECT_STREQ(Con::getVariable("bObject"), "");
  auto* target = new SimObject;
  ASSERT_TRUE(target->registerObject("Target"));
  o = target;
  // The assignment above went straight to the C++ variable, and the console sees it without being
  // told. The object is shown by name.
  EXPECT_STREQ(Con::getVariable("bObject"), "Target");
  EXPECT_EQ(Con::getIntVariable("bInt"), 3);
  EXPECT_FLOAT_EQ(Con::getFloatVariable("bFloat"), 0.5f);

  // The console writes, C++ reads.
  const struct {
    const char* name;
    const char* text;
    // The text after a round trip through the storage, which may differ from what was written: "4
    // 5" fills the missing part with 0, and an id comes back as the object's name.
    const char* readBack;
  } writes[] = {
      {"bBool", "false", "0"},       {"bInt", "0x80000000", "-2147483648"}, {"bFloat", "1e-3", "0.001"},
      {"bString", "Mixed Case", "Mixed Case"}, {"bPoint", "4 5", "4 5 0"}, {"bObject", target->getIdString(), "Target"},
  };
  for (const auto& w : writes) {
    Con::setVariable(w.name, w.text);
    EXPECT_STREQ(Con::getVariable(w.name), w.readBack) << w.name;
  }
  EXPECT_FALSE(b);
  EXPECT_EQ(i, S32_MIN);
  EXPECT_FLOAT_EQ(f, 0.001f);
  EXPECT_STREQ(s, "Mixed Case");
  EXPECT_EQ(p, Point3F(4, 5, 0));
  EXPECT_EQ(o, target);
  Con::getFloatVariable("bFloat");   // the entry handle sees the storage too
  // Writing through an entry must also reach the bound storage and not just a value cached in the
  // entry.
  Con::lookupGlobal(StringTable->insert("bInt"), false)->setIntValue(11);
  EXPECT_EQ(i, 11);
  Con::setVariable("bObject", "0");
  // The text "0" clears an object reference.
  EXPECT_EQ(o, nullptr);
}

// A number assigned in script reaches numeric storage as the number, not as its printed text.
TEST_F(ConsoleVariablesTest, BoundVariablesTakeScriptNumbersAsNumbers) {
  bool b = false;
  S32 i = 0;
  F32 f = 0;
  Con::addVariable("nBool", TypeBool, &b);
  Con::addVariable("nInt", TypeS32, &i);
  Con::addVariable("nFloat", TypeF32, &f);
  // 3000000000 wraps to 3000000000 - 4294967296 = -1294967296. Floats near 16777216 are 2 apart,
  // so 16777217.5 is stored as 16777218 and the difference is 2; going through the text
  // 1.67772e+07 would have lost it.
  const struct {
    const char* script;
    const char* result;
  } cases[] = {
      {"$nInt = 4294967295; return $nInt & 0xFF;", "255"},
      {"$nInt = 0xFFFFFFFF; return $nInt | 0;", "-1"},
      {"$nInt = 3000000000; return $nInt;", "-1294967296"},
      {"$nFloat = 16777217.5; return $nFloat - 16777216;", "2"},
      {"$nFloat = 0.1234567; return $nFloat;", "0.123457"},
      {"$nBool = 0.5; return $nBool;", "1"},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(Con::evaluate(c.script), c.result) << c.script;
  Con::evaluate("$nInt = 4294967295; $nFloat = 0.1234567;");
  EXPECT_EQ(i, -1);
  // An exact comparison on purpose of precision: the printed text "0.123457" would have produced a
  // different float.
  EXPECT_EQ(f, 0.1234567f);
  // Left over from the last row of the table, where 0.5 counted as true; cutting it to an integer
  // first would have given false.
  EXPECT_TRUE(b);
}

// Levels 0, 1 and 2 are normal, warning and error. Script commands and C++ calls end in the same
// list, echo and error join their arguments without spaces, and a line break inside the text
// starts a new entry.
TEST_F(ConsoleVariablesTest, PrintingGoesOutAtThreeLevelsLineByLine) {
  Con::printf("n %d", 1);
  Con::warnf("w %s", "two");
  Con::errorf(ConsoleLogEntry::General, "e %g", 0.5);
  Con::executef(4, "echo", "a", "b", "c");
  Con::executef(2, "warn", "careful");
  Con::executef(3, "error", "bad ", "thing");
  Con::printf("first\nsecond");
  const std::vector<ConsoleTest::Line> expected = {
      {0, "n 1"}, {1, "w two"}, {2, "e 0.5"}, {0, "abc"}, {1, "careful"}, {2, "bad thing"}, {0, "first"}, {0, "second"},
  };
  // Must hold before the loop, which indexes both lists by the expected size.
  ASSERT_EQ(lines().size(), expected.size());
  for (size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(lines()[k].level, expected[k].level) << k;
    EXPECT_EQ(lines()[k].text, expected[k].text) << k;
  }
  // Long lines are not cut.
  const std::string big(5000, 'x');
  Con::printf("%s", big.c_str());
  EXPECT_EQ(lastLine().text.size(), 5000u);
}

// Equal text gets the same tag, numbered from 1, so 0 can mean that there is no tag. A restart of
// the console empties the table and numbering begins again.
TEST_F(ConsoleVariablesTest, TaggedStringsShareTagsAndShowAsCharacterOneAndNumber) {
  const U32 a = Con::addTaggedString("hello");
  const U32 b = Con::addTaggedString("world");
  EXPECT_EQ(a, 1u);
  EXPECT_EQ(b, 2u);
  EXPECT_EQ(Con::addTaggedString("hello"), a);
  EXPECT_NE(Con::addTaggedString("Hello"), a);   // tags keep case
  EXPECT_STREQ(Con::getTaggedString(b), "world");
  // Tag 0 and a number not handed out both give null, not an empty string.
  EXPECT_EQ(Con::getTaggedString(0), nullptr);
  EXPECT_EQ(Con::getTaggedString(99), nullptr);
  // The literal is split in two because a hexadecimal escape takes in every hex digit that
  // follows, and "\x012" would be read as one character.
  EXPECT_STREQ(Con::tagValue(b), "\x01" "2");
  EXPECT_EQ(Con::getTagNumber(Con::tagValue(12)), 12u);
  // Digits without the leading marker character are ordinary text and not a tag, so the result is
  // 0.
  EXPECT_EQ(Con::getTagNumber("12"), 0u);
  Con::shutdown();
  Con::init();
  EXPECT_EQ(Con::getTaggedString(a), nullptr);
  EXPECT_EQ(Con::addTaggedString("again"), 1u);
}

}  // namespace
