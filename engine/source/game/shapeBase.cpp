/*
 * Runs the state a damageable, mountable shape carries through its life: damage, repair, energy,
 * triggers, fades, cloaking, names and camera limits. onNewDataBlock builds the shape instance and
 * the animation threads that the damage methods then pose; without those threads the posing is
 * skipped. On the server, changes set mask bits and many of them call script methods on the
 * datablock. processTick moves the state on in fixed steps, while advanceTime carries cloaking,
 * fades and animation from frame to frame. explode replaces the shape's look with an explosion and
 * flying debris.
 */
#include "game/shapeBase.h"

#include <cmath>

#include "console/consoleTypes.h"
#include "core/stringFunctions.h"
#include "game/fx/debris.h"
#include "game/fx/explosion.h"
#include "game/gameConnection.h"
#include "game/move.h"
#include "sceneGraph/objectTypes.h"
#include "game/waterBlock.h"
#include "gfx/gfxDevice.h"
#include "math/mMathFn.h"
#include "platform/platformRandom.h"
#include "sceneGraph/container.h"
#include "sfx/sfxProfile.h"
#include "ts/tsShapeInstance.h"

IMPLEMENT_CONOBJECT(ShapeBase);

namespace {
// Indexed by DamageState, and setDamageState turns a matching index back into the enum, so the
// order must be that of the enum.
const char* const sDamageStateName[ShapeBase::NumDamageStates] = {"Enabled", "Disabled", "Destroyed"};
ShapeBase::Globals sGlobals;
}  // namespace

ShapeBase::Globals& ShapeBase::globals() { return sGlobals; }
// Assigns in place, so the addresses consoleInit gave to the console stay valid.
void ShapeBase::resetGlobals() { sGlobals = Globals(); }

void ShapeBase::consoleInit() {
  Con::addVariable("SB::DFDec", TypeF32, &sGlobals.damageFlashDec);
  Con::addVariable("SB::WODec", TypeF32, &sGlobals.whiteoutDec);
  Con::addVariable("pref::environmentMaps", TypeBool, &sGlobals.useEnvironmentMaps);
  bindTSVariables();
}

ShapeBase::ShapeBase() { mTypeMask |= ShapeBaseObjectType; }

ShapeBase::~ShapeBase() {
  stopSoundSources();
  // Debris still showing parts of the instance keeps it until the last piece goes.
  TSShapeInstance::releaseOwner(mShapeInstance);
  mShapeInstance = nullptr;
}

// ---- life cycle ------------------------------------------------------------------------------

bool ShapeBase::onAdd() {
  if (!Parent::onAdd())
    return false;
  for (U32 i = 0; i < MaxSoundThreads; i++)
    if (mSoundThread[i].play)
      updateSoundSlot(i);
  for (Thread& st : mScriptThread)
    if (st.thread)
      updateThread(st);
  if (isClientObject() && mDataBlock && mDataBlock->dynamicReflection) {
    Sim::getReflectiveSet()->addObject(this);
    mDynamicCubemap = GFXDevice::getActiveDevice()->createCubemap(256);
  }
  if (isClientObject() && holdsLightImage())
    Sim::getLightSet()->addObject(this);
  return true;
}

void ShapeBase::onRemove() {
  // Objects riding on this one hear of its deletion and get off themselves.
  unmount();
  Parent::onRemove();
  if (isClientObject())
    stopSoundSources();
}

void ShapeBase::onDeleteNotify(SimObject* object) {
  if (object == getProcessAfter())
    clearProcessAfter();
  // The mount is still in memory during its delete notice, so it can be asked to let this object
  // go before the parent runs.
  if (mMount.object && object == mMount.object)
    mMount.object->unmountObject(this);
  Parent::onDeleteNotify(object);
}

bool ShapeBase::usesDataBlock(const SimDataBlock* block) const {
  if (!block)
    return false;
  if (mDataBlock == block)
    return true;
  for (const ImageSlot& image : mMountedImageList)
    if (image.dataBlock == block || image.pendingImage == block)
      return true;
  return Parent::usesDataBlock(block);
}

