// The per-tick move update: look, motion, ground and air acceleration, jumps, resistance and the
// liquid callbacks.

#include "console/console.h"
#include "core/stringFunctions.h"
#include "game/gameConnection.h"
#include "game/missionEditing.h"
#include "game/player/player.h"
#include "math/mMathFn.h"
#include "sceneGraph/objectTypes.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxSystem.h"

namespace {
// Every player falls alike, whatever its datablock says.
constexpr F32 PlayerGravity = -15.0f;
constexpr F32 TwoPi = 6.2831855f;
constexpr F32 Pi = 3.1415927f;
// How far the view may turn from the body while climbing.
constexpr F32 LadderLookLimit = 0.7853982f;
constexpr F32 PipeLookLimit = 1.5707964f;
constexpr F32 LedgeLookLimit = 1.2566371f;
// The idle hero's camera swings to his front after a minute without a look, and orbits after two.
constexpr SimTime IdleSwingMs = 60000;
constexpr SimTime IdleOrbitMs = 120000;
constexpr F32 IdleYawStep = 0.01f;
constexpr F32 IdlePitchStep = 0.002f;
constexpr F32 IdleOrbitTopPitch = 0.62831855f;
constexpr F32 IdleFrontYawNear = -2.8274333f;
constexpr F32 IdleFrontYawFar = -2.984513f;
constexpr F32 IdleFrontLowPitch = -0.1f;
constexpr F32 RopeSlideStep = 0.01f;
constexpr F32 RopeSlideMax = 2.5f;
constexpr F32 RopeSlideMin = 0.01f;
// Pushed a little off the ground so that the contact stays a contact next tick.
constexpr F32 NormalElasticity = 0.002f;
constexpr F32 MinAcceleration = 0.0001f;
constexpr F32 AirControlForceScale = 0.3f;
constexpr F32 DeepWaterCoverage = 0.9f;
constexpr F32 WaterExitCoverage = 0.8f;
constexpr F32 SlowJumpSpeed = 0.5f;
constexpr F32 FallingSpeed = -10.0f;

// Keeps the angle within one full turn either way, so negative angles stay negative: 7.0 becomes
// about 0.717, while -3.0 is left alone.
void wrapAngle(F32* angle) {
  while (*angle < -TwoPi)
    *angle += TwoPi;
  while (*angle > TwoPi)
    *angle -= TwoPi;
}

// A move's turn arrives in [0, 2pi): above pi it is a turn the other way.
F32 signedTurn(F32 angle) { return angle > Pi ? angle - TwoPi : angle; }

// The jump's share of its impulse at an upward speed: all of it up to minSpeed, none at maxSpeed.
F32 jumpZScale(F32 vz, F32 minSpeed, F32 maxSpeed) {
  // Callers check vz <= maxSpeed first. That keeps the result between 0 and 1, and with equal
  // limits the division is never reached. With limits 2 and 10, a speed of 4 gives 0.75.
  return vz <= minSpeed ? 1.0f : 1.0f - (vz - minSpeed) / (maxSpeed - minSpeed);
}

// The direction of the requested motion; no motion gives no direction.
VectorF motionDirection(const VectorF& moveVec) {
  VectorF dir = moveVec;
  if (dir.lenSquared() > 0.0f)
    dir.normalize();
  return dir;
}

void limitLength(VectorF* v, F32 maxLength) {
  const F32 len = v->len();
  if (len > maxLength)
    *v *= maxLength / len;
}
}  // namespace

// One instance serves every player in the process, so the idle timer and the rope speed are not
// kept per player.
Player::MoveGlobals& Player::moveGlobals() {
  static MoveGlobals globals;
  return globals;
}

