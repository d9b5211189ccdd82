// The word, string and maths functions as scripts call them.

#include <cmath>
#include <cstdio>
#include <string>

#include "math/mMatrix.h"

#include "console/consoleTypes.h"
#include "scriptTest.h"

#include <cstdlib>
#include <string>

namespace {
// A NaN with its sign bit set, as 0 / 0 gives on common hardware: printf would write "-nan".
F32 negativeNaN() { return -std::nanf(""); }
}  // namespace

// The counts 1, 1 include the function's own name, so a script calls edgeNaN with no arguments.
// The F32 result goes through the console's float-to-text path, which NumbersAtTheEdges checks for
// the sign.
ConsoleFunction(edgeNaN, F32, 1, 1, "edgeNaN()") { return negativeNaN(); }

namespace {

// One script expression and the exact text it must give. Results are compared as text, so a number
// must be written as the console prints it, "3e+09" rather than 3000000000.
struct ExprCase {
  const char* expr;
  const char* expected;
};

class ScriptBuiltinsTest : public ScriptTest {};

TEST_F(ScriptBuiltinsTest, WordsFieldsAndRecords) {
  // Indices count from 0, and one outside the text gives an empty result. Blanks, tabs and
  // newlines all part words, so "a\tb\nc" has c as word 2, while a field may hold blanks and a
  // record may hold both blanks and tabs. The doubled backslashes leave the escape for the script
  // parser to read; the expected column holds the real tab or newline.
  const ExprCase cases[] = {
      {"getWord(\"a b c\", 1)", "b"},
      {"getWord(\"a b c\", 3)", ""},
      {"getWord(\"a b c\", -1)", ""},
      {"getWord(\"a  b\", 1)", ""},   // two blanks hold an empty word
      {"getWord(\"a\\tb\\nc\", 2)", "c"},
      {"getWords(\"a b c d\", 1)", "b c d"},
      {"getWords(\"a b c d\", 1, 2)", "b c"},
      {"getWords(\"a b c d\", 2, 1)", ""},
      {"getWordCount(\"\")", "0"},
      {"getWordCount(\"one\")", "1"},
      {"getWordCount(\"a b c\")", "3"},
      {"setWord(\"a b c\", 1, \"X\")", "a X c"},
      {"setWord(\"a b\", 3, \"X\")", "a b  X"},   // padded with blanks up to the index
      {"removeWord(\"a b c\", 1)", "a c"},
      {"removeWord(\"a b c\", 2)", "a b"},
      {"removeWord(\"a b c\", 5)", "a b c"},
      {"firstWord(\"first rest of it\")", "first"},
      {"restWords(\"first rest of it\")", "rest of it"},
      {"restWords(\"single\")", ""},
      {"getField(\"a b\\tc d\", 1)", "c d"},
      {"getFields(\"a\\tb\\tc\", 1)", "b\tc"},
      {"getFieldCount(\"a b\\tc\")", "2"},
      {"setField(\"a\\tb\", 0, \"x y\")", "x y\tb"},
      {"getRecord(\"l1\\nl2 x\\tz\", 1)", "l2 x\tz"},
      {"getRecords(\"a\\nb\\nc\", 0, 1)", "a\nb"},
      {"getRecordCount(\"a\\nb\\nc\")", "3"},
  };
  for (const ExprCase& c : cases)
    EXPECT_EQ(value(c.expr), c.expected) << c.expr;
}

// Long texts keep the starts of their units on their script value between calls. Whatever a
// script gets that way must be what the same call from C++ (scanning the text) gives.
TEST_F(ScriptBuiltinsTest, UnitCallsOnALongVariableMatchTheSameCallsFromCpp) {
  // Each round adds 13 characters with doubled blanks, a tab and an empty record, so 8 rounds plus
  // "end " make 108. Units of each kind, empty ones included, start at uneven places, where a
  // wrong stored start would show.
  std::string mixed;
  for (int i = 0; i < 8; ++i)
    mixed += "  a\tb\n\nc  dd ";
  // Besides the mixed text there is one of separators alone, one whose middle unit is 80
  // characters long, and the empty text, which has no unit to point at.
  const std::string texts[] = {
      mixed + "end ",
      std::string(70, ' ') + "\t\n",
      "\t" + std::string(80, 'x') + "\n" + std::string(10, 'y'),
      "",
  };
  // One built-in to compare. The range functions are listed twice, with and without their last
  // index, because leaving it out means "to the end" and is a case of its own.
  struct UnitFunction {
    const char* name;
    const char* count;   // the count function of the family
    int indices;         // index arguments taken
  };
  const UnitFunction functions[] = {
      {"getWord", "getWordCount", 1},    {"getWords", "getWordCount", 2},   {"getWords", "getWordCount", 1},
      {"removeWord", "getWordCount", 1}, {"firstWord", "getWordCount", 0},  {"restWords", "getWordCount", 0},
      {"getField", "getFieldCount", 1},  {"getFields", "getFieldCount", 2}, {"getFields", "getFieldCount", 1},
      {"getRecord", "getRecordCount", 1}, {"getRecords", "getRecordCount", 2}, {"getRecords", "getRecordCount", 1},
      {"getWordCount", "getWordCount", 0}, {"getFieldCount", "getFieldCount", 0},
      {"getRecordCount", "getRecordCount", 0},
  };
  for (const std::string& text : texts) {
    Con::setVariable("text", text.c_str());
    for (const UnitFunction& fn : functions) {
      // The count taken from C++ sets the indices tried below, so each text is probed around its
      // own end.
      const int count = std::atoi(Con::executeFunction1(fn.count, text.c_str()));
      // The picks lie before the start, at the first units, in the middle, on the last unit, one
      // past it and well past it. With 3 words, count / 2 is 1, count - 1 is 2 and count is 3. On
      // the empty text some picks coincide, which just repeats a call.
      const int picks[] = {-1, 0, 1, 2, 3, 7, count / 2, count - 1, count, count + 4};
      for (int first : picks) {
        for (int last : picks) {
          // An index the function doesn't take would repeat the same call, so it is held at the
          // first pick. That makes 100 calls for a function with two indices, 10 with one and a
          // single call with none.
          if ((fn.indices < 2 && last != picks[0]) || (fn.indices < 1 && first != picks[0]))
            continue;
          std::string a = std::to_string(first), b = std::to_string(last);
          // argv[0] is the function name and argv[1] the text, hence the count of 2 + fn.indices
          // below. Entries beyond that count are filled in but not passed.
          const char* argv[] = {fn.name, text.c_str(), a.c_str(), b.c_str()};
          std::string fromCpp = Con::execute(2 + fn.indices, argv);
          // The script side passes a variable, not a literal, since the kept unit starts belong to
          // a variable's value. For getWords with 1 and 2 the text becomes getWords(%t, 1, 2).
          std::string call = std::string(fn.name) + "(%t";
          if (fn.indices > 0)
            call += ", " + a;
          if (fn.indices > 1)
            call += ", " + b;
          call += ")";
          EXPECT_EQ(run("%t = $text; return " + call + ";"), fromCpp) << call << " on \"" << text << "\"";
        }
      }
    }
  }
}

TEST_F(ScriptBuiltinsTest, UnitCallsFollowAVariableWhoseTextChanges) {
  // The text "w0 w1 ... w39 " ends in a blank, so an empty word follows w39 and the count starts
  // at 41, not 40.
  std::string words;
  for (int i = 0; i < 40; ++i)
    words += "w" + std::to_string(i) + " ";
  Con::setVariable("text", words.c_str());
  // Each step counts or reads words before %t changes, so stale starts would give a wrong later
  // answer. Appending "x y" fills the empty word 40 with x and adds y, making 42, while %u keeps
  // 41. After setWord, %t has "new" where %u still has w3. getWords from 38 leaves "w38 w39 x y",
  // so 4 words with w39 second. A number then counts as one word, and an empty text as none.
  EXPECT_EQ(run("%t = $text; %u = %t;"
                "%r = getWordCount(%t) SPC getWord(%t, 3) SPC getWordCount(%u);"
                "%t = %t @ \"x y\";"
                "%r = %r NL getWordCount(%t) SPC getWord(%t, 40) SPC getWordCount(%u);"
                "%t = setWord(%t, 3, \"new\");"
                "%r = %r NL getWord(%t, 3) SPC getWord(%u, 3);"
                "%t = getWords(%t, 38);"
                "%r = %r NL getWordCount(%t) SPC getWord(%t, 1);"
                "%t = 5;"
                "%r = %r NL getWordCount(%t) SPC getWord(%t, 0);"
                "%u = \"\";"
                "return %r NL getWordCount(%u);"),
            "41 w3 41\n42 x 41\nnew w3\n4 w39\n1 5\n0");
}

TEST_F(ScriptBuiltinsTest, StringFunctions) {
  // Rows worth knowing before a change: strpos starts at its offset but answers from the start of
  // the text, so "b" from 2 in "abcabc" is 4. strreplace doesn't search what it has just put in,
  // so "aaa" grows to six letters and stops, and an empty search text changes nothing. getSubStr
  // cuts a length that runs past the end. strchr gives the rest of the text from the match, not an
  // index.
  const ExprCase cases[] = {
      {"strlen(\"hello\")", "5"},
      {"strlen(\"\")", "0"},
      {"strstr(\"hello\", \"ll\")", "2"},
      {"strstr(\"hello\", \"x\")", "-1"},
      {"strpos(\"abcabc\", \"b\", 2)", "4"},
      {"strpos(\"abc\", \"a\", 10)", "-1"},
      {"getSubStr(\"hello\", 1, 3)", "ell"},
      {"getSubStr(\"hello\", 3, 10)", "lo"},
      {"getSubStr(\"hello\", 9, 1)", ""},
      {"strcmp(\"a\", \"b\")", "-1"},
      {"strcmp(\"b\", \"a\")", "1"},
      {"strcmp(\"A\", \"a\") != 0", "1"},
      {"stricmp(\"ABC\", \"abc\")", "0"},
      {"strlwr(\"MiXeD\")", "mixed"},
      {"strupr(\"MiXeD\")", "MIXED"},
      {"strreplace(\"a-b-c\", \"-\", \"+\")", "a+b+c"},
      {"strreplace(\"aaa\", \"a\", \"aa\")", "aaaaaa"},
      {"strreplace(\"abc\", \"\", \"x\")", "abc"},
      {"trim(\"  x y \\t\\n\")", "x y"},
      {"ltrim(\"  x \")", "x "},
      {"rtrim(\"  x \")", "  x"},
      {"strchr(\"path/to/file\", \"/\")", "/to/file"},
      {"strchr(\"abc\", \"z\")", ""},
      {"stripChars(\"a-b_c\", \"-_\")", "abc"},
  };
  for (const ExprCase& c : cases)
    EXPECT_EQ(value(c.expr), c.expected) << c.expr;
}

TEST_F(ScriptBuiltinsTest, MathsFunctions) {
  // Numbers print with six significant digits, so mFloatLength trims those rows whose last digits
  // could differ. mAtan(0, -1) is pi, which shows that the first argument is the y part and that
  // both signs count. The last row is above the range of S32 and must come through mFloor without
  // being squeezed into one.
  const ExprCase cases[] = {
      {"mFloor(2.7)", "2"},
      {"mFloor(-2.5)", "-3"},
      {"mCeil(2.1)", "3"},
      {"mAbs(-4.5)", "4.5"},
      {"mSqrt(16)", "4"},
      {"mPow(2, 10)", "1024"},
      {"mSin(0)", "0"},
      {"mCos(0)", "1"},
      {"mFloatLength(mTan(0.5), 4)", "0.5463"},
      {"mFloatLength(mAsin(1), 3)", "1.571"},
      {"mAcos(1)", "0"},
      {"mFloatLength(mAtan(1, 1), 4)", "0.7854"},
      {"mAtan(0, -1) > 3.14", "1"},
      {"mDegToRad(180)", "3.14159"},
      {"mRadToDeg(3.14159265358979)", "180"},
      {"mClamp(5, 0, 3)", "3"},
      {"mClamp(-1, 0, 3)", "0"},
      {"mClamp(1.5, 0, 3)", "1.5"},
      {"mFloatLength(3.14159, 2)", "3.14"},
      {"mFloatLength(2, 0)", "2"},
      {"mFloor(3000000000.5)", "3e+09"},
  };
  for (const ExprCase& c : cases)
    EXPECT_EQ(value(c.expr), c.expected) << c.expr;
}

TEST_F(ScriptBuiltinsTest, VectorFunctions) {
  // A vector is a text of three numbers parted by blanks. Normalizing the zero vector gives "0 0
  // 1" instead of dividing by a length of 0. The distance row has differences 0, 3 and 4, hence 5.
  const ExprCase cases[] = {
      {"VectorAdd(\"1 2 3\", \"0.5 0 -3\")", "1.5 2 0"},
      {"VectorSub(\"1 2 3\", \"1 1 1\")", "0 1 2"},
      {"VectorScale(\"1 -2 3\", 2)", "2 -4 6"},
      {"VectorDot(\"1 2 3\", \"4 5 6\")", "32"},
      {"VectorCross(\"1 0 0\", \"0 1 0\")", "0 0 1"},
      {"VectorLen(\"3 4 0\")", "5"},
      {"VectorNormalize(\"0 0 5\")", "0 0 1"},
      {"VectorNormalize(\"0 0 0\")", "0 0 1"},
      {"VectorDist(\"1 1 1\", \"1 4 5\")", "5"},
      {"VectorAdd(\"1 2\", \"1\")", "2 2 0"},   // missing components read as 0
  };
  for (const ExprCase& c : cases)
    EXPECT_EQ(value(c.expr), c.expected) << c.expr;
}

TEST_F(ScriptBuiltinsTest, GetRandomStaysInItsRange) {
  // Draws differ from run to run, so the bounds are checked and not the values. Without arguments
  // the result is a fraction below 1; with one or two, it is a whole number and both ends may come
  // up.
  for (S32 i = 0; i < 200; ++i) {
    F64 unit = std::atof(value("getRandom()").c_str());
    EXPECT_GE(unit, 0.0);
    EXPECT_LT(unit, 1.0);
    S32 upTo = std::atoi(value("getRandom(3)").c_str());
    EXPECT_GE(upTo, 0);
    EXPECT_LE(upTo, 3);
    S32 between = std::atoi(value("getRandom(-2, 2)").c_str());
    EXPECT_GE(between, -2);
    EXPECT_LE(between, 2);
  }
}

// Numbers at the edges: a NaN prints as "nan" whichever way it reaches a script (a float
// function, a bound variable, a vector), and mFloatLength prints a huge value whole.
TEST_F(ScriptBuiltinsTest, NumbersAtTheEdges) {
  F32 bound = negativeNaN();
  Con::addVariable("$edgeBound", TypeF32, &bound);
  MatrixF placed;
  // NaN goes in the first component alone, so the expected "nan 1 2" also shows that the other two
  // still print as usual.
  placed.setPosition(Point3F(negativeNaN(), 1, 2));
  Con::addVariable("$edgePlace", TypeMatrixPosition, &placed);
  // 1e300 written out has 301 digits; with the point, two decimals and the ending NUL that is 305
  // characters, within the 400. The expected text is formatted here because its digits are too
  // many to write by hand.
  char huge[400];
  std::snprintf(huge, sizeof(huge), "%.2f", 1e300);
  // The length 312 is the minus sign, 301 digits, the point and 9 decimals. Asking for 20 decimals
  // gives 9, so the last row ends after nine.
  const ExprCase cases[] = {
      {"edgeNaN()", "nan"},
      {"$edgeBound", "nan"},
      {"$edgePlace", "nan 1 2"},
      {"mFloatLength(1e300, 2)", huge},
      {"strlen(mFloatLength(-1e300, 9))", "312"},
      {"mFloatLength(0.5, 20)", "0.500000000"},
  };
  for (const ExprCase& c : cases)
    EXPECT_EQ(value(c.expr), c.expected) << c.expr;
  EXPECT_TRUE(errors().empty());
}

} // namespace
