/*
 * Sends a splash's lifetime with its datablock and registers the client-side object that lives
 * that long. Being marked as a ghost, the splash gets its typed datablock as soon as one is set,
 * and onAdd depends on it.
 */
#include "game/fx/splash.h"

#include "core/bitStream.h"
#include "game/fx/effectRecord.h"

IMPLEMENT_CO_DATABLOCK_V1(SplashData);
IMPLEMENT_CONSOLETYPE(SplashData);

void SplashData::initPersistFields() {
  Parent::initPersistFields();
  addField("lifetimeMS", TypeS32, Offset(lifetimeMS, SplashData));
}

void SplashData::packData(BitStream* stream) {
  Parent::packData(stream);
  stream->write(lifetimeMS);
}

void SplashData::unpackData(BitStream* stream) {
  Parent::unpackData(stream);
  stream->read(&lifetimeMS);
}

IMPLEMENT_CONOBJECT(Splash);

Splash::Splash() {
  mNetFlags.clear(Ghostable);
  mNetFlags.set(IsGhost);
}

bool Splash::onAdd() {
  // Tested before the parent registers anything, so a refused splash joins no process list and is
  // not recorded.
  if (EffectRecord::get().failAdd[EffectRecord::Splash] || !mSplashData) return false;
  if (!Parent::onAdd()) return false;
  EffectRecord::get().noteAdded(EffectRecord::Splash, mSplashData->getName(), mInitialPosition,
                                mInitialNormal);
  return true;
}

bool Splash::onNewDataBlock(GameBaseData* dptr) {
  mSplashData = dynamic_cast<SplashData*>(dptr);
  return mSplashData && Parent::onNewDataBlock(dptr);
}

