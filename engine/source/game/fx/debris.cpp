/*
 * Flies a piece of debris in a straight line and deletes it when its datablock's lifetime is over.
 * The datablock must be set before registration, because onAdd refuses a piece without one. After
 * that, init places the piece and advanceTime moves it.
 */
#include "game/fx/debris.h"

#include "core/bitStream.h"
#include "game/fx/effectRecord.h"
#include "sceneGraph/objectTypes.h"

IMPLEMENT_CO_DATABLOCK_V1(DebrisData);
IMPLEMENT_CONSOLETYPE(DebrisData);

void DebrisData::initPersistFields() {
  Parent::initPersistFields();
  addField("lifetime", TypeF32, Offset(lifetime, DebrisData));
}

void DebrisData::packData(BitStream* stream) {
  Parent::packData(stream);
  stream->write(lifetime);
}

void DebrisData::unpackData(BitStream* stream) {
  Parent::unpackData(stream);
  stream->read(&lifetime);
}

IMPLEMENT_CONOBJECT(Debris);

Debris::Debris() {
  // The piece exists on the client alone: it is not offered to the network for ghosting, yet is
  // marked as a ghost so that it counts as a client object.
  mNetFlags.clear(Ghostable);
  mNetFlags.set(IsGhost);
  mTypeMask |= DebrisObjectType;
}

Debris::~Debris() { TSShapeInstance::releaseDebrisRef(mPartInstance); }

void Debris::setShapePart(TSShapeInstance* instance, const TSShapeInstance::ShapePart& part) {
  // The new reference is taken before the old one is released. If the same instance is set again,
  // releasing first could drop its last reference.
  if (instance)
    instance->addDebrisRef();
  TSShapeInstance::releaseDebrisRef(mPartInstance);
  mPartInstance = instance;
  mPart = part;
}

bool Debris::onAdd() {
  if (EffectRecord::get().failAdd[EffectRecord::Debris] || !mDebrisData) return false;
  if (!Parent::onAdd()) return false;
  EffectRecord::get().noteAdded(EffectRecord::Debris, mDebrisData->getName(), getPosition(),
                                Point3F(0, 0, 1));
  return true;
}

bool Debris::onNewDataBlock(GameBaseData* dptr) {
  // A datablock of another class casts to null, and the change is then refused.
  mDebrisData = dynamic_cast<DebrisData*>(dptr);
  return mDebrisData && Parent::onNewDataBlock(dptr);
}

void Debris::init(const Point3F& position, const Point3F& velocity) {
  MatrixF mat = getTransform();
  mat.setPosition(position);
  setTransform(mat);
  mVelocity = velocity;
}

void Debris::advanceTime(F32 dt) {
  Parent::advanceTime(dt);
  mElapsed += dt;
  if (mDebrisData && mElapsed >= mDebrisData->lifetime) {
    // Deleting destroys this object, so the function has to return without touching a member
    // again.
    deleteObject();
    return;
  }
  MatrixF mat = getTransform();
  mat.setPosition(getPosition() + mVelocity * dt);
  setTransform(mat);
}
