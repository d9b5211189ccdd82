/*
 * Runs a script-defined function for C++ callers: text arguments go into slots on the shared value
 * stack, the evaluator runs the body there, and the result returns as text.
 */
#include "console/script/scriptFunction.h"

#include <cstring>

#include "console/script/scriptEvaluator.h"

const char* ScriptFunction::call(Namespace::Entry* entry, SimObject* /*thisObj*/, S32 argc, const char** argv) {
  ScriptRunScope run;
  ScriptValueStack& stack = scriptEngineState().values;
  ScriptValueStack::Mark mark = stack.mark();
  ScriptValue* slots = stack.push(frameSize());
  // argv[0] is the name; the parameters take argv[1..] (for methods %this is the id text).
  for (dsize_t i = 0; i < mDecl->params.size() && S32(i + 1) < argc; ++i)
    slots[mDecl->params[i]].setText(argv[i + 1] ? argv[i + 1] : "");
  ScriptValue* result = stack.push(1);
  ScriptEvaluator::runFunction(*this, entry ? entry->mNamespace : nullptr, slots, *result);
  // The result lives on the value stack, so its text is copied out before the release.
  dsize_t length = result->getTextLength();
  char* buffer = Con::getReturnBuffer(U32(length + 1));
  std::memcpy(buffer, result->getText(), length + 1);
  stack.release(mark);
  return buffer;
}