bool ShapeBase::onNewDataBlock(GameBaseData* dptr) {
  // Checked before the parent takes it, so a refused datablock leaves the old one in place.
  ShapeBaseData* data = dynamic_cast<ShapeBaseData*>(dptr);
  if (!data || !Parent::onNewDataBlock(dptr))
    return false;
  mDataBlock = data;
  setMaskBits(DamageMask);
  // These threads belong to the old instance, so the pointers are dropped before it is released;
  // they stay null when the new shape has no such sequence.
  mDamageThread = nullptr;
  mHulkThread = nullptr;

  if (bool(mDataBlock->shape)) {
    TSShapeInstance::releaseOwner(mShapeInstance);
    mShapeInstance = new TSShapeInstance(mDataBlock->shape, isClientObject());
    if (isClientObject())
      mShapeInstance->cloneMaterialList();
    setObjBox(mDataBlock->shape->bounds);
    resetWorldBox();

    for (U32 i = 0; i < MaxScriptThreads; i++) {
      Thread& st = mScriptThread[i];
      if (st.sequence == -1)
        continue;
      // Read before the pointer is cleared, because setThreadSequence is told whether the slot had
      // a thread. The sequence goes to -1 first, so the slot is empty when it is set again.
      const bool hadThread = st.thread != nullptr;
      st.thread = nullptr;   // the old instance took its threads with it
      const S32 seq = st.sequence;
      st.sequence = -1;
      setThreadSequence(i, seq, hadThread);
    }
    if (mDataBlock->damageSequence != -1) {
      mDamageThread = mShapeInstance->addThread();
      mShapeInstance->setSequence(mDamageThread, mDataBlock->damageSequence, 0.0f);
    }
    if (mDataBlock->hulkSequence != -1) {
      mHulkThread = mShapeInstance->addThread();
      mShapeInstance->setSequence(mHulkThread, mDataBlock->hulkSequence, 0.0f);
    }
    if (isClientObject() && !mSkinNameHandle.isNull()) {
      mShapeInstance->reSkin(mSkinNameHandle.getString());
      mSkinHash = mSkinNameHandle.getIndex();
    }
  }

  // Every datablock change starts the object afresh.
  mEnergy = 0.0f;
  mDamage = 0.0f;
  mRepairReserve = 0.0f;
  mDamageState = Enabled;
  updateMass();
  updateDamageLevel();
  updateDamageState();
  mDrag = mDataBlock->drag;
  mCameraFov = mDataBlock->cameraDefaultFov;
  return true;
}

// ---- damage ----------------------------------------------------------------------------------

F32 ShapeBase::getDamagePercent() const {
  return (mDataBlock && mDataBlock->maxDamage > 0.0f) ? mDamage / mDataBlock->maxDamage : 0.0f;
}

// A positive delta is harm and a negative one repair; the script gets it as text, 12.5 as "12.5".
void ShapeBase::scriptDamage(F32 delta) {
  char buf[32];
  dSprintf(buf, sizeof(buf), "%g", delta);
  Con::executeMethod2(mDataBlock, "onDamage", getIdString(), buf);
}

void ShapeBase::setDamageLevel(F32 level) {
  if (!mDataBlock || mDataBlock->isInvincible)
    return;
  // Runs before the clamp: with mReplenish set, maxDamage 100, damage 60 and a level of 85, the
  // damage becomes 10 and onDamage hears of -50.
  if (mReplenish && level >= 80.0f)
    level = 10.0f;
  const F32 maxDamage = mDataBlock->maxDamage;
  level = level < 0.0f ? 0.0f : (level > maxDamage ? maxDamage : level);
  if (level == mDamage)
    return;
  const F32 delta = level - mDamage;
  mDamage = level;
  updateDamageLevel();
  if (isServerObject()) {
    setMaskBits(DamageMask);
    scriptDamage(delta);
  }
}

// Negative amounts are ignored; healing goes through applyRepair.
void ShapeBase::applyDamage(F32 amount) {
  if (amount > 0.0f)
    setDamageLevel(mDamage + amount);
}

void ShapeBase::applyRepair(F32 amount) {
  if (amount <= 0.0f)
    return;
  // Nothing is healed yet: processTick pays the reserve out. It is capped at the present damage,
  // so with damage 20 and a reserve of 15, adding 10 leaves 20, not 25.
  mRepairReserve += amount;
  if (mRepairReserve > mDamage)
    mRepairReserve = mDamage;
}

