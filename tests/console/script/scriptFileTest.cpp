// Files and limits: exec with "./" and "~/" names, syntax errors that run nothing, and the
// limits that stop a run (call depth, nesting, step budget, string length).

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/resManager.h"
#include "scriptTest.h"

namespace fs = std::filesystem;

// What a C++ caller (a file-name field, say) gets while script is running.
ConsoleFunction(expandName, const char*, 2, 2, "expandName(name)") {
  // The result must outlive this call, so it is built in a console return buffer and not in a
  // local array. The size asked for here and the limit passed on the next line must stay the same.
  char* out = Con::getReturnBuffer(1024);
  // A refused name comes back as a marker text, which a script can tell from any expanded path.
  return Con::expandScriptFilename(out, 1024, argv[1]) ? out : "<refused>";
}

namespace {

// Gives each test an empty directory of its own as the resource root, so names such as
// "mod/main.cs" in exec and executeFile resolve inside it.
class ScriptFileTest : public ScriptTest {
protected:
  void SetUp() override {
    ScriptTest::SetUp();
    // mkdtemp overwrites the six X characters in place with a unique ending, so this must be a
    // writable array, not a pointer to a literal.
    char pattern[] = "/tmp/scriptFileTestXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    mDir = pattern;
    // The old root is copied before setRoot replaces it, as TearDown needs it to put the resource
    // manager back.
    mSavedRoot = ResourceManager->getRoot();
    ResourceManager->setRoot(mDir.c_str());
  }
  void TearDown() override {
    // The root moves back before the directory goes, so the resource manager is not left pointing
    // at a removed path.
    ResourceManager->setRoot(mSavedRoot.c_str());
    // The error_code form of remove_all reports failure without throwing, so the base TearDown
    // below still runs.
    std::error_code ec;
    fs::remove_all(mDir, ec);
    ScriptTest::TearDown();
  }
  // Writes a file under the test's root, making its directories first. The unnamed stream closes
  // at the end of its statement, so the text is on disk when the next line of a test runs it. An
  // existing file is replaced, which the looping tests rely on, and NUL bytes in text are written
  // like others.
  void write(const std::string& relative, const std::string& text) {
    fs::path path = fs::path(mDir) / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }

