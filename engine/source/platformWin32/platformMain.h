#pragma once
// The platform's main: everything after the process entry (initialisation, the main loop,
// shutdown). The entry calls it with the argument vector it built; it returns the process result.

#include "core/types.h"

S32 platformMain(S32 argc, const char** argv);

// The main loop's hooks into this platform: the window's message pump and the canvas paint of
// every step. platformMain sets them; so does anything else that steps the program's main loop.
void installPlatformMainHooks();