void ShapeBase::setDamageDir(const Point3F& vec) {
  // A zero vector keeps the default direction rather than dividing by nothing.
  const F32 len = vec.len();
  mDamageDir = len > 0.0f ? vec / len : Point3F(0.0f, 0.0f, 1.0f);
}

const char* ShapeBase::getDamageStateName(S32 state) {
  return (state >= 0 && state < NumDamageStates) ? sDamageStateName[state] : "";
}

const char* ShapeBase::getDamageStateName() const { return getDamageStateName(mDamageState); }

bool ShapeBase::setDamageState(const char* state) {
  for (S32 i = 0; i < NumDamageStates; i++)
    if (state && !dStricmp(state, sDamageStateName[i])) {
      setDamageState(DamageState(i));
      return true;
    }
  return false;
}

void ShapeBase::setDamageState(DamageState state) {
  if (mDamageState == state)
    return;
  const char* script = nullptr;
  // Taken first: going straight to "Destroyed" reports "Enabled" to both callbacks.
  const char* lastState = getDamageStateName();
  if (isServerObject()) {
    setMaskBits(DamageMask);
    switch (state) {
      case Enabled: script = "onEnabled"; break;
      case Disabled:
        // Going back from Destroyed to Disabled calls no script.
        if (mDamageState == Enabled)
          script = "onDisabled";
        break;
      case Destroyed:
        // Passes through Disabled first, so onDisabled runs before onDestroyed. The inner call is
        // a complete one, with its own state change and updates.
        if (mDamageState == Enabled)
          setDamageState(Disabled);
        script = "onDestroyed";
        break;
      default: break;
    }
  }
  mDamageState = state;
  // The new state is already stored, so the script called below sees it. The energy stays at zero
  // until the object is Enabled again, as setEnergyLevel refuses before that.
  if (mDamageState != Enabled) {
    mRepairReserve = 0.0f;
    mEnergy = 0.0f;
  }
  if (script && mDataBlock)
    Con::executeMethod2(mDataBlock, script, getIdString(), lastState);
  updateDamageState();
  updateDamageLevel();
}

void ShapeBase::updateDamageLevel() {
  if (!mDamageThread || !mShapeInstance || !mDataBlock)
    return;
  const F32 destroyed = mDataBlock->destroyedLevel;
  F32 pos;
  // Also keeps the division below from a zero level. Below destroyedLevel the pose is the share
  // reached, 30 of 120 giving 0.25; from there on it holds the end, or the start once Destroyed,
  // when the hulk thread goes to its own end instead.
  if (mDamage >= destroyed || destroyed <= 0.0f)
    pos = mDamageState == Destroyed ? 0.0f : 1.0f;
  else
    pos = mDamage / destroyed;
  mShapeInstance->setPos(mDamageThread, pos);
}

void ShapeBase::updateDamageState() {
  if (!mHulkThread || !mShapeInstance)
    return;
  const F32 pos = mDamageState == Destroyed ? 1.0f : 0.0f;
  // A matching position is left alone; after a change the client animates at once, so the nodes
  // follow the new pose.
  if (mShapeInstance->getPos(mHulkThread) != pos) {
    mShapeInstance->setPos(mHulkThread, pos);
    if (isClientObject())
      mShapeInstance->animate();
  }
}

namespace {
struct WaterSearch {
  Point3F point;
  bool underwater = false;
};

void findWater(SceneObject* obj, void* key) {
  WaterSearch* search = static_cast<WaterSearch*>(key);
  if (WaterBlock* water = dynamic_cast<WaterBlock*>(obj))
    search->underwater |= water->isUnderwater(search->point);
}

// A direction up to 50 degrees off `dir`, at any angle around it.
Point3F randomConeDirection(const Point3F& dir) {
  const F32 off = Platform::getRandom() * mDegToRad(50.0f);
  const F32 around = Platform::getRandom() * M_2PI_F;
  // The helper axis must not be parallel to dir, or the cross product would vanish: straight up,
  // the default damage direction, uses the X axis.
  Point3F side = mFabs(dir.z) < 0.9f ? mCross(dir, Point3F(0, 0, 1)) : mCross(dir, Point3F(1, 0, 0));
  side.normalizeSafe();
  const Point3F up = mCross(side, dir);
  Point3F out = dir * mCos(off) + (side * mCos(around) + up * mSin(around)) * mSin(off);
  out.normalizeSafe();
  return out;
}
}  // namespace