  std::string mDir;
  std::string mSavedRoot;
};

TEST_F(ScriptFileTest, ExecRunsAFileAndExpandsDotAndTildeAgainstTheRunningFile) {
  // "./" stands for the directory of the running file and "~/" for the first directory of its
  // path. From mod/main.cs, "./sub/a.cs" is mod/sub/a.cs; inside that, "./c.cs" is mod/sub/c.cs;
  // and "~/b.cs" is mod/b.cs. The order "main a c b" shows that an exec finishes, with what it
  // starts, before the caller goes on.
  write("mod/main.cs", "$order = \"main\"; exec(\"./sub/a.cs\"); exec(\"~/b.cs\");");
  write("mod/sub/a.cs", "$order = $order SPC \"a\"; exec(\"./c.cs\");");
  write("mod/sub/c.cs", "$order = $order SPC \"c\";");
  write("mod/b.cs", "$order = $order SPC \"b\";");
  EXPECT_EQ(value("exec(\"mod/main.cs\")"), "1");
  EXPECT_STREQ(Con::getVariable("order"), "main a c b");
  EXPECT_TRUE(errors().empty());
}

TEST_F(ScriptFileTest, FileNamesMatchIgnoringCase) {
  // The call below differs in case in both directories, the name and the extension, so matching
  // has to work on each part of the path and not just the last.
  write("mod/Scripts/Init.cs", "$found = 1;");
  EXPECT_TRUE(Con::executeFile("MOD/scripts/init.CS"));
  EXPECT_STREQ(Con::getVariable("found"), "1");
}

TEST_F(ScriptFileTest, AFunctionExpandsNamesAgainstTheFileThatDefinedIt) {
  write("mod/lib/loader.cs", "function loadNext() { return exec(\"./next.cs\"); }");
  write("mod/lib/next.cs", "$next = \"loaded\";");
  ASSERT_TRUE(Con::executeFile("mod/lib/loader.cs"));
  // The second argument of run names the file the snippet counts as. Were "./" taken from the
  // caller, the name would be other/next.cs, which was not written, and the exec would fail.
  EXPECT_EQ(run("return loadNext();", "other/place.cs"), "1");
  EXPECT_STREQ(Con::getVariable("next"), "loaded");
}

TEST_F(ScriptFileTest, ExpandScriptFilename) {
  // runningFile is the path the snippet runs under, in the name as a script gives it.
  struct ExpandCase {
    const char* runningFile;
    const char* in;
    const char* expected;
  };
  // "~/" goes up to the first directory, so game/scripts/x.cs gives game/, not game/scripts/. A
  // name without a prefix is left alone, and for a running file with no directory both prefixes
  // expand to nothing.
  const ExpandCase cases[] = {
      {"game/scripts/x.cs", "./data.cs", "game/scripts/data.cs"},
      {"game/scripts/x.cs", "~/data.cs", "game/data.cs"},
      {"game/scripts/x.cs", "~/ui/a.gui", "game/ui/a.gui"},
      {"game/scripts/x.cs", "other/data.cs", "other/data.cs"},
      {"main.cs", "./data.cs", "data.cs"},
      {"main.cs", "~/data.cs", "data.cs"},
  };
  for (const ExpandCase& c : cases)
    EXPECT_EQ(run("return expandName(\"" + std::string(c.in) + "\");", c.runningFile), c.expected) << c.in;
  char out[1024];
  // Outside any running file the prefix just goes.
  ASSERT_TRUE(Con::expandScriptFilename(out, sizeof(out), "./data.cs"));
  EXPECT_STREQ(out, "data.cs");
  // The limit includes the ending NUL: 1100 characters are refused for a buffer of 1024, while
  // 1023 plus the NUL fill it exactly.
  std::string longName(1100, 'x');
  EXPECT_FALSE(Con::expandScriptFilename(out, sizeof(out), longName.c_str()));
  std::string justFits(1023, 'y');
  EXPECT_TRUE(Con::expandScriptFilename(out, sizeof(out), justFits.c_str()));
  // The limit is the size the caller passes, not a fixed one: "toolong.cs" needs 11 bytes with its
  // NUL and is refused for 8. A name that doesn't fit makes the call fail and is not cut short.
  char small[8];
  EXPECT_FALSE(Con::expandScriptFilename(small, sizeof(small), "toolong.cs"));
}

TEST_F(ScriptFileTest, AMissingFileFailsWithAnErrorLine) {
  EXPECT_EQ(value("exec(\"nope/missing.cs\")"), "0");
  EXPECT_EQ(errors(), std::vector<std::string>{"Missing file: nope/missing.cs!"});
}

TEST_F(ScriptFileTest, ASyntaxErrorRunsNothingOfTheFile) {
  // The faulty line comes last, after an assignment and a function that are both fine. Neither may
  // take effect, which holds when the whole file is parsed before its first statement runs.
  write("bad.cs", "$before = 1;\nfunction ok() { return 1; }\n$after = (;\n");
  EXPECT_FALSE(Con::executeFile("bad.cs"));
  EXPECT_STREQ(Con::getVariable("before"), "");
  EXPECT_FALSE(Con::isFunction("ok"));
  ASSERT_EQ(errors().size(), 1u);
  // rfind with start 0 can match at the front alone, so this tests that the line begins with the
  // text and leaves the rest of the message free.
  EXPECT_EQ(errors()[0].rfind("bad.cs Line: 3 - Syntax error", 0), 0u) << errors()[0];
}

TEST_F(ScriptFileTest, SyntaxErrorsNameTheLineInOneErrorLine) {
  // line is where the error must be reported, counted from 1.
  struct BadCase {
    const char* script;
    S32 line;
  };
  const BadCase cases[] = {
      {"$a = ;", 1},
      {"$ok = 1;\n\n$a = \"unterminated;", 3},
      {"if (1 { }", 1},
      {"function f() {\n  function g() {}\n}", 2},
      {"new SimObject(;", 1},
      {"$a = 1 +;", 1},
      {"5 = 3;", 1},
      {"%a++ ++;", 1},
      {"switch (1) { echo(1); }", 1},
      {"function f(%a, 3) {}", 1},
      {"$a = 1\n$b = 2;", 2},
      {"{", 1},
      {"$x = \"\\x4\";", 1},
      {"$x = #;", 1},
  };
  for (const BadCase& c : cases) {
    // Dropping the lines of the case before lets each case demand exactly one error.
    clearLines();
    EXPECT_EQ(run(c.script), "") << c.script;
    ASSERT_EQ(errors().size(), 1u) << c.script;
    std::string expected = "test.cs Line: " + std::to_string(c.line) + " - Syntax error";
    EXPECT_EQ(errors()[0].rfind(expected, 0), 0u) << c.script << " -> " << errors()[0];
    EXPECT_STREQ(Con::getVariable("ok"), "") << c.script;
  }
}

TEST_F(ScriptFileTest, DeepNestingIsRefusedNotACrash) {
  // Three ways to nest: parentheses, blocks and a run of prefix operators, whose operand is again
  // an operator. Each needs its own depth check if the parser handles it by recursion, since 5000
  // levels could otherwise use up the C++ stack.
  const std::string deepParens = std::string(5000, '(') + "1" + std::string(5000, ')');
  const std::string deepBlocks = std::string(5000, '{') + std::string(5000, '}');
  const std::string deepRight = std::string(5000, '!') + "1";
  for (const std::string& script : {"return " + deepParens + ";", deepBlocks, "return " + deepRight + ";"}) {
    clearLines();
    EXPECT_EQ(run(script), "");
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("too deeply nested"), std::string::npos) << errors()[0];
  }
  // Moderate nesting is fine.
  EXPECT_EQ(value(std::string(100, '(') + "2" + std::string(100, ')')), "2");
}

