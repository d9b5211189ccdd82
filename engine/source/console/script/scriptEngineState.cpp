#include "console/script/scriptEngineState.h"

static ScriptEngineState gScriptEngineState;

ScriptEngineState& scriptEngineState() { return gScriptEngineState; }

void resetScriptEngineState() {
  gScriptEngineState.values.clear();
  gScriptEngineState = ScriptEngineState();
}