void ShapeBase::explode() {
  if (!mDataBlock)
    return;
  const Point3F center = mObjBox.getCenter() + getPosition();
  WaterSearch water;
  water.point = center;
  Container& container = isServerObject() ? gServerContainer : gClientContainer;
  // A box of no size asks for water at the centre point alone.
  container.findObjects(Box3F(center, center), WaterObjectType, findWater, &water);

  // Without an underwater explosion the ordinary one serves under water too.
  ExplosionData* data =
      (water.underwater && mDataBlock->underwaterExplosion) ? mDataBlock->underwaterExplosion : mDataBlock->explosion;
  const char* dataName = mDataBlock->getName() ? mDataBlock->getName() : "";
  if (data) {
    Explosion* explosion = new Explosion;
    explosion->setDataBlock(data);
    MatrixF trans = getTransform();
    trans.setPosition(center);
    explosion->setTransform(trans);
    explosion->setInitialState(center, mDamageDir);
    if (!explosion->registerObject()) {
      Con::errorf("ShapeBase(%s)::explode: couldn't register explosion", dataName);
      delete explosion;
    }
  }

  if (bool(mDataBlock->debrisShape)) {
    // Shared by the pieces, which free it when the last one goes.
    auto* pieces = new TSShapeInstance(mDataBlock->debrisShape, true);
    const std::vector<TSShapeInstance::ShapePart> parts = pieces->breakShape();
    // A datablock without debris data gets a default one, kept for later explosions. If that
    // cannot be registered the loop makes no pieces, and the instance is still released below.
    if (!mDataBlock->debris) {
      mDataBlock->debris = new DebrisData;
      if (!mDataBlock->debris->registerObject()) {
        delete mDataBlock->debris;
        mDataBlock->debris = nullptr;
      }
    }
    for (size_t i = 0; i < parts.size() && mDataBlock->debris; i++) {
      Debris* debris = new Debris;
      debris->setShapePart(pieces, parts[i]);
      debris->setDataBlock(mDataBlock->debris);
      debris->setTransform(getTransform());
      if (!debris->registerObject()) {
        Con::warnf("Could not register debris for class: %s", dataName);
        delete debris;
        continue;
      }
      debris->init(center, randomConeDirection(mDamageDir));
    }
    TSShapeInstance::releaseOwner(pieces);
  }
  // Back to straight up, so the next explosion does not reuse the direction of this hit.
  mDamageDir.set(0.0f, 0.0f, 1.0f);
}

// ---- energy ----------------------------------------------------------------------------------

void ShapeBase::setEnergyLevel(F32 energy) {
  if (!mDataBlock)
    return;
  // The energy belongs to the mount here: the call is passed up, and without a mount it is
  // dropped.
  if (mDataBlock->inheritEnergyFromMount) {
    if (mMount.object)
      mMount.object->setEnergyLevel(energy);
    return;
  }
  if (mDamageState != Enabled)
    return;
  const F32 maxEnergy = mDataBlock->maxEnergy;
  mEnergy = energy < 0.0f ? 0.0f : (energy > maxEnergy ? maxEnergy : energy);
}

// Climbs the mounts to the first object that keeps its own energy. A chain that ends without one
// gives 0.
F32 ShapeBase::getEnergyLevel() const {
  const ShapeBase* owner = this;
  // Bounded: mounts never form a cycle, but the walk must end even if they did.
  for (S32 guard = 0; owner && owner->mDataBlock && owner->mDataBlock->inheritEnergyFromMount && guard < 1024;
       guard++)
    owner = owner->mMount.object;
  return (owner && owner->mDataBlock && !owner->mDataBlock->inheritEnergyFromMount) ? owner->mEnergy : 0.0f;
}

