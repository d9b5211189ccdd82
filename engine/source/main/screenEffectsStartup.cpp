// The screen-effect manager is the last thing core start-up makes and the last thing shutdown
// deletes: every object (and every view that might run it) is gone by then, while the graphics
// device, which outlives the program's steps, still takes its frame texture back.

#include "main/standardMainLoop.h"
#include "screenEffects/screenEffectManager.h"

namespace {
MainLoopStep gMakeScreenEffects(MainLoopStep::CoreInit, 1000000, "screenEffectManager",
                                ScreenEffectManager::startup);
MainLoopStep gDeleteScreenEffects(MainLoopStep::Shutdown, 1000000, "screenEffectManager",
                                  ScreenEffectManager::shutdown);
}  // namespace
