// The player's network state: the ghost update every client sees, the packet data its controlling
// client predicts from, and the client's warp toward what the server sent.

#include <cmath>

#include "core/bitStream.h"
#include "game/gameConnection.h"
#include "game/player/player.h"
#include "math/mMathFn.h"
#include "sim/netConnection.h"
#include "ts/tsShapeInstance.h"

namespace {
// Positions travel as compressed points on a 1 cm grid.
constexpr F32 PositionScale = 0.01f;
// Seven bits hold 0 to 127, so a longer recovery is sent as 127 ticks.
constexpr S32 RecoverTickBits = 7;
constexpr S32 MaxSentRecoverTicks = (1 << RecoverTickBits) - 1;
// Speed travels in 13 bits as 1/32 units, so 8191 stands for about 255.97, the fastest speed that
// fits.
constexpr F32 MaxSentSpeed = 8191.0f;

bool finite(const Point3F& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Only marks the connection; the caller must still return, since nothing after the bad field is
// read.
void failPacket(NetConnection* conn) {
  if (conn)
    conn->setLastError("Invalid packet (player state).");
}

// A ratio of a limit, kept inside the encoding's range; 0 when there is no limit.
F32 limitRatio(F32 value, F32 limit) { return limit != 0.0f ? mClampF(value / limit, -1.0f, 1.0f) : 0.0f; }

// Takes off or adds whole turns until the angle lies within half a turn of zero, so a warp turns
// the short way: 3.5 becomes about -2.78.
F32 wrapPi(F32 angle) {
  while (angle > M_PI_F)
    angle -= M_2PI_F;
  while (angle < -M_PI_F)
    angle += M_2PI_F;
  return angle;
}

// The count follows the flag only while recovering, and readRecoverTicks gives 0 when the flag is
// clear. Change the two together.
void writeRecoverTicks(BitStream* stream, bool recovering, S32 ticks) {
  if (stream->writeFlag(recovering))
    stream->writeInt(mClamp(ticks, 0, MaxSentRecoverTicks), RecoverTickBits);
}

S32 readRecoverTicks(BitStream* stream) { return stream->readFlag() ? stream->readInt(RecoverTickBits) : 0; }
}  // namespace

// ---- ghost update ------------------------------------------------------------------------------

U32 Player::packUpdate(NetConnection* conn, U32 mask, BitStream* stream) {
  // The parent's bits come first, as unpackUpdate reads them first. Its mask is returned unchanged
  // on both exits.
  const U32 retMask = Parent::packUpdate(conn, mask, stream);
  const bool initial = mask & InitialUpdateMask;

  // An impact is a passing event, so a client that is only now receiving the ghost is not told of
  // an old one.
  if (stream->writeFlag((mask & ImpactMask) && !initial))
    stream->writeInt(mImpactSound, 3);

  // Table actions are never sent: each copy picks those itself.
  const ActionAnimationState& aa = mActionAnimation;
  const bool scriptAction = aa.action >= U32(PlayerData::NumTableActionAnims) && aa.action < U32(NullAction);
  if (stream->writeFlag((mask & ActionMask) && scriptAction)) {
    stream->writeInt(S32(aa.action), PlayerData::ActionAnimBits);
    stream->writeFlag(aa.holdAtEnd);
    stream->writeFlag(aa.atEnd);
    stream->writeFlag(aa.firstPerson);
    // A finished action needs no position. For a running one the position is sent only in the
    // initial update; later updates start the action from its beginning.
    if (!aa.atEnd) {
      const F32 pos = aa.thread ? mShapeInstance->getPos(aa.thread) : 0.0f;
      if (stream->writeFlag(initial && pos > 0.0f))
        stream->writeSignedFloat(pos, 6);
    }
  }

  const U32 lookAction = mDataBlock ? U32(mDataBlock->lookAction) : U32(NullAction);
  const U32 arm = mArmAnimation.action;
  // The initial update leaves out the datablock's look action, but later ones send it, since the
  // arm may be returning to it from another action.
  if (stream->writeFlag((mask & ActionMask) && arm != U32(NullAction) && (!initial || arm != lookAction)))
    stream->writeInt(S32(arm), PlayerData::ActionAnimBits);

  stream->writeFlag(specialMove);
  stream->writeFlag(spareNetFlag);

  // The controlling client has all of this in the packet data.
  if (stream->writeFlag(conn && getControllingClient() == conn && !initial))
    return retMask;

  // From here to the warp flag, unpackUpdate must read the same fields in the same order and
  // widths, or all later bits are misread.
  if (stream->writeFlag(mask & MoveMask)) {
    for (bool flag : {mFlags.falling, pushing, mFlags.onLadder, aiAttackRequest, aiShootRequest, throwBrick,
                      mFlags.walking, mFlags.onPipe})
      stream->writeFlag(flag);
    stream->writeInt(mState, NumStateBits);
    writeRecoverTicks(stream, mState == RecoverState, mRecoverTicks);
    stream->writeCompressedPoint(getPosition(), PositionScale);
    F32 speed = mVelocity.len();
    // A player almost at rest is sent as standing still, which also keeps the division by speed
    // away from zero.
    if (stream->writeFlag(speed > 0.02f)) {
      stream->writeNormalVector(mVelocity / speed, 10);
      speed *= 32.0f;
      // The limit is applied before the conversion to an integer. A speed of 10.5 goes out as 336,
      // and the reader's division by 32 restores 10.5.
      stream->writeInt(S32(speed > MaxSentSpeed ? MaxSentSpeed : speed), 13);
    }
    // The heading goes out as a fraction of a turn in [0, 1).
    F32 heading = std::fmod(mRot.z, M_2PI_F);
    // fmod keeps the sign, so a quarter turn to the negative side is moved up to three quarters
    // and sent as 0.75.
    if (heading < 0.0f)
      heading += M_2PI_F;
    // Adding a full turn to a tiny negative angle can round to exactly one turn. The negated test
    // catches that, and NaN as well.
    if (!(heading < M_2PI_F))
      heading = 0.0f;
    stream->writeFloat(heading / M_2PI_F, 7);
    const F32 maxLook = mDataBlock ? mDataBlock->maxLookAngle : 0.0f;
    stream->writeSignedFloat(limitRatio(mHead.x, maxLook), 6);
    stream->writeSignedFloat(limitRatio(mHead.z, maxLook), 6);
    mDelta.move.pack(stream);
    // The bit is the reverse of the mask: set means the client may warp smoothly, clear means it
    // must place the player at once.
    stream->writeFlag(!(mask & NoWarpMask));
  }

  const F32 maxEnergy = mDataBlock ? mDataBlock->maxEnergy : 0.0f;
  stream->writeFloat(maxEnergy > 0.0f ? mClampF(getEnergyLevel() / maxEnergy, 0.0f, 1.0f) : 0.0f, 5);
  return retMask;
}

void Player::applyReceivedAction(U32 action, bool hold, bool atEnd, bool fsp, bool hasPos, F32 pos) {
  if (!isProperlyAdded()) {
    // onAdd plays it once the object is in the world.
    mActionAnimation.action = action;
    mActionAnimation.holdAtEnd = hold;
    mActionAnimation.atEnd = atEnd;
    mActionAnimation.firstPerson = fsp;
    return;
  }
  // An action that this datablock cannot play is dropped, and the current one goes on.
  if (!mDataBlock || !mDataBlock->isPlayableAction(action))
    return;
  setActionThread(action, true, hold, true, fsp, false);
  if (atEnd) {
    holdActionAtEnd();
  } else if (hasPos && pos > 0.0f && mActionAnimation.thread) {
    mShapeInstance->setPos(mActionAnimation.thread, pos);
    if (isInDeathAnimation())
      mDeathLastPos = pos;
  }
  mMountPendingTicks = isSittingAction(action) ? S32(SittingPendingTicks) : 0;
}

void Player::unpackUpdate(NetConnection* conn, BitStream* stream) {
  Parent::unpackUpdate(conn, stream);
  if (conn && conn->hasError())
    return;

  if (stream->readFlag())
    mImpactSound = stream->readInt(3);

  if (stream->readFlag()) {
    const U32 action = U32(stream->readInt(PlayerData::ActionAnimBits));
    const bool hold = stream->readFlag();
    const bool atEnd = stream->readFlag();
    const bool fsp = stream->readFlag();
    bool hasPos = false;
    F32 pos = 0.0f;
    // The position flag is in the stream only when atEnd is clear, so the order of this test
    // decides how many bits are read.
    if (!atEnd && stream->readFlag()) {
      hasPos = true;
      pos = stream->readSignedFloat(6);
    }
    applyReceivedAction(action, hold, atEnd, fsp, hasPos, pos);
  }

  if (stream->readFlag()) {
    const U32 arm = U32(stream->readInt(PlayerData::ActionAnimBits));
    if (isProperlyAdded())
      setArmThread(arm);
    else
      mArmAnimation.action = arm;
  }

  specialMove = stream->readFlag();
  spareNetFlag = stream->readFlag();
  // Set for the controlling client, whose update ends here, so its energy is not touched below
  // either.
  if (stream->readFlag())
    return;

  if (stream->readFlag()) {
    mPredictionCount = variables().maxPredictionTicks;
    for (bool* flag : {&mFlags.falling, &pushing, &mFlags.onLadder, &aiAttackRequest, &aiShootRequest, &throwBrick,
                       &mFlags.walking, &mFlags.onPipe})
      *flag = stream->readFlag();
    const ActionState state = ActionState(stream->readInt(NumStateBits));
    setState(state, readRecoverTicks(stream));

    Point3F pos;
    stream->readCompressedPoint(&pos, PositionScale);
    // Stops before the velocity and place are changed, so a bad position cannot reach the warp
    // arithmetic.
    if (!finite(pos)) {
      failPacket(conn);
      return;
    }
    // Taken before the velocity is overwritten, because the warp pace below is the mean of the old
    // and new speeds: 4 and 6 give 5 * TickSec per tick.
    const F32 oldSpeed = mVelocity.len();
    F32 speed = 0.0f;
    if (stream->readFlag()) {
      Point3F dir;
      stream->readNormalVector(&dir, 10);
      speed = F32(stream->readInt(13)) / 32.0f;
      mVelocity = dir * speed;
    } else {
      mVelocity.set(0.0f, 0.0f, 0.0f);
    }
    const Point3F rot(0.0f, 0.0f, stream->readFloat(7) * M_2PI_F);
    const F32 maxLook = mDataBlock ? mDataBlock->maxLookAngle : 0.0f;
    mHead.x = stream->readSignedFloat(6) * maxLook;
    mHead.z = stream->readSignedFloat(6) * maxLook;
    mDelta.move.unpack(stream);
    setHead(mHead);

    // The flag is read first, so its bit is consumed even when the player is not yet in the world.
    if (stream->readFlag() && isProperlyAdded()) {
      warpTo(pos, rot, (oldSpeed + speed) * 0.5f * TickSec);
    } else {
      placeAtOnce(pos, rot);
    }
  }

  const F32 maxEnergy = mDataBlock ? mDataBlock->maxEnergy : 0.0f;
  setEnergyLevel(stream->readFloat(5) * maxEnergy);
}

// Clears the interpolation vectors and any warp in progress along with setting the place;
// otherwise a leftover share would move the player off it.
void Player::placeAtOnce(const Point3F& pos, const Point3F& rot) {
  mDelta.pos = pos;
  mDelta.posVec.set(0.0f, 0.0f, 0.0f);
  mDelta.rot = rot;
  mDelta.rotVec.set(0.0f, 0.0f, 0.0f);
  mDelta.warpTicks = 0;
  mDelta.dt = 0.0f;
  setPosition(pos, rot);
}

void Player::warpTo(const Point3F& pos, const Point3F& rot, F32 perTick) {
  const Variables& vars = variables();
  const Point3F offset = pos - mDelta.pos;
  // The ticks needed at the given pace: an offset of 1.0 at 0.25 per tick takes 4. A pace near
  // zero would blow up the division, so the longest warp is used.
  const F32 ticks = perTick > 0.00001f ? offset.len() / perTick : F32(vars.maxWarpTicks);
  S32 warpTicks = 0;
  if (ticks > vars.minWarpTicks) {
    warpTicks = S32(std::floor(ticks + 0.5f));
    // With a minWarpTicks below one half, a small count can pass the test above and still round to
    // 0.
    if (warpTicks < 1)
      warpTicks = 1;
    // Applied last, so the script's maximum wins. At zero or less it turns warping off, and the
    // player is placed by the code below.
    if (warpTicks > vars.maxWarpTicks)
      warpTicks = vars.maxWarpTicks;
  }
  if (warpTicks > 0) {
    // processTick applies one share per tick.
    mDelta.warpTicks = warpTicks;
    mDelta.warpOffset = offset / F32(warpTicks);
    Point3F rotOffset = rot - mDelta.rot;
    rotOffset.z = wrapPi(rotOffset.z);
    mDelta.rotOffset = rotOffset / F32(warpTicks);
    return;
  }
  // Close enough: reach the new place within the current tick.
  mDelta.warpTicks = 0;
  // With dt at zero there is no part of the tick left to blend over, and its inverse does not
  // exist.
  if (mDelta.dt == 0.0f) {
    mDelta.posVec.set(0.0f, 0.0f, 0.0f);
    mDelta.rotVec.set(0.0f, 0.0f, 0.0f);
  } else {
    const F32 dti = 1.0f / mDelta.dt;
    const Point3F current = mDelta.pos + mDelta.posVec * mDelta.dt;
    // Chosen so that the new pos plus posVec * dt is still the current place and nothing jumps.
    // With dt 0.5 and a gap of 1 unit, posVec is 2 units.
    mDelta.posVec = (current - pos) * dti;
    mDelta.rotVec.set(0.0f, 0.0f, wrapPi(mRot.z - rot.z) * dti);
  }
  mDelta.pos = pos;
  mDelta.rot = rot;
  setPosition(pos, rot);
}

// ---- packet data -------------------------------------------------------------------------------

void Player::writePacketData(GameConnection* conn, BitStream* stream) {
  Parent::writePacketData(conn, stream);
  stream->writeInt(mState, NumStateBits);
  writeRecoverTicks(stream, mState == RecoverState, mRecoverTicks);
  if (stream->writeFlag(mJumpDelay > 0))
    stream->writeInt(mJumpDelay, 7);

  // A mounted player's position, velocity and contact count are left out; the reader then keeps
  // the position it has.
  if (stream->writeFlag(!getObjectMount())) {
    const Point3F pos = getPosition();
    // Both ends set this from the same uncompressed floats, so points compressed against it later
    // in the packet decode alike.
    stream->setCompressionPoint(pos);
    for (F32 v : {pos.x, pos.y, pos.z, mVelocity.x, mVelocity.y, mVelocity.z})
      stream->write(v);
    const S32 contact = mJumpSurfaceLastContact;
    // Four bits hold 0 to 15, and 15 also stands for everything outside that range: both 20 and -1
    // are sent as 15.
    stream->writeInt(contact > 15 || contact < 0 ? 15 : contact, 4);
  }
  stream->write(mHead.x);
  stream->write(mHead.z);
  stream->write(mRot.z);

  ShapeBase* control = mControlObject.getObject();
  const S32 ghostIndex = (control && conn) ? conn->getGhostIndex(control) : -1;
  // The index is -1 with no controlled object, no connection or no ghost of the object on that
  // client. The client then drops its control object.
  if (stream->writeFlag(ghostIndex != -1)) {
    stream->writeInt(ghostIndex, 12);
    control->writePacketData(conn, stream);
  }
}

void Player::readPacketData(GameConnection* conn, BitStream* stream) {
  Parent::readPacketData(conn, stream);
  const ActionState state = ActionState(stream->readInt(NumStateBits));
  setState(state, readRecoverTicks(stream));
  mJumpDelay = stream->readFlag() ? stream->readInt(7) : 0;

  // Starts from the present position, which stands when the packet carries none.
  Point3F pos = getPosition();
  if (stream->readFlag()) {
    stream->read(&pos.x);
    stream->read(&pos.y);
    stream->read(&pos.z);
    stream->read(&mVelocity.x);
    stream->read(&mVelocity.y);
    stream->read(&mVelocity.z);
    stream->setCompressionPoint(pos);
    mJumpSurfaceLastContact = stream->readInt(4);
  }
  Point3F head(0.0f, 0.0f, 0.0f), rot(0.0f, 0.0f, 0.0f);
  stream->read(&head.x);
  stream->read(&head.z);
  stream->read(&rot.z);
  // These are raw floats, so any bit pattern can arrive. The velocity has already been stored by
  // now and must be cleared before leaving.
  if (!finite(pos) || !finite(mVelocity) || !finite(head) || !finite(rot)) {
    mVelocity.set(0.0f, 0.0f, 0.0f);
    failPacket(conn);
    return;
  }
  setHead(head);
  // The client predicts onward from exactly the server's place, so no warp is wanted here.
  placeAtOnce(pos, rot);

  if (!stream->readFlag()) {
    setControlObject(nullptr);
    return;
  }
  const S32 ghostIndex = stream->readInt(12);
  ShapeBase* obj = conn ? dynamic_cast<ShapeBase*>(conn->resolveGhost(ghostIndex)) : nullptr;
  // The object's own data comes next and only the object can read it, so an index that gives no
  // ShapeBase ends the packet as an error.
  if (!obj) {
    failPacket(conn);
    return;
  }
  setControlObject(obj);
  obj->readPacketData(conn, stream);
}