F32 ShapeBase::getEnergyPercent() const {
  const ShapeBase* owner = this;
  for (S32 guard = 0; owner && owner->mDataBlock && owner->mDataBlock->inheritEnergyFromMount && guard < 1024;
       guard++)
    owner = owner->mMount.object;
  if (!owner || !owner->mDataBlock || owner->mDataBlock->inheritEnergyFromMount || owner->mDataBlock->maxEnergy <= 0.0f)
    return 0.0f;
  // Divides by the owner's maximum, not this object's: 30 of the owner's 60 gives 0.5.
  return owner->mEnergy / owner->mDataBlock->maxEnergy;
}

// ---- ticks -----------------------------------------------------------------------------------

void ShapeBase::processTick(const Move* move) {
  Parent::processTick(move);
  if (!mDataBlock)
    return;

  // Inheriting objects are left out, because setEnergyLevel would pass their recharge on to the
  // mount and overwrite its level.
  if (mDamageState == Enabled && !mDataBlock->inheritEnergyFromMount) {
    F32 energy = mEnergy + mRechargeRate;
    const F32 maxEnergy = mDataBlock->maxEnergy;
    energy = energy < 0.0f ? 0.0f : (energy > maxEnergy ? maxEnergy : energy);
    if (energy != mEnergy)
      setEnergyLevel(energy);
  }

  if (!mDataBlock->isInvincible) {
    const F32 old = mDamage;
    const F32 maxDamage = mDataBlock->maxDamage;
    F32 damage = mDamage - mRepairRate;
    damage = damage < 0.0f ? 0.0f : (damage > maxDamage ? maxDamage : damage);
    // Keeps the reserve within the damage left, so paying it out cannot push the damage below
    // zero. With damage 50, mRepairRate 1, a reserve of 5 and a datablock repairRate of 2, the
    // tick ends at damage 47 and reserve 3.
    if (mRepairReserve > damage)
      mRepairReserve = damage;
    if (mRepairReserve > 0.0f) {
      const F32 rate = mRepairReserve < mDataBlock->repairRate ? mRepairReserve : mDataBlock->repairRate;
      damage -= rate;
      mRepairReserve -= rate;
    }
    mDamage = damage;
    if (mDamage != old) {
      updateDamageLevel();
      if (isServerObject()) {
        setMaskBits(DamageMask);
        scriptDamage(mDamage - old);
      }
    }
  }

  // Clients advance their threads per frame in advanceTime instead.
  if (isServerObject()) {
    advanceThreads(TickSec);
    updateAudioState();
    setImageWetState(0, mWaterCoverage > 0.4f);
    if (mFading) {
      const F32 before = mFadeElapsedTime;
      mFadeElapsedTime += TickSec;
      // Sets the mask again in the tick in which the delay runs out: with a delay of 0.05, elapsed
      // time goes from 0.032 to 0.064 in the second tick and the bit is set there.
      if (mFadeDelay > before && mFadeDelay <= mFadeElapsedTime)
        setMaskBits(CloakMask);
      // The server jumps to the end value once delay and fade time are over; the values in between
      // are computed in advanceTime.
      if (mFadeElapsedTime > mFadeTime + mFadeDelay) {
        mFading = false;
        mFadeVal = mFadeOut ? 0.0f : 1.0f;
      }
    }
  }

  for (U32 i = 0; i < MaxMountedImages; i++) {
    if (!mMountedImageList[i].dataBlock)
      continue;
    // The use count that tickObjects holds keeps the memory, so isDeleted can still be asked after
    // a script has deleted the object.
    updateImageState(i, TickSec);
    if (isDeleted())
      return;   // a state script removed the object
  }

  // Scripts hear of changes alone, one call per press and one per release. Without a move the
  // triggers keep their last values.
  if (isServerObject() && move) {
    for (S32 i = 0; i < MaxTriggerKeys; i++) {
      if (move->trigger[i] == mTrigger[i])
        continue;
      mTrigger[i] = move->trigger[i];
      char index[8], state[8];
      dSprintf(index, sizeof(index), "%d", i);
      dSprintf(state, sizeof(state), "%d", mTrigger[i] ? 1 : 0);
      Con::executeMethod3(mDataBlock, "onTrigger", getIdString(), index, state);
    }
  }

  if (mDamageFlash > 0.0f) {
    mDamageFlash -= sGlobals.damageFlashDec;
    if (mDamageFlash < 0.0f)
      mDamageFlash = 0.0f;
  }
  if (mWhiteOut > 0.0f) {
    mWhiteOut -= sGlobals.whiteoutDec;
    if (mWhiteOut < 0.0f)
      mWhiteOut = 0.0f;
  }
}

