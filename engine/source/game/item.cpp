/*
 * Moves a pick-up by ray-cast physics in fixed ticks and mirrors it from the server to its ghosts.
 * processTick decides whether the item stands still; if not, updateVelocity applies the forces and
 * updatePos casts one ray, answers a hit and stores the new place. The server marks changes with
 * mask bits, which packUpdate turns into flagged sections for unpackUpdate to read; between
 * updates the ghost runs the same physics. The two physics helpers read the datablock unchecked,
 * so processTick returns early without one.
 */
#include "game/item.h"

#include "console/consoleTypes.h"
#include "core/bitStream.h"
#include "core/stringTable.h"
#include "sceneGraph/objectTypes.h"
#include "math/mMathFn.h"
#include "sceneGraph/container.h"

IMPLEMENT_CO_DATABLOCK_V1(ItemData);
IMPLEMENT_CONSOLETYPE(ItemData);
IMPLEMENT_CONOBJECT(Item);

const U32 Item::ClientCollisionMask = TerrainObjectType | InteriorObjectType | StaticShapeObjectType |
                                      VehicleObjectType | PlayerObjectType | StaticTSObjectType;
const U32 Item::ServerCollisionMask = ClientCollisionMask | TriggerObjectType;

// ---- ItemData ---------------------------------------------------------------------------------

ItemData::ItemData() : pickUpName(StringTable->insert("an item")), weaponType(EmptyString) {}

void ItemData::initPersistFields() {
  Parent::initPersistFields();
  addField("pickUpName", TypeString, Offset(pickUpName, ItemData));
  addField("weaponType", TypeString, Offset(weaponType, ItemData));
  addField("friction", TypeF32, Offset(friction, ItemData));
  addField("elasticity", TypeF32, Offset(elasticity, ItemData));
  addField("sticky", TypeBool, Offset(sticky, ItemData));
  addField("gravityMod", TypeF32, Offset(gravityMod, ItemData));
  addField("maxVelocity", TypeF32, Offset(maxVelocity, ItemData));
  addField("dynamicType", TypeS32, Offset(dynamicTypeField, ItemData));
}

// pickUpName and weaponType stay on the server: only its scripts read them.
void ItemData::packData(BitStream* stream) {
  // The parent's data goes first and the order and types here must match unpackData, since the
  // stream carries no field names.
  Parent::packData(stream);
  stream->write(friction);
  stream->write(elasticity);
  stream->writeFlag(sticky);
  stream->write(gravityMod);
  stream->write(maxVelocity);
  stream->write(dynamicTypeField);
}

void ItemData::unpackData(BitStream* stream) {
  Parent::unpackData(stream);
  stream->read(&friction);
  stream->read(&elasticity);
  sticky = stream->readFlag();
  stream->read(&gravityMod);
  stream->read(&maxVelocity);
  stream->read(&dynamicTypeField);
}

// ---- Item -------------------------------------------------------------------------------------

Item::Item() { mTypeMask |= ItemObjectType; }

void Item::initPersistFields() {
  Parent::initPersistFields();
  addField("static", TypeBool, Offset(mStatic, Item));
  addField("rotate", TypeBool, Offset(mRotate, Item));
}

bool Item::onAdd() {
  if (!Parent::onAdd())
    return false;
  // A static item never moves, so it starts at rest.
  if (mStatic)
    mAtRest = true;
  // The item is drawn from its starting place before it enters the scene; scripts hear of it last,
  // when it is fully set up.
  setRenderTransform(getTransform());
  addToScene();
  if (isServerObject())
    scriptOnAdd();
  return true;
}

void Item::onRemove() {
  // The reverse of onAdd: scripts are called while the item is still in the scene.
  if (isServerObject() && mItemData)
    scriptOnRemove();
  removeFromScene();
  Parent::onRemove();
}

bool Item::onNewDataBlock(GameBaseData* dptr) {
  // A datablock of another class casts to null and is refused.
  mItemData = dynamic_cast<ItemData*>(dptr);
  if (!mItemData || !Parent::onNewDataBlock(dptr))
    return false;
  // Scripts hear only of a change on an item already added; for a new one scriptOnAdd does the
  // announcing.
  if (isProperlyAdded() && isServerObject())
    scriptOnNewDataBlock();
  return true;
}

