// Calling through the console: registration tables, argument counts, result texts, unknown
// commands, flag arguments, namespaces of objects and script stand-ins.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/consoleInternal.h"
#include "console/consoleObject.h"
#include "console/sim/simObject.h"
#include "core/stringFunctions.h"
#include "core/stringTable.h"
#include "fixtures/consoleTestFixture.h"

// A console class whose methods exercise every result type and the flag rule.
class CallProbe : public SimObject {
  typedef SimObject Parent;

public:
  // The test for lookups by name expects this class to have a namespace called CallProbe whose
  // parent leads to SimObject, which is where getId is found.
  DECLARE_CONOBJECT(CallProbe);
  // setFlag stores its argument here, so a test can tell what the method body parsed and not only
  // what text came back.
  bool flag = false;
  // The argc that setFlag received. One script argument gives 3, because the method name and the
  // object come before it.
  S32 seenArgc = 0;
};
IMPLEMENT_CONOBJECT(CallProbe);

// Adds no methods of its own, so a callback on such an object has to be found further up, in
// CallProbe. It also gives the cycle test a namespace two links below SimObject.
class CallProbeChild : public CallProbe {
  typedef CallProbe Parent;

public:
  DECLARE_CONOBJECT(CallProbeChild);
};
IMPLEMENT_CONOBJECT(CallProbeChild);

// In a method argv[0] is the name and argv[1] the object's id, so the first script argument is
// argv[2]. The limits count those two as well: 3 and 3 mean exactly one argument.
ConsoleMethod(CallProbe, setFlag, void, 3, 3, "(bool on)") {
  object->flag = dAtob(argv[2]);
  object->seenArgc = argc;
}
// The lowest S32 is written as a subtraction because 2147483648 alone does not fit a 32-bit int.
// As the extreme value it also shows that the sign and all ten digits reach the text.
ConsoleMethod(CallProbe, intResult, S32, 2, 2, "") { return -2147483647 - 1; }
// 0.1f has no exact binary form, so the result text has to be rounded to read "0.1".
ConsoleMethod(CallProbe, floatResult, F32, 2, 2, "") { return 0.1f; }
ConsoleMethod(CallProbe, boolResult, bool, 3, 3, "(bool b)") { return dAtob(argv[2]); }
// Hands back argv[1] as the method saw it. The call helper leaves that slot empty, so getting an
// id back shows that the dispatch filled it in.
ConsoleMethod(CallProbe, idText, const char*, 2, 2, "") { return argv[1]; }
// Returns argc itself, which lets a test read the count directly: no script arguments give 2, two
// give 4.
ConsoleMethod(CallProbe, optional, S32, 2, 4, "(a [, b [, c]])") { return argc; }
namespace {

// A global function has no object slot, so a minimum of 3 means the name plus two numbers. The
// maximum of 0 stands for no upper limit.
ConsoleFunction(callTestSum, S32, 3, 0, "callTestSum(a, b, ...)") {
  S32 sum = 0;
  // Starts at 1 to step over the function name in argv[0].
  for (S32 i = 1; i < argc; ++i)
    sum += Con::parseInt(argv[i]);
  return sum;
}

class ConsoleCallTest : public ConsoleTest {
protected:
  // Creates and registers a probe, unnamed when name is null. EXPECT is used because the ASSERT
  // macros return without a value and so cannot stand in a function that returns a pointer.
  CallProbe* makeProbe(const char* name = nullptr) {
    auto* p = new CallProbe;
    EXPECT_TRUE(p->registerObject(name));
    return p;
  }
  // Takes the method name followed by the script arguments and opens the object slot behind the
  // name: {"setFlag", "1"} becomes {"setFlag", "", "1"} with argc 3. The list must hold at least
  // the name, since the insertion point is one past the beginning. It is taken by value because it
  // is changed here.
  const char* call(SimObject* obj, std::vector<const char*> args) {
    args.insert(args.begin() + 1, "");
    return Con::execute(obj, S32(args.size()), args.data());
  }
};

// Looks up engine commands and this file's own methods in the namespace they were registered
// under, and compares the limits and usage text stored there. An empty ns stands for the global
// namespace.
TEST_F(ConsoleCallTest, RegistrationTablesKeepNamesCountsAndUsage) {
  struct Row {
    const char* ns;
    const char* name;
    // Both limits count the name, and for methods the object too. isObject(object) and
    // SimObject::delete therefore both have 2 and 2, though only the first takes a script
    // argument.
    S32 minArgs;
    S32 maxArgs;
    const char* usage;
  };
  const Row rows[] = {
      {"", "echo", 2, 0, "echo(text [, ... ])"},
      {"", "warn", 2, 0, "warn(text [, ... ])"},
      {"", "error", 2, 0, "error(text [, ... ])"},
      {"", "isObject", 2, 2, "isObject(object)"},
      {"", "schedule", 4, 0, "schedule(time, refobject|0, command, <arg1...argN>)"},
      {"", "cancel", 2, 2, "cancel(eventId)"},
      {"CallProbe", "setFlag", 3, 3, "(bool on)"},
      {"CallProbe", "optional", 2, 4, "(a [, b [, c]])"},
      {"SimObject", "delete", 2, 2, "() Deletes the object."},
      {"SimSet", "getCount", 2, 2, "() Returns the number of objects in the set."},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Namespace* ns = Namespace::find(StringTable->insert(r.ns));
    Namespace::Entry* e = ns->lookupLocal(StringTable->insert(r.name));
    // Stops the test here when an entry is absent, because the next lines read through the
    // pointer.
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->mMinArgs, r.minArgs);
    EXPECT_EQ(e->mMaxArgs, r.maxArgs);
    EXPECT_STREQ(e->mUsage, r.usage);
    // The entry must point back to the namespace it was found in, not to a parent or a namespace
    // of another class.
    EXPECT_EQ(e->mNamespace, ns);
  }
  // Methods of a file enter their namespace in source order.
  const auto& entries = Namespace::find(StringTable->insert("CallProbe"))->getEntries();
  // Guards the two index reads below. The first two entries are enough to show the order; the
  // number of further methods is left open.
  ASSERT_GE(entries.size(), 2u);
  EXPECT_STREQ(entries[0]->mFunctionName, "setFlag");
  EXPECT_STREQ(entries[1]->mFunctionName, "intResult");
}