// Looking comes first because requestMotion steers by the new body yaw. Gravity, running and jumps
// then gather in acc, which is added to the velocity once, before resistance. jumpOffClimbable is
// the exception: it sets the velocity directly.
void Player::updateMove(const Move* move) {
  wrapAngle(&mHead.z);
  mDelta.move = *move;
  if (mDamageState == Enabled) {
    setImageTriggerState(0, move->trigger[0]);
    setImageTriggerState(1, move->trigger[1]);
    updateLook(move);
  }

  VectorF moveVec(0.0f, 0.0f, 0.0f);
  F32 moveSpeed = 0.0f;
  requestMotion(move, &moveVec, &moveSpeed);

  VectorF acc(0.0f, 0.0f, PlayerGravity * mGravityMod * TickSec);
  bool runSurface = false;
  bool jumpSurface = false;
  // Left as it is when the search picks no polygon (a ladder with nothing underfoot).
  Point3F contactNormal(0.0f, 0.0f, 1.0f);
  // A mounted player has no contact search, so both surface flags stay false and he takes the air
  // branch below.
  if (!getObjectMount()) {
    findInteraction(&runSurface, &jumpSurface, &contactNormal);
    if (isDeleted())
      return;
    // Kept after the contact ends, since tryJump and updateJetJump may push off this normal some
    // ticks later.
    if (jumpSurface)
      mJumpSurfaceNormal = contactNormal;
  }
  if (runSurface)
    accelerateOnGround(contactNormal, moveVec, moveSpeed, &acc);
  else
    accelerateInAir(moveVec, moveSpeed, &acc);

  mFlags.crouching = move->trigger[3];
  pushing = move->trigger[6];
  if (!(getTypeMask() & AIObjectType))
    mFlags.walking = move->trigger[5];

  updateActionTriggers(move);
  if (isDeleted())
    return;

  mJumpTriggerHeld = move->trigger[2];
  if (move->trigger[2] && !getObjectMount() && canJump() && isHero()) {
    tryJump(moveVec, &acc);
  } else if (jumpSurface) {
    // The delay runs down only on ticks that touch a jump surface. With a delay of 3, three such
    // ticks bring it to 0 and the fourth can jump.
    if (mJumpDelay > 0)
      mJumpDelay--;
    mJumpSurfaceLastContact = 0;
  } else {
    mJumpSurfaceLastContact++;
  }
  updateJetJump(move, moveVec, &acc);
  if (isDeleted())
    return;

  // A force acts over the tick, hence TickSec; the jump impulses already in acc are whole velocity
  // changes and go without it.
  acc += getAppliedForce() / getMass() * TickSec;
  mVelocity += acc;
  applyResistance(runSurface);

  VectorF local;
  getWorldTransform().mulV(mVelocity, &local);
  mFlags.falling = !runSurface && local.z < FallingSpeed;

  updateLiquidAndDismount(move);
}

// ---- look ------------------------------------------------------------------------------------

void Player::updateLook(const Move* move) {
  MoveGlobals& g = moveGlobals();
  // The old angles are kept because rotVec and headVec below store old minus new, the way back
  // from the new pose to the last one.
  const F32 oldYaw = mRot.z;
  const Point3F oldHead = mHead;
  const F32 pitch = signedTurn(move->pitch);
  const F32 yaw = signedTurn(move->yaw);
  const SimTime now = Sim::getCurrentTime();
  GameConnection* client = getControllingClient();
  const bool firstPerson = client && client->isFirstPerson();

  mHead.x = mClampF(mHead.x + pitch, mDataBlock->minLookAngle, mDataBlock->maxLookAngle);
  const bool mountedFreeLook = getObjectMount() && getMountNode() == 0;
  // Free look turns only the head, and needs mount node 0 or a third-person client. Otherwise the
  // flag is ignored and the turn is handled by the branches below.
  if (move->freeLook && (mountedFreeLook || (client && !firstPerson))) {
    mHead.z = mClampF(mHead.z + yaw, -mDataBlock->maxFreelookAngle, mDataBlock->maxFreelookAngle);
  } else if (firstPerson) {
    mHead.z = 0.0f;
    mRot.z += yaw;
    const PlayerMovementFlags& f = mFlags;
    // Climbing needs the third-person view.
    if (f.onRope || f.onLadder || f.onPipe || f.onLedge || f.onPlank)
      client->setFirstPerson(false);
    // Each first-person tick restarts the idle clock, so the idle camera cannot start right after
    // a change of view.
    g.lastLookTime = now;
  } else {
    const bool hero = isHero();
    if (hero && !(getTypeMask() & AIObjectType)) {
      // Runs before the yaw is applied, because a starting mode moves the head's yaw into the
      // body.
      applyPlayerMoveMode();
      const StringTableEntry combo = shared().comboKeyString;
      if (combo && *combo)
        expireComboKeys();
    }
    const F32 limit = mFlags.onLadder ? LadderLookLimit
                      : mFlags.onPipe ? PipeLookLimit
                      : mFlags.onLedge ? LedgeLookLimit
                                       : 0.0f;
    if (variables().flipCamRot || mFlags.onRope) {
      mHead.z += yaw;
    } else if (limit > 0.0f) {
      // A turn that would reach the limit is dropped, not clamped.
      const F32 turned = mHead.z + yaw;
      // On a ladder with the head at 0.70, a turn of 0.05 is taken, but one of 0.10 would pass
      // 0.785 and leaves the head at 0.70.
      if (turned > -limit && turned < limit)
        mHead.z = turned;
    } else if (!shared().playerIdle || !hero) {
      if (hero) {
        easePlayerMoveRotation();
        cameraEasing().idleCamActive = false;
        // Refreshed on every tick that is not idle, so the minute is counted from the moment
        // playerIdle is set.
        g.lastLookTime = now;
        g.headEasePending = true;
      }
      mRot.z += yaw;
    } else {
      updateIdleCamera(pitch, yaw);
    }
  }

  wrapAngle(&mRot.z);
  mDelta.rot = mRot;
  // Taken the short way round: from 6.2 a turn of 0.1 wraps to about 0.017, the difference of
  // 6.183 is above pi, and taking off a full turn gives -0.1.
  F32 turn = oldYaw - mRot.z;
  if (turn > Pi)
    turn -= TwoPi;
  else if (turn < -Pi)
    turn += TwoPi;
  mDelta.rotVec.set(0.0f, 0.0f, turn);
  mDelta.head = mHead;
  // The head's yaw was wrapped before oldHead was copied, so that wrap does not show up here as a
  // full-turn step.
  mDelta.headVec = oldHead - mHead;
}

