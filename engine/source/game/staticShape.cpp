/*
 * Ties a scripted shape to the scene, to its datablock's callbacks and to the network. The server
 * runs the callbacks and marks the transform as changed; packUpdate then writes it and
 * unpackUpdate applies it on the ghost through the same setTransform.
 */
#include "game/staticShape.h"

#include "core/bitStream.h"
#include "sceneGraph/objectTypes.h"

IMPLEMENT_CO_DATABLOCK_V1(StaticShapeData);
IMPLEMENT_CONSOLETYPE(StaticShapeData);
IMPLEMENT_CONOBJECT(StaticShape);

StaticShape::StaticShape() { mTypeMask |= StaticShapeObjectType; }

bool StaticShape::onAdd() {
  if (!Parent::onAdd()) return false;
  addToScene();
  if (isServerObject()) scriptOnAdd();
  return true;
}

void StaticShape::onRemove() {
  // At shutdown the datablock may already be gone.
  if (isServerObject() && mStaticData) scriptOnRemove();
  removeFromScene();
  Parent::onRemove();
}

bool StaticShape::onNewDataBlock(GameBaseData* dptr) {
  mStaticData = dynamic_cast<StaticShapeData*>(dptr);
  return mStaticData && Parent::onNewDataBlock(dptr);
}

void StaticShape::processTick(const Move* move) {
  Parent::processTick(move);
  // Touches queued this tick raise their script callbacks now.
  notifyCollisions();
}

void StaticShape::setTransform(const MatrixF& mat) {
  Parent::setTransform(mat);
  if (isServerObject()) setMaskBits(PositionMask);
}

U32 StaticShape::packUpdate(NetConnection* conn, U32 mask, BitStream* stream) {
  const U32 retMask = Parent::packUpdate(conn, mask, stream);
  // The scale travels with GameBase's own bit; the transform is ours.
  if (stream->writeFlag(mask & (U32(PositionMask) | U32(InitialUpdateMask)))) {
    stream->writeAffineTransform(getTransform());
  }
  // The transform bit is not added to retMask, since it has been dealt with in this packet.
  return retMask;
}

void StaticShape::unpackUpdate(NetConnection* conn, BitStream* stream) {
  Parent::unpackUpdate(conn, stream);
  // Reads must follow packUpdate's order exactly: parent data, flag, then the matrix only if the
  // flag is set.
  if (stream->readFlag()) {
    MatrixF mat;
    stream->readAffineTransform(&mat);
    setTransform(mat);
  }
}
