#pragma once
// Runs compiled script: statements, expressions, calls (script bodies directly, C++ entries
// through their argv), variables, fields and objects made with new/datablock.

#include <memory>
#include <string>
#include <unordered_map>

#include "console/script/scriptAst.h"
#include "console/script/scriptEngineState.h"

class Namespace;
class SimObject;
class ScriptFunction;

// The locals of one running function or unit.
struct ScriptFrame {
  ScriptValue* slots = nullptr;
  const ScriptScope* scope = nullptr;
  // %name[...] elements whose names are not slots of the scope
  std::unique_ptr<std::unordered_map<StringTableEntry, ScriptValue>> extra;
  Namespace* ns = nullptr;              // namespace holding the running function (for Parent::)
  const ScriptUnitRef* unit = nullptr;  // for defining functions and for messages
  ScriptValue* result = nullptr;        // where `return` leaves its value
};

// Marks an entry into script from C++: a run of its own. The outermost one starts the steps and
// the stack base. A limit hit inside a run (depth, steps, string length) ends that run only: it
// fails and the code that started it goes on. A nested run gets half the steps its enclosing run
// has left, so the enclosing one can go on after it and the whole stays within the budget.
class ScriptRunScope {
public:
  // `name` ("exec", "eval") makes the run count as one more level of nesting, like a script
  // call, and names it when that is too deep.
  explicit ScriptRunScope(const char* name = nullptr);
  ~ScriptRunScope();
  ScriptRunScope(const ScriptRunScope&) = delete;
  ScriptRunScope& operator=(const ScriptRunScope&) = delete;

  // False when the run may not start: it would nest too deeply (one error line), or an enclosing
  // run is being ended.
  bool entered() const { return mEntered; }
  // Whether the run failed: not entered, or ended by a limit.
  bool failed() const;

private:
  StringTableEntry mSavedFile;
  U64 mSavedStepLimit = 0;
  bool mOutermost = false;
  bool mEntered = true;
  bool mCounted = false;
};

class ScriptEvaluator {
public:
  // Runs the top-level code of a unit; `result` gets the value of a top-level return.
  static void runUnit(const ScriptUnitRef& unit, ScriptValue& result);
  // Runs a function whose arguments are already in `slots` (fn.frameSize() values).
  static void runFunction(const ScriptFunction& fn, Namespace* ns, ScriptValue* slots, ScriptValue& result);

  // Stops the current run with one error line (budget, depth); later frames unwind.
  static void abortRun(const char* reason);
  static bool isAborting() { return scriptEngineState().aborting; }
  // The script value argument `index` of the C++ call in progress was read from, while `text` (its
  // argv entry) is still that value's text; null otherwise, as for a call made from C++.
  static const ScriptValue* argumentValue(S32 index, const char* text);
  // False (after stopping the run with an error) when a text of `length` would pass the cap.
  static bool checkStringLength(dsize_t length);
};
