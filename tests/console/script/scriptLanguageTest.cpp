// Statements, variables and name rules of the script language.

#include "scriptTest.h"

namespace {

class ScriptLanguageTest : public ScriptTest {};

// Whole statements ending in a return, run as they stand, unlike the single expressions passed to
// value().
struct SnippetCase {
  const char* script;
  const char* expected;
};

TEST_F(ScriptLanguageTest, AssignmentOperatorsOnVariablesFieldsAndElements) {
  // The first row goes 5, 7, 21, 20, 5 and the second 7, 3, 24, 25, 26, 10, 5, so a wrong operator
  // anywhere changes the end. %x[2] and %x2 are one variable, hence 16 twice. An assignment is
  // itself a value and operands run from left to right, so (%u = 3) + %u is 6.
  const SnippetCase cases[] = {
      {"%a = 5; %a += 2; %a *= 3; %a -= 1; %a /= 4; return %a;", "5"},
      {"%a = 7; %a %= 4; %a <<= 3; %a |= 1; %a ^= 3; %a &= 14; %a >>= 1; return %a;", "5"},
      {"$g = 1; $g += 1; $g++; return $g;", "3"},
      {"%i = 3; %i--; %i--; return %i;", "1"},
      {"%x[2] = 10; %x[2] += 5; %x[2]++; return %x[2] SPC %x2;", "16 16"},
      {"$m[1, 2] = 4; $m[1, 2] *= 2; return $m1_2;", "8"},
      {"%o = new SimObject(); %o.count = 1; %o.count += 4; %o.count++; return %o.count;", "6"},
      {"%o = new SimObject(); %o.slot[3] = 2; %o.slot[3] *= 5; return %o.slot3;", "10"},
      {"%a = %b = 4; return %a + %b;", "8"},
      {"return (%u = 3) + %u;", "6"},
  };
  for (const SnippetCase& c : cases)
    EXPECT_EQ(run(c.script), c.expected) << c.script;
  EXPECT_TRUE(errors().empty());
}

// `x = x @ ...` appends to x's own text; the same join written with another first operand is
// built as a new text. Both must leave the same texts everywhere.
TEST_F(ScriptLanguageTest, AJoinOntoItsOwnTargetGivesWhatTheSameJoinBuiltAfreshGives) {
  // The parts of one script: setup, then target = target tail, then return read. A setup may end
  // in a for header, in which case the assignment becomes the loop's body.
  struct AppendCase {
    const char* setup;
    const char* target;
    const char* tail;
    const char* read;
  };
  // Many rows read or change the target within its own tail: directly, by a nested assignment,
  // through setG() or through a second variable holding the same object. The text already joined
  // must not be disturbed by that. Reads such as (%s + 1) check that the number seen for a value
  // follows its new text, and word counts check the same for its word starts.
  const AppendCase cases[] = {
      {"%s = \"\";", "%s", " @ \"x\"", "%s"},
      {"%s = \"a\";", "%s", " SPC \"\" SPC \"b\" TAB \"\" NL \"c\"", "%s @ \"|\" @ getWordCount(%s)"},
      {"%s = 5;", "%s", " TAB 1.5 NL \"\"", "%s @ \"|\" @ (%s + 1)"},
      {"%s = \"ab\";", "%s", " @ %s SPC %s", "%s"},
      {"%s = \"a b\";", "%s", " SPC getWordCount(%s) SPC strlen(%s)", "%s"},
      {"%s = \"old\";", "%s", " @ (%s = \"new\") @ %s", "%s"},
      {"%s = \"x\"; %t = %s;", "%s", " @ \"y\"", "%s SPC %t"},
      {"%s = \"x\"; %t = %s;", "%t", " SPC %t", "%s SPC %t"},
      {"%s = \"\"; for (%i = 0; %i < 300; %i++)", "%s", " SPC %i", "strlen(%s) SPC getWord(%s, 300) SPC getWordCount(%s)"},
      {"$g = \"a\";", "$g", " TAB \"b\"", "$g"},
      {"$g = 2;", "$g", " NL 3", "$g SPC ($g + 1)"},
      {"function setG() { $g = \"z\"; return 1; } $g = \"a\";", "$g", " @ setG() @ $g", "$g"},
      {"$g = \"\"; for (%i = 0; %i < 5; %i++)", "$g", " @ $g @ %i", "$g"},
      {"%o = new SimObject(); %o.f = \"a\";", "%o.f", " NL \"b\" NL %o.f", "%o.f"},
      {"%o = new SimObject();", "%o.f", " @ 7", "%o.f SPC (%o.f + 1)"},
      {"%o = new SimObject(); %o.f = 5;", "%o.f", " TAB 0.5 SPC %o.f", "%o.f SPC (%o.f + 1)"},
      {"%o = new SimObject(); %p = %o; %o.f = \"a\";", "%o.f", " @ \"x\" @ %p.f", "%o.f"},
      {"%o = new SimObject(); %p = new SimObject(); %p.f = \"q\"; %o.f = \"a\";", "%o.f", " SPC %p.f",
       "%o.f SPC %p.f"},
      {"%o = new SimObject(); %o.f = \"a b\";", "%o.f", " SPC getWordCount(%o.f)", "%o.f"},
      {"%o = new SimObject(); for (%i = 0; %i < 300; %i++)", "%o.f", " SPC %i",
       "strlen(%o.f) SPC getWord(%o.f, 300) SPC getWordCount(%o.f)"},
      {"%o = new SimObject(); %o.internalName = \"n\";", "%o.internalName", " @ \"m\"", "%o.getInternalName()"},
      {"%o = new SimObject(); %o.f[1] = \"a\";", "%o.f[1]", " NL \"b\"", "%o.f1"},
      {"%o = new SimObject(Named);", "Named.f", " @ \"n\"", "%o.f"},
  };
  for (const AppendCase& c : cases) {
    std::string assign = std::string(c.target) + " = ";
    std::string tail = std::string(c.tail) + "; return " + c.read + ";";
    // For the second row this gives %s = %s SPC "" SPC "b" and so on, where the first operand is
    // the target itself.
    std::string inPlace = c.setup + assign + c.target + tail;
    // The empty text in front makes the first operand something other than the target while adding
    // no characters, so both scripts should return the same. Comparing the two saves writing out
    // each expected text.
    std::string fresh = c.setup + assign + "\"\" @ " + c.target + tail;
    EXPECT_EQ(run(inPlace), run(fresh)) << inPlace;
  }
  // The value of an assignment must stay as it was when taken: %r keeps "ab" although %s grows to
  // "abc" afterwards. The next line asks the same of a global.
  EXPECT_EQ(run("%s = \"a\"; %r = (%s = %s @ \"b\"); %s = %s @ \"c\"; return %r SPC %s;"), "ab abc");
  EXPECT_EQ(run("$g = \"a\"; %r = ($g = $g @ \"b\"); $g = $g @ \"c\"; return %r SPC $g;"), "ab abc");
  EXPECT_TRUE(errors().empty());
}

// A long text handed from one variable to another is shared until one of them changes; each must
// still read as its own copy, word index included.
TEST_F(ScriptLanguageTest, ALongTextGivenToAnotherVariableStaysEachOnesOwn) {
  // Counts the words of its parameter first, so that starts exist, and then appends to it. The
  // caller's variable must not see the added word.
  run("function grow(%p) { getWordCount(%p); %p = %p SPC \"z\"; return getWordCount(%p) SPC getWord(%p, 600); }");
  // Builds "x 1 2 ... 599": 600 words, the last at index 599, so index 600 is empty until
  // something is appended. The closing count makes sure the text was indexed before it is handed
  // on.
  const std::string setup = "%s = \"x\"; for (%i = 1; %i < 600; %i++) %s = %s SPC %i; getWordCount(%s); ";
  // Appending "end" without a blank lengthens the last word to 599end and leaves the count at 600,
  // whereas SPC makes it 601. Rows change now the copy, now the source, and the other side must
  // keep its count and words. The setWord row swaps x for y, so the lengths are equal and the
  // difference is 0.
  const SnippetCase cases[] = {
      {"%t = %s; %t = %t @ \"end\"; return getWordCount(%s) SPC getWordCount(%t) SPC getWord(%t, 599) SPC "
       "getWord(%s, 599);",
       "600 600 599end 599"},
      {"%t = %s; getWordCount(%t); %s = %s SPC \"q\"; return getWordCount(%t) SPC getWordCount(%s) SPC "
       "getWord(%s, 600) @ getWord(%t, 600);",
       "600 601 q"},
      {"$g = %s; getWordCount($g); $g = $g SPC \"y\"; return getWordCount(%s) SPC getWordCount($g) SPC "
       "getWord($g, 600);",
       "600 601 y"},
      {"$g = %s; return grow($g) SPC getWordCount($g) SPC grow(%s) SPC getWordCount(%s);", "601 z 600 601 z 600"},
      {"%o = new SimObject(); %o.f = %s; %o.f = %o.f SPC \"w\"; return getWordCount(%s) SPC "
       "getWordCount(%o.f) SPC getWord(%o.f, 600);",
       "600 601 w"},
      {"%t = %s; %s = \"short\"; return getWordCount(%t) SPC getWord(%t, 599) SPC %s;", "600 599 short"},
      {"%t = %s; %t = setWord(%t, 0, \"y\"); return getWord(%s, 0) @ getWord(%t, 0) SPC strlen(%s) - strlen(%t);",
       "xy 0"},
  };
  for (const SnippetCase& c : cases)
    EXPECT_EQ(run(setup + c.script), c.expected) << c.script;
  // C++ reads a global that shared its text and was then changed.
  run(setup + "$g = %s; $g = $g @ \"!\";");
  // Copied at once, because the runs that follow execute more script before the text is last used.
  const std::string text = Con::getVariable("g");
  // The setup builds the same text again, so the global must be longer by just the "!".
  EXPECT_EQ(std::to_string(text.size()), run(setup + "return strlen(%s) + 1;"));
  EXPECT_EQ(text.substr(text.size() - 5), " 599!");
  EXPECT_TRUE(errors().empty());
}

TEST_F(ScriptLanguageTest, ArrayElementsNameVariablesByJoiningIndices) {
  // Indices are joined to the name, with "_" between them: $a[1, 2] is $a1_2 and $b["k"] is $bk.
  // An index may be an expression, so %i @ "z" and %i + 1 with %i at 3 give $c3z_4.
  run("$a[1, 2] = \"x\"; $b[\"k\"] = \"y\"; %i = 3; $c[%i @ \"z\", %i + 1] = \"w\";");
  EXPECT_STREQ(Con::getVariable("a1_2"), "x");
  EXPECT_STREQ(Con::getVariable("bk"), "y");
  EXPECT_STREQ(Con::getVariable("c3z_4"), "w");
  EXPECT_EQ(run("%l[0] = 1; %l1 = 2; return %l0 + %l[1];"), "3");   // locals alias the same way
}

TEST_F(ScriptLanguageTest, NamesIgnoreCase) {
  // One row for each kind of name: global, local, function, object with field, a global with "::"
  // in it, and an array element, whose joined name must match as well.
  const SnippetCase cases[] = {
      {"$MyVar = 3; return $myvar;", "3"},
      {"%Abc = 2; return %aBC;", "2"},
      {"function DoIt() { return 1; } return doit() + DOIT();", "2"},
      {"%o = new SimObject(CaseObj); %o.Speed = 4; return caseobj.SPEED;", "4"},
      {"$Pref::Video::Res = 640; return $pref::VIDEO::res;", "640"},
      {"$arr[1] = 5; return $ARR1;", "5"},
  };
  for (const SnippetCase& c : cases)
    EXPECT_EQ(run(c.script), c.expected) << c.script;
  // Spelling is kept as given.
  EXPECT_EQ(run("new SimObject(SpelledName); return spelledname.getName();"), "SpelledName");
}

TEST_F(ScriptLanguageTest, GlobalsAreSharedWithCppWithOrWithoutDollar) {
  // The "$" is optional on the C++ side: a variable set with it or without it is the same one that
  // a script reads with it.
  Con::setVariable("$fromCpp", "7");
  Con::setVariable("other", "8");
  EXPECT_EQ(value("$fromCpp + $other"), "15");
  run("$fromScript = 1.25 * 2;");
  EXPECT_STREQ(Con::getVariable("fromScript"), "2.5");
  EXPECT_STREQ(Con::getVariable("$FROMSCRIPT"), "2.5");
}

TEST_F(ScriptLanguageTest, LoopsWithBreakAndContinue) {
  // In the first row continue skips 3 but must still run %i++, or the loop would never leave 3;
  // break then ends it at 7. In the nested row break leaves the inner loop alone, giving 00, 10
  // and 20. The do loop runs its body once though its condition is false from the start.
  const SnippetCase cases[] = {
      {"for (%i = 0; %i < 10; %i++) { if (%i == 3) continue; if (%i > 6) break; %s = %s @ %i; } return %s;",
       "012456"},
      {"%i = 0; while (%i < 5) { %i++; if (%i == 2) continue; %s = %s @ %i; } return %s;", "1345"},
      {"%i = 0; do { %s = %s @ %i; %i++; } while (%i < 0); return %s;", "0"},
      {"for (%i = 0; %i < 3; %i++) for (%j = 0; %j < 3; %j++) { if (%j == 1) break; %s = %s @ %i @ %j; } "
       "return %s;",
       "001020"},
      {"for (;;) { %n++; if (%n >= 4) break; } return %n;", "4"},
      {"break; continue; return \"after\";", "after"},   // outside loops they do nothing
  };
  for (const SnippetCase& c : cases)
    EXPECT_EQ(run(c.script), c.expected) << c.script;
}

TEST_F(ScriptLanguageTest, SwitchComparesNumbersAndSwitchDollarComparesTextIgnoringCase) {
  // pick compares as numbers and pickText as text without regard to case; "or" lists several
  // values for one case.
  run("function pick(%v) { switch (%v) { case 1 or 3: return \"odd\"; case 2: return \"two\"; "
      "default: return \"other\"; } }"
      "function pickText(%v) { switch$ (%v) { case \"Alpha\": return \"a\"; case \"beta\" or \"GAMMA\": "
      "return \"bg\"; default: return \"none\"; } }");
  // "2.0" matches case 2 since both are the number 2, but "alpha " with its blank is another text
  // than "Alpha" and falls to the default.
  const SnippetCase cases[] = {
      {"return pick(1);", "odd"},
      {"return pick(3);", "odd"},
      {"return pick(\"2.0\");", "two"},
      {"return pick(4);", "other"},
      {"return pickText(\"ALPHA\");", "a"},
      {"return pickText(\"gamma\");", "bg"},
      {"return pickText(\"alpha \");", "none"},
      {"switch (5) { case 1: %r = 1; } return \"ran\" @ %r;", "ran"},   // no match and no default
  };
  for (const SnippetCase& c : cases)
    EXPECT_EQ(run(c.script), c.expected) << c.script;
}

TEST_F(ScriptLanguageTest, SwitchCasesDoNotFallThroughAndBreakLeavesTheLoop) {
  EXPECT_EQ(run("switch (1) { case 1: %s = \"one\"; case 2: %s = %s @ \"two\"; } return %s;"), "one");
  // A switch doesn't take the break for itself as in C, so the loop ends at 2 with "01"; were it
  // to leave the switch alone, the result would be "0134".
  EXPECT_EQ(run("for (%i = 0; %i < 5; %i++) { switch (%i) { case 2: break; default: %s = %s @ %i; } } "
                "return %s;"),
            "01");
}

TEST_F(ScriptLanguageTest, FunctionsGetEmptyMissingArgumentsAndDropExtraOnes) {
  // The brackets and the bar make an empty argument visible, so "[1|]" differs from a missing
  // result.
  run("function pair(%a, %b) { return \"[\" @ %a @ \"|\" @ %b @ \"]\"; }");
  EXPECT_EQ(value("pair(1)"), "[1|]");
  EXPECT_EQ(value("pair(1, 2, 3)"), "[1|2]");
  EXPECT_EQ(value("pair()"), "[|]");
  EXPECT_EQ(run("function noReturn() { %x = 1; } return \"<\" @ noReturn() @ \">\";"), "<>");
}

TEST_F(ScriptLanguageTest, FunctionsSeeOnlyTheirOwnLocals) {
  run("function setLocal() { %shared = \"inner\"; return %shared; }");
  EXPECT_EQ(run("%shared = \"outer\"; setLocal(); return %shared;"), "outer");
  // A recursive call has its own frame too.
  run("function countDown(%n) { if (%n <= 0) return \"\"; %mine = %n; countDown(%n - 1); return %mine; }");
  // Each level sets %mine before it calls the next and returns it after. With a shared frame the
  // deeper calls would leave 1 there, and the outermost would not give back 5.
  EXPECT_EQ(value("countDown(5)"), "5");
}

TEST_F(ScriptLanguageTest, RedefiningAFunctionReplacesItForCallersThatCachedIt) {
  run("function which() { return 1; } function callWhich() { return which(); }");
  // This first call lets the call site in callWhich remember the function it found. callWhich is
  // not defined again afterwards, so the second answer depends on that memory being dropped or
  // refreshed.
  EXPECT_EQ(value("callWhich()"), "1");
  run("function which() { return 2; }");
  EXPECT_EQ(value("callWhich()"), "2");
}

TEST_F(ScriptLanguageTest, AFunctionMayRedefineItselfWhileRunning) {
  // The running body is replaced before it reaches its own return, so the old code has to stay
  // alive until that call ends. The three backslashes leave \" for the script, which turns it into
  // a quotation mark inside the text for eval.
  run("function self() { eval(\"function self() { return \\\"new\\\"; }\"); return \"old\"; }");
  EXPECT_EQ(value("self()"), "old");
  EXPECT_EQ(value("self()"), "new");
}

TEST_F(ScriptLanguageTest, MissingFunctionsWarnOnceAndGiveEmpty) {
  // Comparing the whole list below proves that there was one warning and no other. The script goes
  // on with an empty value, here between the angle brackets.
  EXPECT_EQ(value("\"<\" @ noSuchFn(1, 2) @ \">\""), "<>");
  EXPECT_EQ(warnings(), std::vector<std::string>{"noSuchFn: Unknown command."});
  clearLines();
  EXPECT_EQ(value("NoSuchNs::fn()"), "");
  EXPECT_EQ(warnings(), std::vector<std::string>{"NoSuchNs::fn: Unknown command."});
}

TEST_F(ScriptLanguageTest, CallsOutsideTheArgumentCountsOfCppFunctionsPrintUsage) {
  // The text is given without its index, one argument too few. The call is answered with an empty
  // value and two warnings, the second being the usage text the function was registered with.
  EXPECT_EQ(value("getWord(\"a b\")"), "");
  ASSERT_EQ(warnings().size(), 2u);
  EXPECT_EQ(warnings()[0], "getWord: wrong number of arguments.");
  EXPECT_EQ(warnings()[1], "usage: getWord(text, index)");
}

TEST_F(ScriptLanguageTest, EvalRunsTextAndGivesItsReturnValue) {
  EXPECT_EQ(value("eval(\"return 1 + 2;\")"), "3");
  EXPECT_EQ(run("eval(\"$fromEval = 5;\"); return $fromEval;"), "5");
  EXPECT_EQ(run("%local = 1; return eval(\"return %local;\");"), "");   // its own locals
  // A syntax error inside the text gives an empty value and an error line, and the expression
  // around the eval still completes.
  EXPECT_EQ(value("eval(\"return (;\")"), "");
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_NE(errors()[0].find("Syntax error"), std::string::npos);
}

} // namespace
