#pragma once
// One animation cue of a camera node: the actor, the sequence it plays and when.

#include "console/consoleTypes.h"
#include "console/sim/simDataBlock.h"

class CSCharacter;

class cutanimobject : public SimDataBlock {
  typedef SimDataBlock Parent;

 public:
  cutanimobject();
  DECLARE_CONOBJECT(cutanimobject);
  // The object fields, then "animationobject", "animationname", "delay".
  static void initPersistFields();

  // The actor reference, the name (at most 255 characters) and the delay in 9 bits.
  void packData(BitStream* stream) override;
  // Fills the received copy only: the declared fields stay as they are.
  void unpackData(BitStream* stream) override;

  struct Received {
    SimObjectId animationObject = 0;
    StringTableEntry animationName = nullptr;
    S32 delay = 0;
  };
  const Received& getReceived() const { return mReceived; }

  // The actor as the CSCharacter it plays on; anything else reads as none.
  CSCharacter* getActor() const;

  SimObjectPtr<SimObject> animationObject;
  StringTableEntry animationName;
  // 0 plays at once, above 0 hands the cue to the scripts, below 0 plays nothing.
  S32 delay = 0;

 private:
  Received mReceived;
};
DECLARE_CONSOLETYPE(cutanimobject);
