// Feeds arbitrary text to the script language. Every input must end in a result or an error
// line: no crash, no sanitizer report, no endless run (a step budget and caps bound each input).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/script/scriptEngineState.h"
#include "console/sim/sim.h"
#include "console/sim/simSet.h"
#include "core/resManager.h"
#include "core/stringFunctions.h"

namespace {

void discardLine(U32, const char*) {}

// Serves the input as the file it runs as, so that it can exec itself.
class InputVolume : public ResourceVolume {
 public:
  std::string text;
  bool findFile(const char* path, std::string* actualPath) override {
    if (dStricmp(path, "fuzz/input.cs") != 0)
      return false;
    *actualPath = path;
    return true;
  }
  bool readFile(const char*, std::vector<U8>* bytes) override {
    bytes->assign(text.begin(), text.end());
    return true;
  }
};
InputVolume gInput;

// Deletes what the input left the way scripts do, through each object's "delete" method: every
// object in the groups, the built-in ones too (which refuse), groups before their members or,
// for odd-sized inputs, members first.
void deleteAsScriptsDo(bool membersFirst) {
  std::vector<SimObjectId> ids{Sim::getRootGroup()->getId()};
  for (SimSetIterator it(Sim::getRootGroup()); !it.isEnd(); ++it)
    ids.push_back((*it)->getId());
  if (membersFirst)
    ids.assign(ids.rbegin(), ids.rend());
  for (SimObjectId id : ids)
    if (SimObject* obj = Sim::findObjectById(id))
      Con::executef(obj, 1, "delete");
}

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

  gInput.text = text;
  ResourceManager->mountVolume(&gInput);
  Con::evaluate(text.c_str(), false, "fuzz/input.cs");
  deleteAsScriptsDo(size % 2 == 1);

  Sim::shutdown();
  ResourceManager->unmountVolume(&gInput);
  Con::removeConsumer(discardLine);
  Con::shutdown();
  return 0;
}
