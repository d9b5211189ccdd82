/*
 * Copies the call's arguments, since the caller's strings may be gone when the event fires, and
 * rebuilds a pointer array for Con::execute at that time.
 */
#include "console/sim/simEvent.h"

#include "console/console.h"
#include "console/sim/simObject.h"

SimConsoleEvent::SimConsoleEvent(S32 argc, const char** argv, bool onObject) : mOnObject(onObject) {
  for (S32 i = 0; i < argc; ++i)
    mArgs.emplace_back(argv[i] ? argv[i] : "");
}

void SimConsoleEvent::process(SimObject* obj) {
  std::vector<const char*> argv;
  for (const std::string& a : mArgs)
    argv.push_back(a.c_str());
  argv.push_back(nullptr);
  const S32 argc = S32(mArgs.size());
  if (mOnObject)
    Con::execute(obj, argc, argv.data());
  else
    Con::execute(argc, argv.data());
}
