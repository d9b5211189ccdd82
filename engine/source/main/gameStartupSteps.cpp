// The game's own steps of game initialisation: its resource loaders, then the console variables
// and type masks the scripts read (the last step, after the platform's).

#include "game/gameRegistrations.h"
#include "main/standardMainLoop.h"

namespace {
MainLoopStep gResourceExtensions(MainLoopStep::GameInit, 0, "registerResourceExtensions",
                                 registerResourceExtensions);
MainLoopStep gGameVariables(MainLoopStep::GameInit, 1000, "registerGameVariables", registerGameVariables);
}  // namespace
