/*
 * Registers a projectile's two launch values as script fields and carries them over the network
 * after the parent's data.
 */
#include "game/fx/projectileData.h"

#include "core/bitStream.h"

IMPLEMENT_CO_DATABLOCK_V1(ProjectileData);
IMPLEMENT_CONSOLETYPE(ProjectileData);

void ProjectileData::initPersistFields() {
  Parent::initPersistFields();
  addField("muzzleVelocity", TypeF32, Offset(muzzleVelocity, ProjectileData));
  addField("velInheritFactor", TypeF32, Offset(velInheritFactor, ProjectileData));
}

void ProjectileData::packData(BitStream* stream) {
  Parent::packData(stream);
  stream->write(muzzleVelocity);
  stream->write(velInheritFactor);
}

void ProjectileData::unpackData(BitStream* stream) {
  Parent::unpackData(stream);
  // Read in the order packData writes; both are raw floats, so a swap would go unnoticed.
  stream->read(&muzzleVelocity);
  stream->read(&velInheritFactor);
}