void Item::setTransform(const MatrixF& mat) {
  Parent::setTransform(mat);
  // The drawn transform is derived from the real one, so it has to be rebuilt after a move.
  if (mRotate)
    applySpin();
  mAtRest = mStatic;
  mAtRestCounter = 0;
  if (isServerObject())
    setMaskBits(U32(PositionMask) | U32(NoWarpMask));
}

void Item::setVelocity(const VectorF& vel) {
  // A static item stores the velocity too but stays at rest, so processTick does not move it.
  mVelocity = vel;
  if (!mStatic) {
    mAtRest = false;
    mAtRestCounter = 0;
  }
  if (isServerObject())
    setMaskBits(PositionMask);
}

void Item::applyImpulse(const Point3F& /*pos*/, const VectorF& vec) {
  // Without a positive mass the impulse counts as for mass 1, which avoids dividing by zero. An
  // impulse of 10 on mass 2 adds 5 to the velocity.
  const F32 mass = (mItemData && mItemData->mass > 0.0f) ? mItemData->mass : 1.0f;
  setVelocity(mVelocity + vec / mass);
}

void Item::setDontFly() {
  mDontFly = true;
  // The position goes too, so the ghost stands still where the server copy does.
  if (isServerObject())
    setMaskBits(U32(DontFlyMask) | U32(PositionMask));
}

void Item::processTick(const Move* move) {
  Parent::processTick(move);
  if (!mItemData)
    return;

  // Only the server counts ticks at rest; a ghost does not wake by itself. With AtRestTimer at 64,
  // the 65th tick at rest wakes the item, and physics runs within that same tick. If the support
  // is still there, the item settles again.
  if (isServerObject() && mAtRest) {
    if (mStatic) {
      mTickDelta.set(0.0f, 0.0f, 0.0f);
      return;
    }
    // A resting item looks again now and then, in case what held it went away.
    if (!mItemData->sticky && ++mAtRestCounter > AtRestTimer) {
      mAtRest = false;
      mAtRestCounter = 0;
      setMaskBits(PositionMask);
    }
  }

  // The delta is cleared so that getTickDelta does not report an earlier tick's movement.
  if (mStatic || mAtRest || isHidden() || mDontFly) {
    mTickDelta.set(0.0f, 0.0f, 0.0f);
    return;
  }
  updateVelocity(TickSec);
  updatePos(isServerObject() ? ServerCollisionMask : ClientCollisionMask, TickSec);
}

void Item::updateVelocity(F32 dt) {
  // Gravity comes first, then drag on the result, then the speed limit, so the velocity handed to
  // updatePos never exceeds a positive maxVelocity.
  mVelocity.z += Gravity * mItemData->gravityMod * dt;
  mVelocity -= mVelocity * (mDrag * dt);
  const F32 speed = mVelocity.len();
  if (speed > mItemData->maxVelocity && speed > 0.0f)
    mVelocity *= mItemData->maxVelocity / speed;
}

void Item::updatePos(U32 mask, F32 dt) {
  const Point3F start = getPosition();
  Point3F end = start + mVelocity * dt;
  // Server objects and ghosts live in separate containers, so each side collides only with its own
  // copies.
  Container* container = isServerObject() ? &gServerContainer : &gClientContainer;

  RayInfo ri;
  // Keeps the ray from hitting the item itself. Collision must be enabled again before anything
  // else looks for the item.
  disableCollision();
  const bool hit = container->castRay(start, end, mask, &ri);
  enableCollision();

  if (hit) {
    // Stand just off the surface so the next ray starts clear of it.
    end = ri.point + ri.normal * 0.01f;
    // Speed into the surface: positive when the item is approaching, zero or less when it slides
    // along or leaves, in which case there is no bounce.
    const F32 into = -mDot(mVelocity, ri.normal);
    if (mItemData->sticky) {
      mVelocity.set(0.0f, 0.0f, 0.0f);
      mAtRest = true;
    } else if (into > 0.0f) {
      // With velocity (3, 0, -4), normal (0, 0, 1), elasticity 0.5 and friction 0.25, into is 4
      // and the push is 6, giving (3, 0, 2). The drop is 1 of a sliding speed of 3, so the result
      // is (2, 0, 2).
      mVelocity += ri.normal * (into * (1.0f + mItemData->elasticity));
      // Friction takes from the sliding part in proportion to the blow.
      VectorF tangent = mVelocity - ri.normal * mDot(mVelocity, ri.normal);
      const F32 tangentLen = tangent.len();
      const F32 drop = into * mItemData->friction;
      // Friction stops the slide at most and never reverses it; the length test avoids dividing by
      // zero.
      if (tangentLen > 0.0f)
        mVelocity -= tangent * (drop >= tangentLen ? 1.0f : drop / tangentLen);
      // Only surfaces tilted less than 60 degrees from level count as a floor, so a slow item on a
      // steep wall goes on falling.
      if (ri.normal.z > 0.5f && mVelocity.len() < AtRestVelocity) {
        mVelocity.set(0.0f, 0.0f, 0.0f);
        mAtRest = true;
      }
    }
  }

  // Measured to the corrected end point, so after a hit it is the distance really covered; the
  // rest of the tick's travel is dropped.
  mTickDelta = end - start;
  MatrixF mat = getTransform();
  mat.setPosition(end);
  // Set through the parent so a tick's own move neither wakes the item nor resets its count.
  const bool atRest = mAtRest;
  Parent::setTransform(mat);
  if (mRotate)
    applySpin();
  mAtRest = atRest;
  if (isServerObject())
    setMaskBits(PositionMask);
}

