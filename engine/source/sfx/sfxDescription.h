#pragma once
// How a sound plays: once or looping, how loud, and whether it sits in the world (3-D) or plays
// flat. Profiles share descriptions.

#include "console/consoleTypes.h"
#include "console/sim/simDataBlock.h"

class SFXDescription : public SimDataBlock {
  typedef SimDataBlock Parent;

 public:
  SFXDescription() = default;
  DECLARE_CONOBJECT(SFXDescription);
  // "isLooping", "volume", "is3D".
  static void initPersistFields();

  void packData(BitStream* stream) override;
  void unpackData(BitStream* stream) override;

  bool mIsLooping = false;
  F32 mVolume = 1.0f;
  bool mIs3D = false;
};
DECLARE_CONSOLETYPE(SFXDescription);
