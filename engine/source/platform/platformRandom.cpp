/*
 * Draws from one file-local generator, whose state advances with each getRandom call.
 */
#include "platform/platformRandom.h"

namespace {
constexpr U32 StartSeed = 0x1f2e3d4cu;

struct PlatformRandomState {
  MRandomLCG generator{StartSeed};
};
PlatformRandomState gRandomState;
}  // namespace

namespace Platform {

F32 getRandom() { return gRandomState.generator.randF(); }

void setRandomSeed(U32 seed) { gRandomState.generator.setSeed(seed); }

// A fresh state starts from StartSeed, discarding any seed set since.
void resetRandom() { gRandomState = PlatformRandomState(); }

}  // namespace Platform
