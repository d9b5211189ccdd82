#pragma once
// Seedable linear congruential generator. Runs are reproducible: the same seed gives the same
// sequence on every platform.

#include "core/types.h"

class MRandomLCG {
 public:
  static constexpr U32 DefaultSeed = 1376312589u;

  explicit MRandomLCG(U32 seed = DefaultSeed) : mState(seed) {}

  void setSeed(U32 seed) { mState = seed; }
  U32 getSeed() const { return mState; }

  // Any 32-bit value.
  U32 randI() {
    mState = mState * 1664525u + 1013904223u;
    return mState;
  }
  // Uniform in min..max inclusive (the bounds may come in either order).
  S32 randI(S32 min, S32 max) {
    if (max < min) {
      S32 t = min;
      min = max;
      max = t;
    }
    U64 range = U64(S64(max) - S64(min)) + 1u;
    // The high bits of an LCG are its good ones: scale them rather than taking a remainder.
    return S32(S64(min) + S64((U64(randI()) * range) >> 32));
  }
  // Uniform in [0, 1).
  F32 randF() { return F32(randI() >> 8) * (1.0f / 16777216.0f); }
  // Uniform between min and max.
  F32 randF(F32 min, F32 max) { return min + (max - min) * randF(); }

 private:
  U32 mState;
};

// The engine's shared generator; resetRandGen() puts it back to its start-up seed.
extern MRandomLCG gRandGen;
void resetRandGen();
