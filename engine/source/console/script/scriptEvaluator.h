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

// Marks an entry into script from C++: the outermost one starts a run (steps, stack base) and
// clears a stopped run when it ends.
class ScriptRunScope {
public:
  ScriptRunScope();
  ~ScriptRunScope();
  ScriptRunScope(const ScriptRunScope&) = delete;
  ScriptRunScope& operator=(const ScriptRunScope&) = delete;

private:
  StringTableEntry mSavedFile;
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
  // False (after stopping the run with an error) when a text of `length` would pass the cap.
  static bool checkStringLength(dsize_t length);
};