TEST_F(ScriptFileTest, RunawayRecursionEndsWithOneErrorLine) {
  // down has no end condition. The depth goes into a global because locals are gone once the run
  // is stopped.
  run("function down(%n) { $deepest = %n; return down(%n + 1); }");
  EXPECT_EQ(value("down(1)"), "");
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_NE(errors()[0].find("nested too deeply"), std::string::npos) << errors()[0];
  // The default limit is held between two bounds, so it may be tuned without touching this test;
  // the next test pins the exact count with a limit of its own.
  S32 deepest = Con::getIntVariable("deepest");
  EXPECT_GE(deepest, 200);
  EXPECT_LE(deepest, 1000);
  // The console is usable again right away.
  clearLines();
  EXPECT_EQ(value("1 + 1"), "2");
  EXPECT_TRUE(errors().empty());
}

TEST_F(ScriptFileTest, TheCallDepthLimitIsExact) {
  // With 50 allowed, down(1) is the first call and the 50th sets $deepest to 50; the 51st is
  // refused before its body runs.
  scriptEngineState().maxCallDepth = 50;
  run("function down(%n) { $deepest = %n; down(%n + 1); $unwound = %n; }");
  run("down(1);");
  EXPECT_EQ(Con::getIntVariable("deepest"), 50);
  EXPECT_STREQ(Con::getVariable("unwound"), "");   // the run stops: nothing after the failed call runs
  EXPECT_EQ(errors().size(), 1u);
}

TEST_F(ScriptFileTest, RecursionThroughEvalIsStoppedToo) {
  // Each level builds the text of the next call, "return viaEval(2);" from 1, so script calls
  // alternate with eval. The depth is checked loosely because a level here takes more than a plain
  // function call.
  run("function viaEval(%n) { $deepest = %n; return eval(\"return viaEval(\" @ %n + 1 @ \");\"); }");
  EXPECT_EQ(value("viaEval(1)"), "");
  EXPECT_EQ(errors().size(), 1u);
  EXPECT_GT(Con::getIntVariable("deepest"), 10);
}

