#pragma once
// Process-wide state of the script evaluator: its limits (settable by tests and the fuzz harness)
// and the bookkeeping of the run in progress. resetScriptEngineState() puts both back.

#include <string>
#include <vector>

#include "console/script/scriptValueStack.h"
#include "core/types.h"

struct ScriptExpr;

struct ScriptEngineState {
  // ---- limits
  S32 maxCallDepth = 1000;          // script calls nested deeper stop the run
  U64 stepBudget = 0;               // statements per outermost run; 0 = no limit
  dsize_t maxStringLength = 0;      // longest text a script may build; 0 = no limit
  dsize_t maxStackBytes = 3u << 20; // C++ stack a run may use before it is stopped

  // ---- file names
  bool hasModRoot = false;          // unset: "~/" is the first folder of the running file
  std::string modRoot;              // what "~/" stands for ("" = the resource root)

  // ---- the run in progress
  S32 callDepth = 0;                // script frames now running
  S32 entryDepth = 0;               // nested entries from C++ (evaluate, exec, calls)
  U64 steps = 0;
  U64 stepLimit = 0;                // steps may reach this before the innermost run is ended
  bool aborting = false;            // a limit was hit: every running frame unwinds
  const char* stackBase = nullptr;
  StringTableEntry currentFile = nullptr;   // file of the innermost running code
  ScriptValueStack values;
  // The values the arguments of the C++ call in progress were read from (argv[i] is the text of
  // nativeArgs[i]), so that a function may use what a value keeps beside its text.
  const ScriptValue* const* nativeArgs = nullptr;
  dsize_t nativeArgc = 0;
  // The links of the operator chains being walked, innermost last (see the evaluator).
  std::vector<const ScriptExpr*> chainSpine;
};

extern ScriptEngineState gScriptEngineState;
inline ScriptEngineState& scriptEngineState() { return gScriptEngineState; }
void resetScriptEngineState();
