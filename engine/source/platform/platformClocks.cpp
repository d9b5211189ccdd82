/*
 * Keeps the clock values in one file-local struct that the accessors read and write directly.
 */
#include "platform/platformClocks.h"

namespace {
PlatformClocks gClocks;
}

namespace Platform {

PlatformClocks& clocks() { return gClocks; }
// Assigns over the same object, so references from clocks() stay valid.
void resetClocks() { gClocks = PlatformClocks{}; }

U32 getVirtualMilliseconds() { return gClocks.virtualTime; }
void setVirtualMilliseconds(U32 ms) { gClocks.virtualTime = ms; }
U32 getTickCount() { return gClocks.tickCount; }
void setTickCount(U32 ticks) { gClocks.tickCount = ticks; }
F32 getTimeScale() { return gClocks.timeScale; }
void setTimeScale(F32 scale) { gClocks.timeScale = scale; }

}  // namespace Platform
