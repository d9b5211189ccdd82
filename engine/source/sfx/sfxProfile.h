#pragma once
// One sound: the file it plays and the description that says how. Sent to clients with the other
// datablocks; the description travels as its id and is looked up again by preload.

#include "console/consoleTypes.h"
#include "console/sim/simDataBlock.h"
#include "sfx/sfxDescription.h"

class SFXProfile : public SimDataBlock {
  typedef SimDataBlock Parent;

 public:
  SFXProfile() = default;
  DECLARE_CONOBJECT(SFXProfile);
  // "filename", "description", "preload", then "objectName" (for the scripts only, not sent).
  static void initPersistFields();

  // A description id received from the server is resolved here; an unknown one refuses the profile.
  bool preload(bool server, char errorBuffer[256]) override;
  void packData(BitStream* stream) override;
  void unpackData(BitStream* stream) override;

  SFXDescription* getDescription() const { return mDescription; }
  StringTableEntry getFilename() const { return mFilename; }

  StringTableEntry mFilename = nullptr;
  SimObjectPtr<SFXDescription> mDescription;
  bool mPreload = false;
  StringTableEntry mObjectName = nullptr;

 private:
  SimObjectId mDescriptionId = 0;  // as received, until preload looks it up
};
DECLARE_CONSOLETYPE(SFXProfile);

// The profile with that datablock id, or null.
SFXProfile* findSFXProfileById(SimObjectId id);