void Item::advanceTime(F32 dt) {
  Parent::advanceTime(dt);
  if (!mRotate || !isClientObject())
    return;
  // A full turn takes RotationSpeed seconds: 0.75 s adds a quarter turn. The loop keeps the angle
  // below one turn even after a long frame.
  mSpin += dt / RotationSpeed * M_2PI_F;
  while (mSpin >= M_2PI_F)
    mSpin -= M_2PI_F;
  applySpin();
}

void Item::applySpin() {
  // The spin is multiplied on the right, so it turns about the item's own Z axis. Only the render
  // transform changes; collision and packets keep the unspun one. On the server mSpin stays 0.
  MatrixF spin(EulerF(0.0f, 0.0f, mSpin));
  MatrixF mat;
  mat.mul(getTransform(), spin);
  setRenderTransform(mat);
}

U32 Item::packUpdate(NetConnection* conn, U32 mask, BitStream* stream) {
  // The parent's section comes first in the stream. Only its leftover bits are returned, so the
  // item's own changes go out whole in one update.
  const U32 retMask = Parent::packUpdate(conn, mask, stream);
  const bool initial = (mask & InitialUpdateMask) != 0;
  if (stream->writeFlag(initial || (mask & RotationMask))) {
    stream->writeFlag(mRotate);
    stream->writeFlag(mStatic);
  }
  if (stream->writeFlag(initial || (mask & (U32(PositionMask) | U32(NoWarpMask))))) {
    stream->writeAffineTransform(getTransform());
    // A resting item sends no velocity; the reader sets it to zero instead.
    if (!stream->writeFlag(mAtRest)) {
      stream->write(mVelocity.x);
      stream->write(mVelocity.y);
      stream->write(mVelocity.z);
    }
  }
  // After the item's own data: the don't-fly flag, whenever it changes.
  if (stream->writeFlag(initial || (mask & DontFlyMask)))
    stream->writeFlag(mDontFly);
  return retMask;
}

void Item::unpackUpdate(NetConnection* conn, BitStream* stream) {
  Parent::unpackUpdate(conn, stream);
  if (stream->readFlag()) {
    // Read before the transform because setTransform looks at both flags.
    mRotate = stream->readFlag();
    mStatic = stream->readFlag();
  }
  if (stream->readFlag()) {
    MatrixF mat;
    stream->readAffineTransform(&mat);
    setTransform(mat);
    // Must follow setTransform, which overwrites mAtRest with mStatic.
    mAtRest = stream->readFlag();
    if (mAtRest) {
      mVelocity.set(0.0f, 0.0f, 0.0f);
    } else {
      stream->read(&mVelocity.x);
      stream->read(&mVelocity.y);
      stream->read(&mVelocity.z);
    }
  }
  if (stream->readFlag())
    mDontFly = stream->readFlag();
}

// The argument is not looked at: any call pins the item.
ConsoleMethod(Item, SetDontFlyStatus, void, 3, 3, "Return mAtRest") {
  (void)argc;
  (void)argv;
  object->setDontFly();
}
