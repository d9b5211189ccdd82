/*
 * Registers an explosion on the client, records it and, if its datablock asks for it, shakes the
 * camera of a nearby viewer. onAdd needs the datablock and reads the initial position and normal,
 * so these have to be set before registration. The shake is handed to the shared camera effects
 * manager and runs on there independently of the explosion.
 */
#include "game/fx/explosion.h"

#include "core/bitStream.h"
#include "game/fx/cameraFXMgr.h"
#include "game/fx/effectRecord.h"
#include "game/gameConnection.h"
#include "sceneGraph/objectTypes.h"

IMPLEMENT_CO_DATABLOCK_V1(ExplosionData);
IMPLEMENT_CONSOLETYPE(ExplosionData);

void ExplosionData::initPersistFields() {
  Parent::initPersistFields();
  addField("lifetimeMS", TypeS32, Offset(lifetimeMS, ExplosionData));
  addField("shakeCamera", TypeBool, Offset(shakeCamera, ExplosionData));
  addField("camShakeFreq", TypePoint3F, Offset(camShakeFreq, ExplosionData));
  addField("camShakeAmp", TypePoint3F, Offset(camShakeAmp, ExplosionData));
  addField("camShakeDuration", TypeF32, Offset(camShakeDuration, ExplosionData));
  addField("camShakeRadius", TypeF32, Offset(camShakeRadius, ExplosionData));
}

void ExplosionData::packData(BitStream* stream) {
  Parent::packData(stream);
  stream->write(lifetimeMS);
  // Without a shake the flag is the last thing sent; with one, eight numbers follow: three for
  // frequency, three for amplitude, then duration and radius.
  if (stream->writeFlag(shakeCamera)) {
    for (const Point3F* p : {&camShakeFreq, &camShakeAmp}) {
      stream->write(p->x);
      stream->write(p->y);
      stream->write(p->z);
    }
    stream->write(camShakeDuration);
    stream->write(camShakeRadius);
  }
}

void ExplosionData::unpackData(BitStream* stream) {
  Parent::unpackData(stream);
  stream->read(&lifetimeMS);
  shakeCamera = stream->readFlag();
  // When the flag is clear the shake fields keep the values they had, as the stream holds none for
  // them.
  if (shakeCamera) {
    for (Point3F* p : {&camShakeFreq, &camShakeAmp}) {
      stream->read(&p->x);
      stream->read(&p->y);
      stream->read(&p->z);
    }
    stream->read(&camShakeDuration);
    stream->read(&camShakeRadius);
  }
}

IMPLEMENT_CONOBJECT(Explosion);

Explosion::Explosion() {
  // Marks the object as a client-side one that is not ghosted over the network.
  mNetFlags.clear(Ghostable);
  mNetFlags.set(IsGhost);
  mTypeMask |= ExplosionObjectType;
}

bool Explosion::onAdd() {
  if (EffectRecord::get().failAdd[EffectRecord::Explosion] || !mExplosionData) return false;
  if (!Parent::onAdd()) return false;
  EffectRecord::get().noteAdded(EffectRecord::Explosion, mExplosionData->getName(), mInitialPosition,
                                mInitialNormal);
  // Comes after the parent's registration has succeeded, so a refused explosion leaves the camera
  // alone.
  if (mExplosionData->shakeCamera) shakeCamera();
  return true;
}

void Explosion::shakeCamera() {
  GameConnection* conn = GameConnection::getConnectionToServer();
  MatrixF camera;
  // With no server connection, or no camera transform from it, there is no view to measure the
  // distance from.
  if (!conn || !conn->getControlCameraTransform(0.0f, &camera)) return;
  const F32 radius = mExplosionData->camShakeRadius;
  const F32 dist = (camera.getPosition() - mInitialPosition).len();
  // Rejecting a radius of zero or less also keeps the division below from dividing by zero.
  if (radius <= 0.0f || dist >= radius) return;
  CameraShake* shake = new CameraShake;
  shake->setFrequency(mExplosionData->camShakeFreq);
  // Strength falls linearly with distance: 5 units away with a radius of 20 leaves 0.75 of the
  // amplitude. The shake's own fade over time comes on top of this.
  shake->setAmplitude(mExplosionData->camShakeAmp * (1.0f - dist / radius));
  shake->setDuration(mExplosionData->camShakeDuration);
  // Ownership passes to the manager, which deletes the shake, so it must not be deleted here.
  gCamFXMgr.addFX(shake);
}

bool Explosion::onNewDataBlock(GameBaseData* dptr) {
  // Keeps the typed pointer that onAdd and shakeCamera use; a datablock of another class becomes
  // null and is refused.
  mExplosionData = dynamic_cast<ExplosionData*>(dptr);
  return mExplosionData && Parent::onNewDataBlock(dptr);
}

