// Numbers, operators and the printing rule, seen through script expressions.

#include "scriptTest.h"

#include "console/consoleInternal.h"
#include "core/stringTable.h"

namespace {

// One row of a table: script source for a single expression and the exact text its value must
// print as.
struct ExprCase {
  const char* expr;
  const char* expected;
};

class ScriptValueTest : public ScriptTest {};

TEST_F(ScriptValueTest, NumbersPrintAsIntegersOnlyWhenWholeAndInSigned32BitRange) {
  // A whole number within the signed 32-bit range prints in full; anything else gets six
  // significant digits. So 2147483647 prints as it is, while one more gives 2.14748e+09. The lower
  // bound -2147483648 is still inside the range.
  const ExprCase cases[] = {
      {"1 + 2", "3"},
      {"7 / 2", "3.5"},
      {"1.50", "1.5"},
      {"0.1 + 0.2", "0.3"},
      {"1 / 3", "0.333333"},
      {"2147483647 + 0", "2147483647"},
      {"2147483647 + 1", "2.14748e+09"},
      {"-2147483648", "-2147483648"},
      {"-2147483647 - 2", "-2.14748e+09"},
      {"1e3", "1000"},
      {"10000000 * 1000", "1e+10"},
      {"1000000 * 1000", "1000000000"},
      {"3000000000", "3e+09"},
      {"-0.0 * 1", "0"},
      {"1.50 @ \"\"", "1.5"},
      {"\"1.50\"", "1.50"},   // text stays as written until arithmetic touches it
      {"\"1.50\" + 0", "1.5"},
      {"-\"3\"", "-3"},
  };
  for (const ExprCase& c : cases)
    EXPECT_EQ(value(c.expr), c.expected) << c.expr;
}

TEST_F(ScriptValueTest, TextReadsAsANumberTheWayTheConsoleReadsIt) {
  // The longest numeric start of the text counts, after leading spaces: "12abc" reads as 12. Text
  // without one reads as 0, and so do the words inf and nan, which keeps infinities out of later
  // arithmetic.
  const ExprCase cases[] = {
      {"\"abc\" + 1", "1"},
      {"\"12abc\" + 1", "13"},
      {"\"  5\" * 2", "10"},
      {"\"\" + 0", "0"},
      {"\"0x10\" + 0", "16"},
      {"\"1e2\" + 0", "100"},
      {"\"-.5\" * 2", "-1"},
      {"\"inf\" + 0", "0"},
      {"\"nan\" + 1", "1"},
      {"\"5\" == 5.0", "1"},
      {"\"2\" < \"10\"", "1"},   // comparisons are numeric
  };
  for (const ExprCase& c : cases)
    EXPECT_EQ(value(c.expr), c.expected) << c.expr;
}

TEST_F(ScriptValueTest, IntegerOperatorsWorkOnSigned32BitValues) {
  // Operands are cut to whole numbers and wrapped to 32 bits first: 4294967295 becomes -1,
  // 4294967296 becomes 0, and 7.9 counts as 7. The remainder takes the sign of its left side, and
  // a zero divisor gives 0. The row with -2147483648 % -1 needs care, since the plain C++
  // operation overflows.
  const ExprCase cases[] = {
      {"0x80000000", "-2147483648"},
      {"\"0x80000000\" | 0", "-2147483648"},
      {"0xFFFFFFFF & 0xFF", "255"},
      {"4294967295 | 0", "-1"},
      {"4294967296 | 1", "1"},
      {"7 % 3", "1"},
      {"-7 % 3", "-1"},
      {"7.9 % 3", "1"},
      {"5 % 0", "0"},
      {"-2147483648 % -1", "0"},
      {"1 << 31", "-2147483648"},
      {"1 << 32", "1"},   // the shift count is taken modulo 32
      {"-8 >> 1", "-4"},
      {"~0", "-1"},
      {"~\"0x7FFFFFFF\"", "-2147483648"},
      {"6 ^ 3", "5"},
      {"6 & 3 | 8", "10"},
  };
  for (const ExprCase& c : cases)
    EXPECT_EQ(value(c.expr), c.expected) << c.expr;
}

// Each row runs once with a local and once with a global in place of V: a variable keeps the
// number it was given, not the text that number prints as.
TEST_F(ScriptValueTest, GlobalsKeepNumbersAsLocalsDo) {
  // The values are chosen to break if stored as six-digit text or in single precision. 16777217.5
  // would print as 1.67772e+07, and the difference of 0.5 would be lost.
  const struct {
    const char* script;
    const char* expected;
  } cases[] = {
      {"V = 4294967295; return V & 0xFF;", "255"},
      {"V = 16777217.5; return V - 16777217;", "0.5"},
      {"V = 0.1234567; return V * 10000000;", "1234567"},
      {"V = 0xFFFFFFFF; return V | 0;", "-1"},
      {"V = 0x80000000; return V >> 31;", "-1"},
      {"V = 0xFF00FF00; return V & 0xFFFF;", "65280"},
      {"V = 3000000000; return V - 2999999999;", "1"},
      {"V = 1 / 3; return V * 3;", "1"},
      {"V = 16777216.5; V++; V += 0.25; return V - 16777216;", "1.75"},
      {"V = 10000000001; %c = V; return %c - 10000000000;", "1"},
      {"V = 123456789.5; return V @ \"\";", "1.23457e+08"},   // text only when asked for
      {"V = \"1.50\"; return V @ \"\";", "1.50"},            // text stays text
      {"V = 0xFFFFFFFF; return (V & 0xFF) SPC V;", "255 -1"},
  };
  for (const auto& c : cases) {
    // Both variables survive from row to row, which does no harm because each script starts by
    // assigning V.
    for (const char* var : {"%v", "$v"}) {
      std::string script = c.script;
      // The search starts from the beginning each time and ends because the inserted names use a
      // small v. A row must not contain a capital V for any other purpose.
      for (size_t at; (at = script.find('V')) != std::string::npos;)
        script.replace(at, 1, var);
      EXPECT_EQ(run(script), c.expected) << script;
    }
  }
  EXPECT_TRUE(warnings().empty());
  // C++ reading the global sees the number too.
  run("$v = 4294967295;");
  // The stored number is 4294967295; reading it as a signed 32-bit integer wraps it to -1.
  EXPECT_EQ(Con::getIntVariable("$v"), -1);
  run("$v = 16777217.5;");
  // This lookup takes the name without the $ sign. Single precision cannot hold 16777217.5, so the
  // check fails if the value is narrowed anywhere on the way.
  EXPECT_DOUBLE_EQ(Con::lookupGlobal(StringTable->insert("v"), false)->getFloatValue(), 16777217.5);
  EXPECT_STREQ(Con::getVariable("$v"), "1.67772e+07");
}

TEST_F(ScriptValueTest, DivisionByZeroGivesZeroLikeTheRemainder) {
  // Plain floating-point division would give infinity or not-a-number here; script gets 0, and no
  // error is printed.
  EXPECT_EQ(value("1 / 0"), "0");
  EXPECT_EQ(value("-1 / 0"), "0");
  EXPECT_EQ(value("0 / 0"), "0");
  EXPECT_EQ(run("%a = 5; %a /= 0; %b = 5; %b %= 0; return %a SPC %b;"), "0 0");
  EXPECT_TRUE(errors().empty());
}

TEST_F(ScriptValueTest, StringOperatorsAndJoins) {
  // Several rows pin down precedence: 1 + 2 @ 3 adds first and then joins, giving "33". In "x" @ 1
  // == 1 the joined text x1 reads as 0, so the comparison fails. In the last row \c1 becomes the
  // single byte 3, not 1.
  const ExprCase cases[] = {
      {"\"abc\" $= \"ABC\"", "1"},
      {"\"abc\" !$= \"ABC\"", "0"},
      {"\"abc\" $= \"abd\"", "0"},
      {"\"1.0\" $= \"1\"", "0"},   // text compare, not numeric
      {"\"a\" @ 1 SPC 2 TAB 3 NL 4", "a1 2\t3\n4"},
      {"1 + 2 @ 3", "33"},   // + binds tighter than @
      {"\"x\" @ 1 == 1", "0"},   // @ binds tighter than ==: "x1" == 1
      {"(\"x\" @ 1) $= \"X1\"", "1"},
      {"\"a\\tb\\n\\\\\\\"\"", "a\tb\n\\\""},
      {"\"\\x41\\x62\"", "Ab"},
      {"\"\\c1x\"", "\x03x"},
  };
  for (const ExprCase& c : cases)
    EXPECT_EQ(value(c.expr), c.expected) << c.expr;
}

TEST_F(ScriptValueTest, ConditionsTakeTheNumericValue) {
  // The word "true" holds no leading number, so it counts as 0 and is false. "0.5" is true, so the
  // test must not cut the value to a whole number first.
  const ExprCase cases[] = {
      {"\"true\" ? 1 : 0", "0"},
      {"\"1abc\" ? 1 : 0", "1"},
      {"\"0.0\" ? 1 : 0", "0"},
      {"\"0.5\" ? 1 : 0", "1"},
      {"!\"true\"", "1"},
      {"!\"2\"", "0"},
      {"\"true\" && 1", "0"},
      {"0 || \"3\"", "1"},
  };
  for (const ExprCase& c : cases)
    EXPECT_EQ(value(c.expr), c.expected) << c.expr;
  EXPECT_EQ(run("if (\"true\") return \"yes\"; else return \"no\";"), "no");
}

TEST_F(ScriptValueTest, LogicalOperatorsShortCircuit) {
  // Each call appends its argument to $calls, which leaves a record of the operands that were
  // really evaluated.
  run("function side(%v) { $calls = $calls @ %v; return %v; }");
  EXPECT_EQ(value("side(0) && side(1)"), "0");
  EXPECT_EQ(value("side(2) || side(3)"), "1");
  EXPECT_EQ(value("side(0) || side(4)"), "1");
  // The three expressions leave 0, then 2, then 0 and 4. A 1 or a 3 in this text would mean that a
  // skipped operand had run.
  EXPECT_EQ(Con::getVariable("calls"), std::string("0204"));
}

TEST_F(ScriptValueTest, TaggedStringsBecomeTagsInTheTable) {
  std::string first = value("'hello'");
  // Guards the index below: the value needs the marker byte and at least one digit.
  ASSERT_EQ(first.size() >= 2u, true);
  EXPECT_EQ(first[0], '\x01');
  U32 tag = Con::getTagNumber(first.c_str());
  // The tag is looked up next, so a zero, meaning no tag was found, stops the test here.
  ASSERT_NE(tag, 0u);
  EXPECT_STREQ(Con::getTaggedString(tag), "hello");
  EXPECT_EQ(first, "\x01" + std::to_string(tag));
  EXPECT_EQ(value("'hello'"), first);   // the same text keeps its tag
  EXPECT_NE(value("'other'"), first);
}

} // namespace
