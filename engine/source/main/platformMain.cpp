// The platform's main, entered from the Windows-style entry once it has built the argument vector.

#include "platformWin32/platformMain.h"

#include "console/sim/sim.h"
#include "gui/core/guiCanvas.h"
#include "main/standardMainLoop.h"
#include "platformWin32/win32MessageQueue.h"

namespace {
void pumpWindowMessages() { Win32MessageQueue::pump(); }

// The scripts make the one canvas under the name "Canvas"; each step paints one frame of it.
void paintCanvas() {
  GuiCanvas* canvas = nullptr;
  if (Sim::findObject("Canvas", canvas))
    canvas->paint();
}
}  // namespace

void installPlatformMainHooks() {
  MainLoopHooks::get().pumpMessages = pumpWindowMessages;
  MainLoopHooks::get().paintCanvas = paintCanvas;
}

S32 platformMain(S32 argc, const char** argv) {
  installPlatformMainHooks();
  return StandardMainLoop::run(argc, argv);
}
