// The platform's main, entered from the Windows-style entry once it has built the argument vector.

#include "platformWin32/platformMain.h"

#include "main/standardMainLoop.h"
#include "platformWin32/win32MessageQueue.h"

namespace {
void pumpWindowMessages() { Win32MessageQueue::pump(); }
}  // namespace

S32 platformMain(S32 argc, const char** argv) {
  MainLoopHooks::get().pumpMessages = pumpWindowMessages;
  return StandardMainLoop::run(argc, argv);
}
