// Feeds arbitrary text to the script language. Every input must end in a result or an error
// line: no crash, no sanitizer report, no endless run (a step budget and caps bound each input).

#include <cstddef>
#include <cstdint>
#include <string>

#include "console/console.h"
#include "console/script/scriptEngineState.h"
#include "console/sim/sim.h"

namespace {

void discardLine(U32, const char*) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096)
    return 0;
  std::string text(reinterpret_cast<const char*>(data), size);

  // A fresh console and simulation per input: objects, functions and variables an input makes
  // are gone before the next one.
  Con::init();
  Con::addConsumer(discardLine);
  Sim::init();
  resetScriptEngineState();
  ScriptEngineState& limits = scriptEngineState();
  limits.stepBudget = 20000;
  limits.maxStringLength = 64 * 1024;
  limits.maxCallDepth = 200;

  Con::evaluate(text.c_str(), false, "fuzz/input.cs");

  Sim::shutdown();
  Con::removeConsumer(discardLine);
  Con::shutdown();
  return 0;
}