// Tries one count below the minimum and two above the maximum. setFlag without arguments has argc
// 2 and with two has 4, where 3 is required; optional with three has 5, where 4 is the limit.
TEST_F(ConsoleCallTest, CallsOutsideTheCountsPrintUsageAndGiveEmpty) {
  CallProbe* p = makeProbe();
  struct Case {
    std::vector<const char*> args;
    const char* expectedName;
    const char* usage;
  };
  const Case cases[] = {
      {{"setFlag"}, "CallProbe::setFlag", "(bool on)"},
      {{"setFlag", "1", "2"}, "CallProbe::setFlag", "(bool on)"},
      {{"optional", "a", "b", "c"}, "CallProbe::optional", "(a [, b [, c]])"},
  };
  for (const Case& c : cases) {
    clearLines();
    // A refused call still returns an empty string rather than null, so callers can use the result
    // without a check.
    EXPECT_STREQ(call(p, c.args), "");
    ASSERT_EQ(lines().size(), 2u);
    EXPECT_EQ(lines()[0].level, U32(ConsoleLogEntry::Warning));
    EXPECT_EQ(lines()[0].text, std::string(c.expectedName) + ": wrong number of arguments.");
    EXPECT_EQ(lines()[1].level, U32(ConsoleLogEntry::Warning));
    EXPECT_EQ(lines()[1].text, std::string("usage: ") + c.usage);
  }
  // Inside the counts: no lines, and argc counts the name and the object.
  clearLines();
  EXPECT_STREQ(call(p, {"optional"}), "2");
  EXPECT_STREQ(call(p, {"optional", "a", "b"}), "4");
  EXPECT_TRUE(lines().empty());

  // Global functions name themselves without a namespace; maxArgs 0 has no upper limit.
  const char* few[] = {"callTestSum", "1"};
  // argc is 2 here, one below the minimum of 3, so the function body does not run.
  EXPECT_STREQ(Con::execute(2, few), "");
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Warning, "callTestSum: wrong number of arguments."));
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Warning, "usage: callTestSum(a, b, ...)"));
  const char* many[] = {"callTestSum", "1", "2", "3", "4", "5", "6", "7", "8"};
  // The sum of 1 to 8 is 36, from an argc of 9 with the name.
  EXPECT_STREQ(Con::execute(9, many), "36");
}