// Runs while the hero is idle in third person and off climbables. Any look input restarts the
// clock; without it the stages are the head ease, then the swing to his front, then the orbit.
void Player::updateIdleCamera(F32 pitch, F32 yaw) {
  MoveGlobals& g = moveGlobals();
  bool& camActive = cameraEasing().idleCamActive;
  // The idle camera keeps out of the way of the mission editor.
  shared().playerIdle = !MissionEditing::get().active;
  const SimTime now = Sim::getCurrentTime();
  const SimTime idleMs = now - g.lastLookTime;

  if (yaw != 0.0f || pitch != 0.0f) {
    camActive = false;
    // While the head ease is pending, the yaw is not applied. The pitch was already added in
    // updateLook.
    if (!g.headEasePending)
      mHead.z += yaw;
    g.lastLookTime = now;
  } else if (idleMs > IdleOrbitMs) {
    mHead.z += IdleYawStep;
    if (mHead.x > IdleOrbitTopPitch)
      g.idlePitchDescending = true;
    // The pitch swings like a pendulum: up past 0.628, then down by 0.002 a tick until it is below
    // 0, where the flag clears and it rises again.
    if (mHead.x >= 0.0f && g.idlePitchDescending) {
      mHead.x -= IdlePitchStep;
    } else {
      if (mHead.x < 0.0f)
        g.idlePitchDescending = false;
      mHead.x += IdlePitchStep;
    }
    camActive = true;
  } else if (idleMs > IdleSwingMs) {
    // The head stops anywhere between -2.98 and -2.83. That band is much wider than the 0.01 step,
    // so it does not jitter around one value. The pitch settles between -0.1 and 0 in the same
    // way.
    if (mHead.z > IdleFrontYawNear)
      mHead.z -= IdleYawStep;
    else if (mHead.z < IdleFrontYawFar)
      mHead.z += IdleYawStep;
    if (mHead.x > 0.0f)
      mHead.x -= IdlePitchStep;
    else if (mHead.x < IdleFrontLowPitch)
      mHead.x += IdlePitchStep;
    camActive = true;
  } else if (g.headEasePending && !variables().platformObj) {
    // At 0 the ease is still called once more, and that call resets its stored pairs so the next
    // ease starts afresh.
    if (mHead.z == 0.0f)
      g.headEasePending = false;
    easePlayerMoveRotation();
  }
}

// ---- motion ----------------------------------------------------------------------------------

