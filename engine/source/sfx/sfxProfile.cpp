/*
 * Exposes a sound profile to scripts, sends it to clients, and turns the received description id
 * back into a pointer in preload, which must follow unpackData.
 */
#include "sfx/sfxProfile.h"

#include <cstdio>

#include "core/bitStream.h"

IMPLEMENT_CO_DATABLOCK_V1(SFXProfile);
IMPLEMENT_CONSOLETYPE(SFXProfile);

void SFXProfile::initPersistFields() {
  Parent::initPersistFields();
  addField("filename", TypeFilename, Offset(mFilename, SFXProfile));
  addField("description", TypeSFXDescriptionPtr, Offset(mDescription, SFXProfile));
  addField("preload", TypeBool, Offset(mPreload, SFXProfile));
  addField("objectName", TypeString, Offset(mObjectName, SFXProfile));
}

bool SFXProfile::preload(bool server, char errorBuffer[256]) {
  if (!Parent::preload(server, errorBuffer)) return false;
  // An id of 0 means nothing is waiting to be resolved. The id is cleared only on success, so
  // after a failure another call looks it up again.
  if (!server && mDescriptionId != 0) {
    SFXDescription* desc = nullptr;
    if (!Sim::findObject(mDescriptionId, desc)) {
      std::snprintf(errorBuffer, 256, "SFXProfile: bad description id %u", mDescriptionId);
      return false;
    }
    mDescription = desc;
    mDescriptionId = 0;
  }
  return true;
}

void SFXProfile::packData(BitStream* stream) {
  Parent::packData(stream);
  writeDataBlockRef(stream, mDescription, 0);
  // A null filename is sent as an empty string.
  stream->writeString(mFilename ? mFilename : "");
  stream->writeFlag(mPreload);
}

void SFXProfile::unpackData(BitStream* stream) {
  Parent::unpackData(stream);
  mDescriptionId = readDataBlockRef(stream);
  // With no description sent, a pointer from an earlier unpack must not survive.
  if (!mDescriptionId)
    mDescription = nullptr;
  mFilename = stream->readSTString(true);
  mPreload = stream->readFlag();
}

SFXProfile* findSFXProfileById(SimObjectId id) {
  SFXProfile* profile = nullptr;
  return Sim::findObject(id, profile) ? profile : nullptr;
}
