/*
 * Pins down the string helpers at their edges: number parsing, splitting text into units, bounded
 * formatting and comparison without regard to case. The parsers use the longest valid number at
 * the start of the text and give zero or false when there is none. Functions that fill a caller's
 * buffer cut the text to fit and terminate it. The parsing and splitting tests walk tables of
 * cases, and SCOPED_TRACE names the one that failed.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/stringFunctions.h"

namespace {

TEST(StringNumbers, Atoi) {
  // Parsing stops at the first character that cannot continue a decimal integer: "12.9" gives 12,
  // and "0x1F" gives 0 because only the leading zero counts.
  struct Case {
    const char* text;
    S32 value;
  } cases[] = {
      {"42", 42},
      {"  -17", -17},
      {"+8", 8},
      {"12.9", 12},
      {"7abc", 7},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {"0x1F", 0},
      {"\t\n 5", 5},
      {"2147483647", 2147483647},
      {"-2147483648", S32_MIN},
      {"4294967295", -1},  // wraps like a 32-bit value
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(dAtoi(c.text), c.value);
  }
  EXPECT_EQ(dAtoi(nullptr), 0);
  (void)dAtoi("99999999999999999999999999");  // far past 64 bits: must stay defined (sanitizer run)
}

TEST(StringNumbers, Atof) {
  // An exponent without digits is dropped, so "1e" and "1e+" give 1. "inf", "nan" and hexadecimal
  // text, which strtod would accept, count as no number or as the zero before the x.
  struct Case {
    const char* text;
    F32 value;
  } cases[] = {
      {"1.5", 1.5f},    {"  -0.25", -0.25f}, {".5", 0.5f}, {"5.", 5.0f},  {"+3", 3.0f},
      {"1e3", 1000.0f}, {"2.5E-1", 0.25f},   {"1e", 1.0f}, {"1e+", 1.0f}, {"3.25xyz", 3.25f},
      {"abc", 0.0f},    {"", 0.0f},          {".", 0.0f},  {"-", 0.0f},   {"0x10", 0.0f},
      {"inf", 0.0f},    {"nan", 0.0f},       {"e5", 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_FLOAT_EQ(dAtof(c.text), c.value);
  }
  // A 1 with 300 zeros times 10 to the power -300 is 1. Cutting the text short would lose the
  // exponent and give a wrong value.
  std::string longNumber = "1" + std::string(300, '0') + "e-300";  // longer than any stack buffer
  EXPECT_FLOAT_EQ(dAtof(longNumber.c_str()), 1.0f);
}

TEST(StringNumbers, Atob) {
  // True is the whole word "true" in any case, or a number other than zero. " true" and "truex"
  // are not that word and do not start with a number, so they are false.
  struct Case {
    const char* text;
    bool value;
  } cases[] = {
      {"true", true}, {"TRUE", true},  {"True", true}, {"1", true},      {"-1", true},
      {"1.5", true},  {"0.001", true}, {"0", false},   {"0.0", false},   {"false", false},
      {"abc", false}, {"", false},     {"yes", false}, {" true", false}, {"truex", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(dAtob(c.text), c.value);
  }
  EXPECT_FALSE(dAtob(nullptr));
}

TEST(StringUnit, CountsAndUnits) {
  // Each separator ends a unit, so n separators give n + 1 units, some perhaps empty: "a  b" has
  // three. Empty text is the exception with none, and an empty separator set leaves the text
  // whole.
  struct Case {
    const char* text;
    const char* separators;
    std::vector<std::string> units;
  } cases[] = {
      {"", " ", {}},
      {"a", " ", {"a"}},
      {"a b c", " ", {"a", "b", "c"}},
      {"a  b", " ", {"a", "", "b"}},
      {"a ", " ", {"a", ""}},
      {" a", " ", {"", "a"}},
      {" ", " ", {"", ""}},
      {"one\ttwo three\nfour", " \t\n", {"one", "two", "three", "four"}},
      {"x\ty z", "\t", {"x", "y z"}},
      {"1 2 3", "", {"1 2 3"}},
  };
  for (const Case& c : cases) {
    // The quotes make leading and trailing blanks visible in a failure message.
    SCOPED_TRACE(testing::Message() << "'" << c.text << "'");
    ASSERT_EQ(StringUnit::getUnitCount(c.text, c.separators), c.units.size());
    char buf[64];
    for (U32 i = 0; i < c.units.size(); i++)
      EXPECT_EQ(StringUnit::getUnit(c.text, i, c.separators, buf, sizeof(buf)), c.units[i]) << "unit " << i;
    // An index one past the last unit gives an empty string.
    EXPECT_STREQ(StringUnit::getUnit(c.text, U32(c.units.size()), c.separators, buf, sizeof(buf)), "");
  }
}

TEST(StringUnit, UnitIsTruncatedToTheBuffer) {
  char buf[4] = {'x', 'x', 'x', 'x'};
  // Unit 1 is "beta"; four bytes hold three letters and the terminator.
  EXPECT_STREQ(StringUnit::getUnit("alpha beta", 1, " ", buf, sizeof(buf)), "bet");
  EXPECT_STREQ(StringUnit::getUnit(nullptr, 0, " ", buf, sizeof(buf)), "");
  EXPECT_EQ(StringUnit::getUnitCount(nullptr, " "), 0u);
}

TEST(StringFormat, SprintfIsBoundedAndReportsWrittenLength) {
  char buf[8];
  EXPECT_EQ(dSprintf(buf, sizeof(buf), "%d-%s", 12, "ab"), 5);
  EXPECT_STREQ(buf, "12-ab");
  // Returns the 7 characters written, where snprintf would return the 10 it wanted to write.
  EXPECT_EQ(dSprintf(buf, sizeof(buf), "%s", "0123456789"), 7);
  EXPECT_STREQ(buf, "0123456");
  char one[1] = {'x'};
  // One byte has room for just the terminator, so nothing counts as written.
  EXPECT_EQ(dSprintf(one, sizeof(one), "abc"), 0);
  EXPECT_EQ(one[0], '\0');
  EXPECT_EQ(dSprintf(nullptr, 0, "abc"), 0);

  S32 a = 0;
  F32 b = 0.0f;
  EXPECT_EQ(dSscanf("3 4.5", "%d %f", &a, &b), 2);
  EXPECT_EQ(a, 3);
  EXPECT_FLOAT_EQ(b, 4.5f);
}

TEST(StringCompare, CaseInsensitiveHelpers) {
  EXPECT_EQ(dStricmp("Ladder", "lADDER"), 0);
  // With case ignored, 'c' against 'd' decides. A plain byte comparison would stop at 'a' against
  // 'A' and give the opposite sign.
  EXPECT_LT(dStricmp("abc", "ABD"), 0);
  EXPECT_GT(dStricmp("abcd", "ABC"), 0);
  EXPECT_EQ(dStrnicmp("PlankOne", "planktwo", 5), 0);
  // The first five letters, "plank", agree; the sixth, 'O' against 't', does not.
  EXPECT_NE(dStrnicmp("PlankOne", "planktwo", 6), 0);
  EXPECT_TRUE(dStrStartsWith("DorunData", "dorun"));
  EXPECT_FALSE(dStrStartsWith("Do", "dorun"));

  // An array and not a pointer to a literal, because dStrlwr and dStrupr change the text in place.
  char text[] = "MiXeD 1";
  EXPECT_STREQ(dStrlwr(text), "mixed 1");
  EXPECT_STREQ(dStrupr(text), "MIXED 1");
  char small[4];
  // The terminator takes the fourth byte; strncpy would fill it with 'd' and leave the text open.
  EXPECT_STREQ(dStrncpy(small, "abcdef", sizeof(small)), "abc");
  char* copy = dStrdup("dup");
  EXPECT_STREQ(copy, "dup");
  // The copy belongs to the caller and is freed with delete[], not free.
  delete[] copy;
}

}  // namespace
