#pragma once
// The platform's seedable random source, separate from the engine's gRandGen so that drawing from
// one does not shift the other's sequence.

#include "math/mRandom.h"

namespace Platform {
// Uniform in [0, 1).
F32 getRandom();
void setRandomSeed(U32 seed);
// Back to the start-up seed.
void resetRandom();
}  // namespace Platform