// Return values of every kind reach the caller as text: integers in decimal, floats rounded,
// booleans as "1" or "0", and strings as they are.
TEST_F(ConsoleCallTest, ResultsBecomeText) {
  CallProbe* p = makeProbe();
  EXPECT_STREQ(call(p, {"intResult"}), "-2147483648");
  EXPECT_STREQ(call(p, {"floatResult"}), "0.1");
  EXPECT_STREQ(call(p, {"boolResult", "TRUE"}), "1");
  EXPECT_STREQ(call(p, {"boolResult", "0"}), "0");
  EXPECT_EQ(std::string(call(p, {"idText"})), p->getIdString());
  // The hexadecimal argument counts as 16, so the sum is 2 - 5 + 16 = 13. The leading 4 is the
  // number of strings that follow, name included.
  EXPECT_STREQ(Con::executef(4, "callTestSum", "2", "-5", "0x10"), "13");
}

// Shows the rule for flags: the word "true" in any case, or a number other than zero. Other words
// count as false, even "yes" and the longer "truely".
TEST_F(ConsoleCallTest, FlagArgumentsReadTrueInAnyCaseOrNonZeroNumbers) {
  CallProbe* p = makeProbe();
  const struct {
    const char* text;
    bool expected;
  } cases[] = {
      {"true", true}, {"TRUE", true}, {"True", true}, {"1", true},   {"-3", true},  {"0.5", true},
      {"false", false}, {"0", false}, {"0.0", false}, {"yes", false}, {"", false}, {"truely", false},
  };
  for (const auto& c : cases) {
    // Starts from the opposite value, so a call that never reached setFlag would fail the check
    // instead of passing by chance.
    p->flag = !c.expected;
    Con::executeMethod1(p, "setFlag", c.text);
    EXPECT_EQ(p->flag, c.expected) << '"' << c.text << '"';
    EXPECT_EQ(p->seenArgc, 3);
  }
}

// A missing command gives an empty result in each case here, and what differs is the warning.
// Calls from script, global calls and Con::execute on an object report it, while executef and
// executeMethod on an object stay silent, so an object need not define the callbacks it is sent.
TEST_F(ConsoleCallTest, MissingCommandsWarnOnCallsButNotOnObjectCallbacks) {
  // Methods name the first namespace of the object's chain: its name if named, else its class.
  CallProbe* unnamed = makeProbe();
  CallProbe* named = makeProbe("Alpha");
  std::string alphaId = named->getIdString();
  const struct Case {
    const char* what;
    // Holds the call unevaluated, so that it runs inside the loop after the lines were cleared and
    // not while the table is being built.
    std::function<const char*()> call;
    const char* warning;   // nullptr: nothing printed
  } cases[] = {
      {"engine calls a global function", [] { return Con::executef(2, "noSuchFunction", "x"); },
       "noSuchFunction: Unknown command."},
      {"engine calls Ns::fn", [] { return Con::executef(1, "NoNs::fn"); }, "NoNs::fn: Unknown command."},
      {"script calls a function", [] { return Con::evaluate("return noSuchFunction(1);"); },
       "noSuchFunction: Unknown command."},
      {"script calls a method", [] { return Con::evaluate("return Alpha.NoSuchMethod(1);"); },
       "Alpha::NoSuchMethod: Unknown command."},
      {"callback through executef", [&] { return Con::executef(unnamed, 1, "noSuchMethod"); }, nullptr},
      {"callback through executeMethod2", [&] { return Con::executeMethod2(named, "NoSuchMethod", "a", "b"); },
       nullptr},
      {"callback on no object", [] { return Con::executeMethod1(nullptr, "onAdd", "1"); }, nullptr},
      {"method asked for by name", [&] {
         // The count passed below is 2, so the trailing null is not an argument. The empty second
         // entry is the object's slot.
         const char* argv[] = {"noSuchMethod", "", nullptr};
         return Con::execute(unnamed, 2, argv);
       },
       "CallProbe::noSuchMethod: Unknown command."},
  };
  for (const Case& c : cases) {
    clearLines();
    EXPECT_STREQ(c.call(), "") << c.what;
    if (!c.warning) {
      // The message reads lines()[0], which is valid because it is evaluated only when the
      // expectation fails, and then there is at least one line.
      EXPECT_TRUE(lines().empty()) << c.what << ": " << lines()[0].text;
      continue;
    }
    ASSERT_EQ(lines().size(), 1u) << c.what;
    EXPECT_EQ(lines()[0].level, U32(ConsoleLogEntry::Warning)) << c.what;
    EXPECT_EQ(lines()[0].text, c.warning) << c.what;
  }
  // A defined callback still runs through the same calls.
  Con::evaluate("function Alpha::onPoke(%this, %a) { return %this @ %a; }");
  // %this arrives as the object's id and not its name, so the result is the id followed by the
  // argument.
  EXPECT_EQ(std::string(Con::executeMethod1(named, "onPoke", "!")), alphaId + "!");
  EXPECT_EQ(std::string(Con::executef(named, 2, "onPoke", "?")), alphaId + "?");
  EXPECT_FALSE(Con::isFunction("noSuchFunction"));
  // Function and method lookups ignore case, as the spellings here and on the next line show.
  EXPECT_TRUE(Con::isFunction("ECHO"));
  EXPECT_TRUE(Con::isMethod(named, "SETFLAG"));
  EXPECT_TRUE(Con::isMethod(named, "getId"));   // inherited from SimObject
  EXPECT_FALSE(Con::isMethod(named, "echo"));    // global functions are not methods
}

