#pragma once
// Profiler scopes. There is no profiler in this build: the markers stay in the code so timing can
// be added without touching callers, and compile to nothing.

#define PROFILE_START(name) ((void)0)
#define PROFILE_END() ((void)0)
#define PROFILE_SCOPE(name) ((void)0)
