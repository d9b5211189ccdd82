#pragma once
// The program's three clocks. Nothing reads the real time: the main loop (and tests) move them, so a
// run is deterministic.
//  - simulation time, ms, scaled by the time scale (Sim::getCurrentTime reads it);
//  - virtual time, ms, unscaled (Platform::getVirtualMilliseconds);
//  - the operating system's 32-bit tick count, which wraps (GetTickCount reads it).

#include "core/types.h"

struct PlatformClocks {
  U32 simTime = 0;
  U32 virtualTime = 0;
  U32 tickCount = 0;
  F32 timeScale = 1.0f;
};

namespace Platform {
  PlatformClocks& clocks();
  void resetClocks();   // everything back to zero, time scale 1

  U32 getVirtualMilliseconds();
  void setVirtualMilliseconds(U32 ms);
  U32 getTickCount();
  void setTickCount(U32 ticks);
  F32 getTimeScale();
  void setTimeScale(F32 scale);
}