TEST_F(ScriptFileTest, TheStepBudgetStopsAnEndlessLoop) {
  // The number of turns must stay under 1000, whatever one turn costs in steps, so this test
  // needn't change when that cost does.
  scriptEngineState().stepBudget = 1000;
  EXPECT_EQ(run("$spins = 0; while (1) { $spins++; } $after = 1;"), "");
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_NE(errors()[0].find("step budget"), std::string::npos);
  EXPECT_STREQ(Con::getVariable("after"), "");
  EXPECT_LT(Con::getIntVariable("spins"), 1000);
  // Every outermost run gets the whole budget again.
  clearLines();
  EXPECT_EQ(run("for (%i = 0; %i < 100; %i++) {} return %i;"), "100");
  EXPECT_TRUE(errors().empty());
}

TEST_F(ScriptFileTest, TheStringCapStopsRunawayText) {
  scriptEngineState().maxStringLength = 1000;
  // The text doubles on each turn: nine joins reach 512 characters, and the tenth would make 1024,
  // over the 1000 set above.
  EXPECT_EQ(run("%s = \"x\"; while (1) %s = %s @ %s; return %s;"), "");
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_NE(errors()[0].find("over the limit"), std::string::npos);
  clearLines();
  // A built-in must keep to the cap as well: ten letters replaced by 200 each would make 2000
  // characters.
  EXPECT_EQ(value("strreplace(\"aaaaaaaaaa\", \"a\", \"" + std::string(200, 'b') + "\")"), "");
  EXPECT_EQ(errors().size(), 1u);
  clearLines();
  EXPECT_EQ(value("setWord(\"a\", 5000, \"x\")"), "");   // padding counts too
  EXPECT_EQ(errors().size(), 1u);
}

// Nesting through exec and eval counts like script calls: a file that execs itself, two files
// that exec each other and text that evals itself end with one error line, and the code that
// started them goes on.
TEST_F(ScriptFileTest, NestingThroughExecAndEvalEndsWithOneErrorLine) {
  // $runs counts how many levels were entered. call.cs works together with viaExec from the last
  // case: the function runs the file and the file calls the function, so both kinds of nesting
  // alternate.
  write("mod/self.cs", "$runs++; exec(\"./self.cs\");");
  write("mod/ping.cs", "$runs++; exec(\"./pong.cs\");");
  write("mod/pong.cs", "$runs++; exec(\"./ping.cs\");");
  write("mod/call.cs", "viaExec();");
  const char* const cases[] = {
      "exec(\"mod/self.cs\");",
      "exec(\"mod/ping.cs\");",
      "$s = \"$runs++; eval($s);\"; eval($s);",
      "function viaExec() { $runs++; exec(\"mod/call.cs\"); } viaExec();",
  };
  for (const char* script : cases) {
    SCOPED_TRACE(script);
    clearLines();
    Con::setVariable("runs", "0");
    // The added assignment belongs to the outermost snippet, so it shows that the stop did not
    // reach that far.
    run(std::string(script) + " $after = \"went on\";");
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("script calls nested too deeply"), std::string::npos) << errors()[0];
    EXPECT_GT(Con::getIntVariable("runs"), 50);
    EXPECT_STREQ(Con::getVariable("after"), "went on");
    // Cleared so that the next case can't pass on the value this one left.
    Con::setVariable("after", "");
  }
  // Fifty deep is fine.
  clearLines();
  // Each level raises $unwound after its inner exec returns, so 50 in both counters means that the
  // files were entered and also ran to their ends.
  write("mod/down.cs", "$depth++; if ($depth < 50) exec(\"./down.cs\"); $unwound++;");
  EXPECT_EQ(value("exec(\"mod/down.cs\")"), "1");
  EXPECT_EQ(Con::getIntVariable("depth"), 50);
  EXPECT_EQ(Con::getIntVariable("unwound"), 50);
  EXPECT_TRUE(errors().empty());
}

