#pragma once
// The platform's main: everything after the process entry (initialisation, the main loop,
// shutdown). The entry calls it with the argument vector it built; it returns the process result.

#include "core/types.h"

S32 platformMain(S32 argc, const char** argv);
