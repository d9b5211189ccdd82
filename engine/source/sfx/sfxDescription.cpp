/*
 * Exposes the playback settings to scripts and carries them across the network.
 */
#include "sfx/sfxDescription.h"

#include "core/bitStream.h"

IMPLEMENT_CO_DATABLOCK_V1(SFXDescription);
IMPLEMENT_CONSOLETYPE(SFXDescription);

void SFXDescription::initPersistFields() {
  Parent::initPersistFields();
  addField("isLooping", TypeBool, Offset(mIsLooping, SFXDescription));
  addField("volume", TypeF32, Offset(mVolume, SFXDescription));
  addField("is3D", TypeBool, Offset(mIs3D, SFXDescription));
}

void SFXDescription::packData(BitStream* stream) {
  Parent::packData(stream);
  stream->writeFlag(mIsLooping);
  stream->write(mVolume);
  stream->writeFlag(mIs3D);
}

// Reads in the order packData writes: base data, looping flag, volume, 3-D flag. Change both
// together, or every later read from the stream shifts.
void SFXDescription::unpackData(BitStream* stream) {
  Parent::unpackData(stream);
  mIsLooping = stream->readFlag();
  stream->read(&mVolume);
  mIs3D = stream->readFlag();
}