void Player::requestMotion(const Move* move, VectorF* moveVec, F32* moveSpeed) {
  // Cleared before the state check, so a player who may not move returns no motion and is braked
  // by accelerateOnGround.
  moveVec->set(0.0f, 0.0f, 0.0f);
  *moveSpeed = 0.0f;
  if (mState != MoveState || mDamageState != Enabled)
    return;

  const MatrixF yawMat(EulerF(0.0f, 0.0f, mRot.z));
  const VectorF right = yawMat.getRightVector();
  const VectorF forward = yawMat.getForwardVector();
  *moveVec = right * move->x + forward * move->y;
  const PlayerData* db = mDataBlock;
  const bool deep = mWaterCoverage >= DeepWaterCoverage;
  // The larger of the two speeds counts, not their sum: full forward at 2.62 with full side at 3.5
  // asks for 3.5. moveVec gives only the direction, as the acceleration code rescales it.
  const F32 side = mFabs(move->x) * (deep ? db->maxUnderwaterSideSpeed : db->maxSideSpeed);
  if (move->y > 0.0f)
    *moveSpeed = getMax(move->y * (deep ? db->maxUnderwaterForwardSpeed : db->maxForwardSpeed), side);
  else
    *moveSpeed = getMax(mFabs(move->y) * (deep ? db->maxUnderwaterBackwardSpeed : db->maxBackwardSpeed), side);

  const bool hero = isHero();
  MoveGlobals& g = moveGlobals();
  const bool slideStopped = interaction().ropeSlideStopped;
  // On the rope he slides forward even without input. Holding forward adds 0.01 a tick, so
  // reaching 2.5 from rest takes about 250 ticks; letting go slows him at the same rate.
  if (hero && mFlags.onRope && !slideStopped) {
    if (move->y > 0.0f && g.ropeSlideSpeed < RopeSlideMax) {
      g.ropeSlideSpeed += RopeSlideStep;
      Con::executef(1, "PlayerRopeSlide");
    } else if (move->y <= 0.0f && g.ropeSlideSpeed > RopeSlideMin) {
      g.ropeSlideSpeed -= RopeSlideStep;
      Con::executef(1, "PlayerRopeSlide");
    }
    *moveVec += forward * g.ropeSlideSpeed;
    *moveSpeed = g.ropeSlideSpeed;
  } else if (hero && mFlags.onRope) {
    g.ropeSlideSpeed = 0.0f;
    *moveSpeed = 0.0f;
    Con::executef(1, "resetPlayingSlide");
  }

  GameConnection* client = getControllingClient();
  // In first person the hero does not walk. This comes after the rope step so that it cancels the
  // slide's motion too.
  if (hero && client && client->isFirstPerson()) {
    moveVec->set(0.0f, 0.0f, 0.0f);
    *moveSpeed = 0.0f;
  }
  // Moving cancels an action the scripts started by name.
  if (moveVec->x + moveVec->y + moveVec->z != 0.0f &&
      mActionAnimation.action >= U32(PlayerData::NumTableActionAnims))
    mActionAnimation.action = NullAction;
}

void Player::accelerateOnGround(const Point3F& normal, const VectorF& moveVec, F32 moveSpeed, VectorF* acc) {
  mContactTimer = 0;
  // The ground takes the part of gravity that pushes into it.
  const F32 vd = -mDot(*acc, normal);
  if (vd > 0.0f) {
    *acc += normal * (vd + NormalElasticity);
    if (acc->len() < MinAcceleration)
      acc->set(0.0f, 0.0f, 0.0f);
  }

  VectorF pv(0.0f, 0.0f, 0.0f);
  // Too little energy leaves pv at zero, which below means braking to a stop, not coasting.
  if (getEnergyLevel() >= mDataBlock->minRunEnergy) {
    if (moveSpeed != 0.0f)
      setEnergyLevel(getEnergyLevel() - mDataBlock->runEnergyDrain);
    pv = moveVec;
  }
  F32 pvl = pv.len();
  if (!mFlags.jetting && pvl != 0.0f) {
    // Run along the slope, not into it or off it.
    VectorF nn = mCross(pv, VectorF(0.0f, 0.0f, 1.0f));
    nn *= 1.0f / pvl;
    // cv is the normal without its part across the motion. With the normal (-0.6, 0, 0.8) and pv
    // (1, 0, 0), pv becomes (0.64, 0, 0.48), which climbs the slope; its length of 0.8 is then
    // scaled to moveSpeed.
    const VectorF cv = normal - nn * mDot(nn, normal);
    pv -= cv * mDot(pv, cv);
    pvl = pv.len();
  }
  if (pvl != 0.0f)
    pv *= moveSpeed / pvl;

  // The change needed to reach the wanted velocity this tick, gravity's remainder included. The
  // runForce limit spreads starts, turns and stops over several ticks.
  VectorF runAcc = pv - (mVelocity + *acc);
  F32 maxAcc = mDataBlock->runForce / getMass() * TickSec;
  if (mState == RecoverState)
    maxAcc *= mDataBlock->recoverRunForceScale;
  limitLength(&runAcc, maxAcc);
  *acc += runAcc;
  if (mActionAnimation.action == JumpInPlaceAnim)
    mActionAnimation.action = NullAction;
}