void ShapeBase::advanceTime(F32 dt) {
  Parent::advanceTime(dt);
  advanceThreads(dt);
  updateSoundTransforms();
  for (U32 i = 0; i < MaxMountedImages; i++)
    if (mMountedImageList[i].dataBlock)
      updateImageAnimation(i, dt);

  // The level moves by 2 per second, so going fully cloaked or uncloaked takes half a second.
  if (mCloaked) {
    mCloakLevel += 2.0f * dt;
    if (mCloakLevel > 1.0f)
      mCloakLevel = 1.0f;
  } else {
    mCloakLevel -= 2.0f * dt;
    if (mCloakLevel < 0.0f)
      mCloakLevel = 0.0f;
  }

  if (mInvincibleOn)
    updateInvincibleEffect(dt);

  if (mFading) {
    mFadeElapsedTime += dt;
    // A fade of no length ends at once instead of dividing by zero.
    if (mFadeElapsedTime > mFadeTime || mFadeTime <= 0.0f) {
      mFading = false;
      mFadeVal = mFadeOut ? 0.0f : 1.0f;
    } else {
      // Half a second into a fade of 2 seconds t is 0.25, so fading out gives 0.75 and fading in
      // 0.25.
      const F32 t = mFadeElapsedTime / mFadeTime;
      mFadeVal = mFadeOut ? 1.0f - t : t;
    }
  }
}

// ---- visual states ---------------------------------------------------------------------------

void ShapeBase::setDamageFlash(F32 amount) { mDamageFlash = amount < 0.0f ? 0.0f : (amount > 1.0f ? 1.0f : amount); }

// May go above 1, up to 1.5; such a value takes extra ticks to come down to 1.
void ShapeBase::setWhiteOut(F32 amount) { mWhiteOut = amount < 0.0f ? 0.0f : (amount > 1.5f ? 1.5f : amount); }

// The server just stores the values and sets the mask; the client starts the running effect that
// updateInvincibleEffect drives.
void ShapeBase::setInvincibleMode(F32 time, F32 speed) {
  if (isClientObject()) {
    mInvincibleTime = mInvincibleCount = time;
    mInvincibleSpeed = mInvincibleDelta = speed;
    mInvincibleEffect = 0.0f;
    mInvincibleFade = 1.0f;
    mInvincibleOn = true;
  } else {
    mInvincibleTime = time;
    mInvincibleSpeed = speed;
    setMaskBits(InvincibleMask);
  }
}

void ShapeBase::updateInvincibleEffect(F32 dt) {
  if (mInvincibleCount <= 0.0f) {
    mInvincibleEffect = 0.0f;
    mInvincibleOn = false;
    return;
  }
  // The effect swings between about 0.05 and a peak that shrinks with the time left:
  // mInvincibleFade is 1 at first, for a peak of 0.35, and 0.5 at half time, for 0.2.
  if (mInvincibleEffect >= mInvincibleFade * 0.3f + 0.05f && mInvincibleDelta > 0.0f) {
    mInvincibleDelta = -mInvincibleSpeed;
  } else if (mInvincibleEffect <= 0.05f && mInvincibleDelta < 0.0f) {
    mInvincibleDelta = mInvincibleSpeed;
    mInvincibleFade = mInvincibleTime > 0.0f ? mInvincibleCount / mInvincibleTime : 0.0f;
  }
  mInvincibleEffect += mInvincibleDelta;
  mInvincibleCount -= dt;
}

void ShapeBase::setCloakedState(bool cloaked) {
  if (cloaked == mCloaked)
    return;
  if (isServerObject())
    setMaskBits(CloakMask);
  mCloaked = cloaked;
  // Before registration the level jumps to its end; later advanceTime moves it there.
  if (!isProperlyAdded())
    mCloakLevel = cloaked ? 1.0f : 0.0f;
}