// The child's namespaces are searched from Kid through CallProbeChild to CallProbe. The recorder
// then shows which namespace the function was found in and which arguments reached it.
TEST_F(ConsoleCallTest, ScriptMethodsReceiveTheObjectIdFirstAndFollowTheChain) {
  auto* child = new CallProbeChild;
  ASSERT_TRUE(child->registerObject("Kid"));
  scripts.define("CallProbe", "onPing", "pong");
  scripts.define("", "globalEvent", "7");

  EXPECT_STREQ(Con::executeMethod3(child, "onPing", "a", "b", "c"), "pong");
  EXPECT_STREQ(Con::executeFunction2("globalEvent", "x", "y"), "7");
  EXPECT_STREQ(Con::executef(child, 1, "onPing"), "pong");

  ASSERT_EQ(scripts.calls().size(), 3u);
  const auto& m = scripts.calls()[0];
  // The recorded namespace is the one that defines the function, not Kid where the search began.
  EXPECT_EQ(m.ns, "CallProbe");
  EXPECT_EQ(m.thisId, child->getId());
  EXPECT_EQ(m.args, (std::vector<std::string>{child->getIdString(), "a", "b", "c"}));
  // A global function has no object, so its id is recorded as 0 and its arguments begin with the
  // caller's first one.
  EXPECT_EQ(scripts.calls()[1].thisId, 0u);
  EXPECT_EQ(scripts.calls()[1].args, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(scripts.calls()[2].args, (std::vector<std::string>{child->getIdString()}));
  // The order numbers start at 0, which makes the third call number 2.
  EXPECT_EQ(scripts.calls()[2].order, 2u);

  // A method of the object's name sits above its class.
  scripts.define("Kid", "onPing", "kid");
  EXPECT_STREQ(Con::executef(child, 1, "onPing"), "kid");
  EXPECT_TRUE(lines().empty());
}

// The namespace of an object's name is linked to a class once and outlives the object. Whoever
// uses the name next gets the functions reachable through that first link.
TEST_F(ConsoleCallTest, NameNamespacesKeepTheirFirstClassLink) {
  CallProbe* first = makeProbe("Shared");
  Namespace* shared = first->getNamespace();
  EXPECT_EQ(shared->getParent(), Namespace::find(StringTable->insert("CallProbe")));
  // The name has to be free before another object can be registered under it below; the namespace
  // and its parent link stay.
  first->deleteObject();

  // A later object of another class with the same name keeps the first link and uses it.
  auto* other = new SimObject;
  // Spelled in lower case, yet it leads to the same namespace as "Shared".
  ASSERT_TRUE(other->registerObject("shared"));
  EXPECT_EQ(other->getNamespace(), shared);
  // The parent is still CallProbe although this object is a plain SimObject. Comparing the
  // pointers is enough, because equal names share one entry in the string table.
  EXPECT_EQ(shared->getParent()->getName(), StringTable->insert("CallProbe"));
  EXPECT_TRUE(lines().empty());

  // Links that would close a cycle are refused with one error.
  Namespace* simObject = Namespace::find(StringTable->insert("SimObject"));
  clearLines();
  // CallProbeChild already leads to SimObject through CallProbe. Putting SimObject below it would
  // make a search up the chain run in circles.
  EXPECT_FALSE(simObject->classLinkTo(Namespace::find(StringTable->insert("CallProbeChild"))));
  EXPECT_EQ(linesAt(ConsoleLogEntry::Error).size(), 1u);
  EXPECT_EQ(simObject->getParent(), nullptr);
}

// Defining a function, linking namespaces and restarting the console must each raise the version.
// The checks ask for a greater number and not for a fixed step, so one change may raise it more
// than once.
TEST_F(ConsoleCallTest, VersionBumpsOnEveryChangeAndNeverGoesBack) {
  const U32 v0 = Namespace::getVersion();
  scripts.define("", "versioned", "1");
  const U32 v1 = Namespace::getVersion();
  EXPECT_GT(v1, v0);
  Namespace::find(StringTable->insert("VerA"))->classLinkTo(Namespace::find(StringTable->insert("VerB")));
  EXPECT_GT(Namespace::getVersion(), v1);
  const U32 before = Namespace::getVersion();
  // Sim goes down before the console and comes up after it, the reverse order.
  Sim::shutdown();
  Con::shutdown();
  Con::init();
  Sim::init();
  EXPECT_GT(Namespace::getVersion(), before);
  EXPECT_FALSE(Con::isFunction("versioned"));   // script functions do not survive a shutdown
  EXPECT_TRUE(Con::isFunction("echo"));          // static registrations come back
}

TEST_F(ConsoleCallTest, RedefiningAFunctionWhileItRunsIsSafe) {
  // The running body replaces itself; it must stay alive until it returns.
  scripts.define("", "selfReplacing", [this](SimObject*, const ScriptRecorder::Call&) {
    // Replaces the very function this lambda is the body of. The old body must still be able to
    // return "first" afterwards; the new one takes effect with the next call.
    scripts.define("", "selfReplacing", "second");
    return std::string("first");
  });
  EXPECT_STREQ(Con::executef(1, "selfReplacing"), "first");
  EXPECT_STREQ(Con::executef(1, "selfReplacing"), "second");
}

// A returned string must stay readable while another call from C++ runs. In the nested call the
// inner sum is 20 + 1 = 21, and the outer one adds 1 to give 22.
TEST_F(ConsoleCallTest, ResultsSurviveTheNextTopLevelCall) {
  CallProbe* p = makeProbe();
  // The inner result is an argument of the outer call.
  EXPECT_STREQ(Con::executef(3, "callTestSum", Con::executef(3, "callTestSum", "20", "1"), "1"), "22");
  // Both pointers are kept and checked only after the second call. If the results shared one
  // buffer, a would read "0.1".
  const char* a = call(p, {"intResult"});
  const char* b = call(p, {"floatResult"});
  EXPECT_STREQ(a, "-2147483648");
  EXPECT_STREQ(b, "0.1");
}

// Running an entry directly skips the search through the object's namespaces, so a method can meet
// an object that is not of its class.
TEST_F(ConsoleCallTest, MethodsOnTheWrongClassWarnAndGiveDefaults) {
  auto* plain = new SimObject;
  ASSERT_TRUE(plain->registerObject());
  Namespace::Entry* e =
      Namespace::find(StringTable->insert("CallProbe"))->lookupLocal(StringTable->insert("intResult"));
  ASSERT_NE(e, nullptr);
  const char* argv[] = {"intResult", plain->getIdString()};
  // The "0" is the default for an S32 result. The method body would have given "-2147483648", so
  // this also shows that it did not run.
  EXPECT_STREQ(e->execute(2, argv, plain), "0");
  EXPECT_EQ(linesAt(ConsoleLogEntry::Warning).size(), 1u);
}

}  // namespace