void Player::accelerateInAir(const VectorF& moveVec, F32 moveSpeed, VectorF* acc) {
  mContactTimer++;
  const F32 airControl = mDataBlock->airControl;
  if (mInLiquid || airControl <= 0.0f)
    return;
  VectorF pv = moveVec;
  const F32 len = moveVec.len();
  if (len != 0.0f) {
    pv.x *= moveSpeed / len;
    pv.y *= moveSpeed / len;
  }
  // Unlike on the ground, this is a push added each tick and not a difference to the present
  // velocity, so without input the player keeps his speed.
  VectorF runAcc(pv.x * airControl, pv.y * airControl, 0.0f);
  limitLength(&runAcc, mDataBlock->runForce / getMass() * TickSec * AirControlForceScale);
  *acc += runAcc;
}

// ---- jumps -----------------------------------------------------------------------------------

void Player::tryJump(const VectorF& moveVec, VectorF* acc) {
  VectorF local;
  getWorldTransform().mulV(mVelocity, &local);
  const bool climbing = mFlags.onPipe || mFlags.onPlank || mFlags.onLadder || mFlags.onLedge;
  bool goAhead;
  if (!climbing) {
    // Moving mostly forward, or slower than 0.5 in all, launches him. A plain backward run goes to
    // the back jump below, and a sideways run does nothing.
    goAhead = (mFabs(local.x) < mFabs(local.y) && local.y > 0.0f) || mVelocity.len() < SlowJumpSpeed;
  } else {
    // Only a climber with no motion along his own x and y jumps straight up; any other leaves by
    // jumpOffClimbable.
    goAhead = local.x == 0.0f && local.y == 0.0f;
    setActionThread(OnEndOfClimbAnim, true, false, true, false, false);
  }

  GameConnection* client = getControllingClient();
  const PlayerData* db = mDataBlock;
  if (goAhead) {
    if (!(client && client->isFirstPerson()) && mVelocity.z <= db->maxJumpSpeed) {
      const F32 zScale = jumpZScale(mVelocity.z, db->minJumpSpeed, db->maxJumpSpeed);
      const VectorF dir = motionDirection(moveVec);
      // A quarter of the height scale counts: scale 1 gives 1.0 and scale 2 gives 1.25.
      const F32 scaleZ = getScale().z * 0.25f + 0.75f;
      const F32 impulse = db->jumpForce / getMass();
      if (db->jumpTowardsNormal) {
        // dir is level, so on flat ground d is 0 and the jump goes straight up. Only motion away
        // from a slope, such as running down it, adds a sideways push.
        const F32 d = mDot(dir, mJumpSurfaceNormal);
        if (d > 0.0f) {
          acc->x += dir.x * impulse * d;
          acc->y += dir.y * impulse * d;
        }
        acc->z += mJumpSurfaceNormal.z * scaleZ * impulse * zScale;
      } else {
        acc->z += scaleZ * impulse * zScale;
      }
      mJumpDelay = db->jumpDelay;
      setEnergyLevel(getEnergyLevel() - db->jumpEnergyDrain);
      if (isActionOpen())
        setActionThread(JumpInPlaceAnim, true, false, true, false, false);
    }
  } else if (!climbing) {
    // No impulse is given here; the animation and the scripts carry the back jump. The action
    // check keeps a held key from starting it again.
    if (local.y < 0.0f && mActionAnimation.action != JumpBackAnim) {
      setActionThread(JumpBackAnim, true, false, true, false, false);
      Con::executef(1, "startbackjump");
      Con::executef(1, "blockmoves");
    }
  } else {
    jumpOffClimbable();
  }
  mJumpSurfaceLastContact = JumpSurfaceContactTicks;
}