void ShapeBase::setHidden(bool hidden) {
  if (hidden == mHidden)
    return;
  setMaskBits(CloakMask);
  // For an unregistered object the flag alone is kept, as there is no scene to leave or join yet.
  if (isProperlyAdded()) {
    if (hidden)
      removeFromScene();
    else
      addToScene();
  }
  mHidden = hidden;
}

// Starts over even in mid-fade, from the opposite end: a fade out begins at 1, a fade in at 0.
// Negative times count as 0.
void ShapeBase::startFade(F32 fadeTime, F32 fadeDelay, bool fadeOut) {
  setMaskBits(CloakMask);
  mFadeElapsedTime = 0.0f;
  mFading = true;
  mFadeTime = fadeTime < 0.0f ? 0.0f : fadeTime;
  mFadeDelay = fadeDelay < 0.0f ? 0.0f : fadeDelay;
  mFadeOut = fadeOut;
  mFadeVal = fadeOut ? 1.0f : 0.0f;
}

bool ShapeBase::isFirstPerson() {
  if (!isClientObject())
    return true;
  GameConnection* con = getControllingClient();
  return con && con->getControlObject() == this && con->isFirstPerson();
}

// ---- names -----------------------------------------------------------------------------------

void ShapeBase::setShapeNameHandle(const NetStringHandle& name) {
  if (!isServerObject())
    return;
  mShapeNameHandle = name;
  setMaskBits(NameMask);
}

const char* ShapeBase::getShapeName() const { return mShapeNameHandle.getString(); }

void ShapeBase::setSkinNameHandle(const NetStringHandle& name) {
  if (!isServerObject())
    return;
  mSkinNameHandle = name;
  setMaskBits(SkinMask);
}

const char* ShapeBase::getSkinName() const { return mSkinNameHandle.getString(); }

// ---- camera ----------------------------------------------------------------------------------

void ShapeBase::getEyeTransform(MatrixF* mat) {
  // Without a usable eye node the object's own transform stands in.
  const S32 eye = mDataBlock ? mDataBlock->eyeNode : -1;
  if (eye < 0 || !mShapeInstance || eye >= S32(mShapeInstance->mNodeTransforms.size())) {
    *mat = getTransform();
    return;
  }
  mat->mul(getTransform(), mShapeInstance->mNodeTransforms[eye]);
}

F32 ShapeBase::getDefaultCameraFov() { return mDataBlock ? mDataBlock->cameraDefaultFov : 90.0f; }

bool ShapeBase::isValidCameraFov(F32 fov) {
  return mDataBlock && fov >= mDataBlock->cameraMinFov && fov <= mDataBlock->cameraMaxFov;
}

void ShapeBase::setCameraFov(F32 fov) {
  if (!mDataBlock)
    return;
  // The upper limit first, then the lower: with crossed limits the lower one wins.
  if (fov > mDataBlock->cameraMaxFov)
    fov = mDataBlock->cameraMaxFov;
  if (fov < mDataBlock->cameraMinFov)
    fov = mDataBlock->cameraMinFov;
  mCameraFov = fov;
}

void ShapeBase::getNodeWorldTransform(const char* nodeName, MatrixF* mat) const {
  const S32 node = (mShapeInstance && nodeName) ? mShapeInstance->getShape()->findNode(nodeName) : -1;
  if (!nodeWorldTransform(node, mat))
    mat->identity();
}

// Returns false and leaves mat unwritten for a missing instance or node; getNodeWorldTransform
// turns that into the identity matrix.
bool ShapeBase::nodeWorldTransform(S32 node, MatrixF* mat) const {
  if (!mShapeInstance || node < 0 || node >= S32(mShapeInstance->mNodeTransforms.size()))
    return false;
  // Works on a copy, so the instance keeps its node. Scale is applied to the position alone and
  // leaves the rotation as it is: position (1, 0, 2) at scale (2, 2, 2) becomes (2, 0, 4).
  MatrixF local = mShapeInstance->mNodeTransforms[node];
  Point3F pos = local.getPosition();
  pos.convolve(getScale());
  local.setPosition(pos);
  mat->mul(getTransform(), local);
  return true;
}
