/*
 * Owns the evaluator's single shared state and restores its defaults.
 */
#include "console/script/scriptEngineState.h"

ScriptEngineState gScriptEngineState;

void resetScriptEngineState() {
  gScriptEngineState.values.clear();
  gScriptEngineState = ScriptEngineState();
}