void Player::updateJetJump(const Move* move, const VectorF& moveVec, VectorF* acc) {
  const PlayerData* db = mDataBlock;
  if (move->trigger[1] && !getObjectMount() && canJetJump()) {
    // The ground step has already run, so its slope handling sees this flag from the next tick on.
    mFlags.jetting = true;
    if (mVelocity.z <= db->jetMaxJumpSpeed) {
      const F32 zScale = jumpZScale(mVelocity.z, db->jetMinJumpSpeed, db->jetMaxJumpSpeed);
      const VectorF dir = motionDirection(moveVec);
      const F32 d = mDot(dir, mJumpSurfaceNormal);
      const F32 impulse = db->jetJumpForce / getMass();
      if (d > 0.0f) {
        acc->x += dir.x * impulse * d;
        acc->y += dir.y * impulse * d;
      }
      acc->z += mJumpSurfaceNormal.z * impulse * zScale;
      setEnergyLevel(getEnergyLevel() - db->jetJumpEnergyDrain);
    }
  } else {
    mFlags.jetting = false;
  }
  if (mFlags.jetting) {
    // Every jetting tick also costs minJumpEnergy, on top of jetJumpEnergyDrain when an impulse
    // was given. If the rest cannot pay, the energy drops to 0 and jetting ends.
    const F32 energy = getEnergyLevel() - db->minJumpEnergy;
    if (energy < 0.0f) {
      setEnergyLevel(0.0f);
      mFlags.jetting = false;
    } else {
      setEnergyLevel(energy);
    }
  }
}

// ---- resistance and water --------------------------------------------------------------------

void Player::applyResistance(bool runSurface) {
  const PlayerData* db = mDataBlock;
  const F32 h = mSqrt(mVelocity.x * mVelocity.x + mVelocity.y * mVelocity.y);
  if (h > db->horizResistSpeed) {
    // First cut to horizMaxSpeed, then eased toward horizResistSpeed. Scaling x and y by the same
    // cap / h keeps the heading.
    F32 cap = getMin(h, db->horizMaxSpeed);
    cap -= db->horizResistFactor * TickSec * (cap - db->horizResistSpeed);
    mVelocity.x *= cap / h;
    mVelocity.y *= cap / h;
  }
  if (mVelocity.z > db->upResistSpeed) {
    mVelocity.z = getMin(mVelocity.z, db->upMaxSpeed);
    mVelocity.z -= db->upResistFactor * TickSec * (mVelocity.z - db->upResistSpeed);
  }
  // PlayerGravity is negative, so this lifts: a buoyancy of 1 cancels the tick's gravity exactly.
  // A player at rest on a run surface is lifted only by more than 1.
  if (mBuoyancy != 0.0f && (mBuoyancy > 1.0f || !mVelocity.isZero() || !runSurface))
    mVelocity.z -= PlayerGravity * mBuoyancy * mGravityMod * TickSec;
  mVelocity -= mVelocity * mDrag * TickSec;
}

void Player::updateLiquidAndDismount(const Move* move) {
  if (isServerObject()) {
    if (move->trigger[2] && getObjectMount())
      Con::executeMethod1(mDataBlock, "doDismount", getIdString());
    char type[16];
    dSprintf(type, sizeof(type), "%d", mLiquidType);
    // The server's flag flips at the first trace of liquid and again at exactly none, so each
    // script runs once per crossing.
    if (!mInLiquid && mWaterCoverage != 0.0f) {
      char coverage[32];
      dSprintf(coverage, sizeof(coverage), "%g", mWaterCoverage);
      Con::executeMethod3(mDataBlock, "onEnterLiquid", getIdString(), coverage, type);
      mInLiquid = true;
    } else if (mInLiquid && mWaterCoverage == 0.0f) {
      Con::executeMethod2(mDataBlock, "onLeaveLiquid", getIdString(), type);
      mInLiquid = false;
    }
    return;
  }

  // The client enters at full coverage and leaves below 0.8. Bobbing between the two changes
  // nothing, so the exit sound is not repeated.
  if (mWaterCoverage >= 1.0f) {
    mInLiquid = true;
  } else if (mInLiquid && mWaterCoverage < WaterExitCoverage) {
    SFXProfile* exitSound = mDataBlock->sound[PlayerData::ExitWater];
    SFXSystem* sfx = SFXSystem::getSingleton();
    if (exitSound && sfx && mVelocity.len() >= mDataBlock->exitSplashSoundVel && !getObjectMount())
      sfx->playOnce(exitSound, &getTransform());
    mInLiquid = false;
  }
}