// A limit ends the exec or eval in which it was hit: that one fails (false, or "" from eval)
// and the file that started it runs on to its end.
TEST_F(ScriptFileTest, ALimitEndsOnlyTheRunInWhichItIsHit) {
  scriptEngineState().stepBudget = 100000;
  scriptEngineState().maxStringLength = 1000;
  // body is the code that hits a limit, and error a part of the message expected from it.
  struct Case {
    const char* what;
    const char* body;
    const char* error;
  };
  // The bodies hold no quotation marks, because main.cs places them inside a quoted text for eval;
  // that is why the growing text starts from 1 and not from "x".
  const Case cases[] = {
      {"recursion", "function down() { down(); } down();", "down: script calls nested too deeply"},
      {"endless loop", "while (1) {}", "script step budget"},
      {"runaway text", "%s = 1; while (1) %s = %s @ %s;", "Script string of"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write("mod/bad.cs", std::string(c.body) + " $badEnd = 1;");
    // main.cs meets the same limit twice, first through exec and then through eval, and must still
    // reach its last statement. That is also why two error lines are expected below.
    write("mod/main.cs", "$r = exec(\"./bad.cs\"); $e = eval(\"" + std::string(c.body) +
                             " return 5;\"); $mainEnd = \"reached\";");
    clearLines();
    Con::setVariable("mainEnd", "");
    EXPECT_EQ(value("exec(\"mod/main.cs\")"), "1");
    EXPECT_STREQ(Con::getVariable("r"), "0");
    EXPECT_STREQ(Con::getVariable("e"), "");
    EXPECT_STREQ(Con::getVariable("badEnd"), "");
    EXPECT_STREQ(Con::getVariable("mainEnd"), "reached");
    ASSERT_EQ(errors().size(), 2u);
    for (const std::string& line : errors())
      EXPECT_NE(line.find(c.error), std::string::npos) << line;
  }
}

// Script files as editors save them: a byte-order mark is skipped, a NUL byte stops the file
// before it runs (one error line with the file and the line), and a long flat chain of operands
// is no nesting.
TEST_F(ScriptFileTest, ScriptFilesAsEditorsSaveThem) {
  // One operand stands here and the loop adds 9,999, so each chain has 10,000. That is twice the
  // 5,000 levels refused in DeepNestingIsRefusedNotACrash, so a parser that counted operands as
  // depth would fail here.
  std::string joins = "%a = \"x\"; %t = %a", sums = "1";
  for (S32 i = 1; i < 10000; i++) {
    joins += " @ %a";
    sums += " + 1";
  }
  // text is a std::string because it may hold a NUL, at which a plain C string would end.
  struct Case {
    const char* what;
    std::string text;
    const char* ran;      // the value of $ran afterwards
    const char* error;    // the one error line, or null
  };
  const Case cases[] = {
      {"byte-order mark", "\xEF\xBB\xBF$ran = \"yes\";", "yes", nullptr},
      {"NUL on line 2", std::string("$ran = \"yes\";\n$b = 1;") + '\0' + " $c = 2;\n", "",
       "mod/f.cs Line: 2 - Syntax error: a NUL byte in the file."},
      {"NUL first", std::string(1, '\0') + "$ran = \"yes\";", "", "mod/f.cs Line: 1 - Syntax error: a NUL byte in the file."},
      {"10,000 joined", joins + "; $ran = strlen(%t);", "10000", nullptr},
      {"10,000 summed", "$ran = " + sums + ";", "10000", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write("mod/f.cs", c.text);
    clearLines();
    Con::setVariable("ran", "");
    // Success is expected exactly where no error line is.
    EXPECT_EQ(Con::executeFile("mod/f.cs"), c.error == nullptr);
    EXPECT_STREQ(Con::getVariable("ran"), c.ran);
    EXPECT_EQ(errors(), c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{});
  }
}

} // namespace
