// The four image slots of a shape and the state machine that runs each mounted image: mounting,
// state entry with its chained transitions, the per-tick update, the client's animation, state
// emitters and shell casings.

#include <cmath>

#include "console/console.h"
#include "console/sim/simSet.h"
#include "core/stringFunctions.h"
#include "game/fx/debris.h"
#include "game/shapeBase.h"
#include "math/mMathFn.h"
#include "math/mRandom.h"
#include "math/mathUtils.h"
#include "platform/platformRandom.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"

using StateData = ShapeBaseImageData::StateData;

namespace {
// An emitter let go of goes on until its particles have died.
void releaseEmitter(ShapeBase::ImageSlot::StateEmitter& entry) {
  // The emitter is not deleted here. The slot forgets it at once and can take another while the
  // old one finishes by itself.
  if (ParticleEmitter* emitter = entry.emitter)
    emitter->deleteWhenEmpty();
  entry.emitter = nullptr;
}

// Keeps the holder's memory while script callbacks run; a callback may delete it.
class HolderGuard {
 public:
  // The use count is raised for the guard's lifetime, so members can still be read after a
  // callback deleted the object. The methods that hold a guard test isDeleted() after such calls
  // and leave early.
  explicit HolderGuard(SimObject* obj) : mObj(obj) { mObj->incUseCount(); }
  ~HolderGuard() { mObj->decUseCount(); }
  HolderGuard(const HolderGuard&) = delete;
  HolderGuard& operator=(const HolderGuard&) = delete;

 private:
  SimObject* mObj;
};
}  // namespace

// ---- the slot record -----------------------------------------------------------------------------

ShapeBase::ImageSlot::~ImageSlot() { clear(); }

// Puts the slot back to empty, for the destructor and resetImageSlot alike. The wet and target
// flags and the fire count are not touched.
void ShapeBase::ImageSlot::clear() {
  delete shapeInstance;
  shapeInstance = nullptr;
  // The threads belong to the shape instance deleted above, so their pointers must be dropped with
  // it.
  ambientThread = animThread = flashThread = spinThread = nullptr;
  delete stateSound;
  stateSound = nullptr;
  for (StateEmitter& entry : emitters)
    releaseEmitter(entry);
  dataBlock = nullptr;
  state = nullptr;
  pendingImage = nullptr;
  skinTag.clear();
  pendingSkinTag.clear();
  stateTimeLeft = 0.0f;
  ammo = triggerDown = loaded = false;
}

void ShapeBase::resetImageSlot(U32 slot) {
  mMountedImageList[slot].clear();
  // The slot no longer has a datablock at this point, so its weight drops out of the sum.
  updateMass();
}

// ---- mounting ------------------------------------------------------------------------------------

bool ShapeBase::mountImage(ShapeBaseImageData* imageData, U32 slot, bool loaded, const NetStringHandle& skinTag) {
  if (slot >= MaxMountedImages)
    return false;
  HolderGuard guard(this);
  ImageSlot& image = mMountedImageList[slot];
  // Mounting what is already there, skin included, only cancels a waiting change. The loaded
  // argument is ignored in that case, and the current state runs on.
  if (image.dataBlock && image.dataBlock == imageData && image.skinTag == skinTag) {
    image.pendingImage = nullptr;
    return true;
  }
  setImage(slot, imageData, skinTag, loaded, false, false, false);
  if (isDeleted())
    return true;
  if (imageData && imageData->lightType != ShapeBaseImageData::NoLight)
    Sim::getLightSet()->addObject(this);
  return true;
}

bool ShapeBase::unmountImage(U32 slot) {
  if (slot >= MaxMountedImages)
    return false;
  HolderGuard guard(this);
  // Noted before setImage empties the slot, as the result tells whether there was an image to
  // remove.
  const bool hadImage = mMountedImageList[slot].dataBlock != nullptr;
  setImage(slot, nullptr, NetStringHandle(), true, false, false, false);
  if (isDeleted())
    return hadImage;
  // Another slot may still hold an image with a light, so the object leaves the light set only
  // when none does.
  if (!holdsLightImage())
    Sim::getLightSet()->removeObject(this);
  return hadImage;
}

bool ShapeBase::holdsLightImage() const {
  for (const ImageSlot& image : mMountedImageList)
    if (image.dataBlock && image.dataBlock->lightType != ShapeBaseImageData::NoLight)
      return true;
  return false;
}

void ShapeBase::setImage(U32 slot, ShapeBaseImageData* imageData, const NetStringHandle& skinTag, bool loaded,
                         bool ammo, bool triggerDown, bool target) {
  if (slot >= MaxMountedImages)
    return;
  ImageSlot& image = mMountedImageList[slot];

  // The same datablock means at most a new skin: the state, its timer and the flags stay as they
  // are. A client re-skins its instance at once, while a server marks the slot for sending.
  if (imageData == image.dataBlock) {
    image.pendingImage = nullptr;
    if (skinTag != image.skinTag) {
      image.skinTag = skinTag;
      if (isClientObject()) {
        if (image.shapeInstance)
          image.shapeInstance->reSkin(skinTag.getString());
      } else {
        setMaskBits(ImageMaskN << slot);
      }
    }
    return;
  }

  // The server waits for a state that lets the image go.
  if (isServerObject() && imageData && image.dataBlock && image.state && !image.state->allowImageChange) {
    // The request is stored and enterImageState carries it out on reaching a state with
    // allowImageChange. A later request overwrites it. Unmounting passes a null image and
    // therefore does not wait.
    image.pendingImage = imageData;
    image.pendingSkinTag = skinTag;
    image.pendingLoaded = loaded;
    return;
  }

  HolderGuard guard(this);
  setMaskBits(ImageMaskN << slot);
  if (isServerObject() && image.dataBlock) {
    // Called while the slot still holds the old datablock, because scriptCallback sends the call
    // to that datablock and does nothing for an empty slot.
    scriptCallback(slot, "onUnmount");
    if (isDeleted())
      return;
  }
  resetImageSlot(slot);
  if (!imageData)
    return;

  image.dataBlock = imageData;
  // The state is set directly here, before setImageState enters it below, so the slot is never
  // left with a datablock and no state.
  image.state = &imageData->state[0];
  image.skinTag = skinTag;
  if (bool(imageData->shape)) {
    image.shapeInstance = new TSShapeInstance(imageData->shape, isClientObject());
    if (isClientObject()) {
      // The instance gets its own material list before any re-skin, so changing the skin does not
      // alter other users of the same shape.
      image.shapeInstance->cloneMaterialList();
      if (!skinTag.isNull())
        image.shapeInstance->reSkin(skinTag.getString());
    }
  }
  image.loaded = loaded;
  image.target = target;
  image.ammo = ammo;
  image.triggerDown = triggerDown;

  // Animation threads exist only on clients and only for what the datablock uses. That is why
  // later code tests each pointer before using it.
  if (isClientObject() && image.shapeInstance) {
    TSShapeInstance* si = image.shapeInstance;
    // A thread at a time scale, playing a sequence from its start when given one.
    auto addThread = [si](F32 timeScale, S32 sequence) {
      TSThread* thread = si->addThread();
      si->setTimeScale(thread, timeScale);
      if (sequence != -1)
        si->setSequence(thread, sequence, 0.0f);
      return thread;
    };
    // It starts at a time scale of 0 and without a sequence; enterImageState gives it both when a
    // state asks for them.
    if (imageData->hasAnimatedState)
      image.animThread = addThread(0.0f, -1);
    if (imageData->hasFlashState)
      image.flashThread = addThread(0.0f, -1);
    if (imageData->ambientSequence != -1)
      image.ambientThread = addThread(1.0f, imageData->ambientSequence);
    if (imageData->spinSequence != -1)
      image.spinThread = addThread(1.0f, imageData->spinSequence);
  }

  // The force is needed because image.state already points at state 0. Without it the entry would
  // count as a repeat and only restart the timer, with no sound, sequence or transitions.
  setImageState(slot, 0, true);
  if (isDeleted())
    return;
  updateMass();
  // The script of the first states may have put another image in the slot, so onMount runs only if
  // this one is still there.
  if (isServerObject() && image.dataBlock == imageData)
    scriptCallback(slot, "onMount");
}

// ---- the state machine ---------------------------------------------------------------------------

S32 ShapeBase::conditionTransition(const ImageSlot& image, const StateData& state) {
  // The order sets the priority: loaded, ammo, target, wet, trigger. If there is no ammo with
  // transitionOnNoAmmo at 5, and the trigger is down with transitionOnTriggerDown at 2, the result
  // is 5, provided the loaded choice is -1.
  const S32 choices[] = {
      image.loaded ? state.transitionOnLoaded : state.transitionOnNotLoaded,
      image.ammo ? state.transitionOnAmmo : state.transitionOnNoAmmo,
      image.target ? state.transitionOnTarget : state.transitionOnNoTarget,
      image.wet ? state.transitionOnWet : state.transitionOnNotWet,
      image.triggerDown ? state.transitionOnTriggerDown : state.transitionOnTriggerUp,
  };
  for (S32 next : choices)
    if (next != -1)
      return next;
  return -1;
}

void ShapeBase::setImageState(U32 slot, U32 newState, bool force) {
  if (slot >= MaxMountedImages || newState >= U32(ShapeBaseImageData::MaxStates))
    return;
  HolderGuard guard(this);
  S32 next = S32(newState);
  // Follows the chain in a loop instead of by recursion. Each entry returns the state to go to
  // next, or -1 to rest, and force applies to the first entry alone.
  for (U32 step = 0; next != -1; step++) {
    // States that lead to one another without a delay would loop forever. After
    // MaxImageTransitionChain entries the chain is cut, and the image keeps the last state
    // entered.
    if (step == MaxImageTransitionChain) {
      const ImageSlot& image = mMountedImageList[slot];
      const char* dataName = image.dataBlock && image.dataBlock->getName() ? image.dataBlock->getName() : "";
      const char* stateName = image.state && image.state->name ? image.state->name : "";
      Con::errorf("ShapeBase::setImageState: the states of image \"%s\" lead on for more than %u transitions; "
                  "it stays in state \"%s\"",
                  dataName, MaxImageTransitionChain, stateName);
      return;
    }
    next = enterImageState(slot, U32(next), step == 0 && force);
    if (isDeleted())
      return;
  }
}

// Enters one state and returns the next to enter at once, or -1 when the image rests there or the
// slot was changed underneath. Callers go through setImageState, which holds the guard and follows
// the result.
S32 ShapeBase::enterImageState(U32 slot, U32 newState, bool force) {
  ImageSlot& image = mMountedImageList[slot];
  if (!image.dataBlock)
    return -1;
  ShapeBaseImageData* data = image.dataBlock;
  StateData& state = data->state[newState];
  const bool isFireState = S32(newState) == data->firstFireState;

  // Clients fire only when the server's fire count says so.
  if (isClientObject() && !force && isFireState && image.state != &state)
    return -1;
  if (isClientObject() && state.ejectShell)
    ejectShellCasing(slot);
  if (isServerObject() && isFireState && mShapeInstance)
    mShapeInstance->animate();   // the muzzle transforms must be current

  TSShapeInstance* si = image.shapeInstance;
  // An unforced entry into the current state is a repeat: it restarts the timer, picks a new
  // random flash frame and runs the script. The sound, fire count, recoil and emitter are left
  // alone.
  if (!force && image.state == &state) {
    image.stateTimeLeft = state.timeoutValue;
    if (si && image.animThread && state.sequence != -1 && state.flashSequence) {
      si->setPos(image.animThread, Platform::getRandom());
      si->setTimeScale(image.animThread, 0.0f);
      if (image.flashThread)
        si->setPos(image.flashThread, 0.0f);
    }
    // Last, as the script may take the image away.
    if (isServerObject() && state.script && state.script[0])
      scriptCallback(slot, state.script);
    return -1;
  }

  // Both are saved before they are overwritten, because the spin code below needs to know how far
  // the previous state's ramp had run.
  const F32 lastDelay = image.stateTimeLeft;
  const StateData* lastState = image.state;
  image.state = &state;

  delete image.stateSound;
  image.stateSound = nullptr;

  // The new state is already current here, so the wait test in setImage sees its allowImageChange
  // and lets the swap through instead of queuing it again.
  if (image.pendingImage && state.allowImageChange) {
    ShapeBaseImageData* pending = image.pendingImage;
    // This must be a copy. setImage takes the skin by reference and clears the slot's
    // pendingSkinTag before using it.
    const NetStringHandle pendingSkin = image.pendingSkinTag;
    setImage(slot, pending, pendingSkin, image.pendingLoaded, false, false, false);
    // setImage has already run the new image's own chain of states, so there is nothing left to
    // follow here.
    return -1;
  }

  if (si && image.animThread) {
    const S32 seq = si->getSequence(image.animThread);
    // A looping sequence is rewound and frozen so that it does not run on into a state without
    // animation. Other sequences keep their pose. The range test covers a thread that has no valid
    // sequence yet.
    if (seq >= 0 && seq < S32(si->getShape()->sequences.size()) && si->getShape()->sequences[seq].isCyclic()) {
      si->setPos(image.animThread, 0.0f);
      si->setTimeScale(image.animThread, 0.0f);
    }
  }
  if (si && image.flashThread) {
    si->setPos(image.flashThread, 0.0f);
    si->setTimeScale(image.flashThread, 0.0f);
  }

  const S32 immediate = conditionTransition(image, state);
  // A state whose condition already holds is only passed through: its timer, loaded change,
  // recoil, sound, animation and script are all skipped.
  if (immediate != -1)
    return immediate;

  image.stateTimeLeft = state.timeoutValue;
  if (state.loaded == StateData::Loaded)
    image.loaded = true;
  else if (state.loaded == StateData::NotLoaded)
    image.loaded = false;

  if (isServerObject() && isFireState) {
    setMaskBits(ImageMaskN << slot);
    // The count keeps three bits, so it goes from 7 back to 0. What matters is that it changes
    // with each shot; its size does not tell how many were fired.
    image.fireCount = (image.fireCount + 1) & 7;
  }

  if (state.recoil != StateData::NoRecoil)
    onImageRecoil(slot, state.recoil);

  if (isClientObject() && state.sound) {
    const VectorF velocity = getVelocity();
    image.stateSound = SFX->createSource(state.sound, &getRenderTransform(), &velocity);
    if (image.stateSound) {
      image.stateSound->play();
      if (newState == 3)
        Con::executeFunction1("CallImageFireSound", data->getName() ? data->getName() : "");
    }
  }
  // Recoil handling or the script call above may have deleted the holder or changed the image. The
  // references to data and state would then describe something no longer in the slot.
  if (isDeleted() || image.dataBlock != data)
    return -1;
  si = image.shapeInstance;   // the script may have mounted the image afresh

  if (si && image.animThread && state.sequence != -1) {
    // A backward state starts at the end, 1.0, and takes a negative time scale below to run
    // towards 0.
    si->setSequence(image.animThread, state.sequence, state.direction ? 0.0f : 1.0f);
    // A state without a timeout plays its sequence at its own speed.
    const bool scaled = state.scaleAnimation && state.timeoutValue != 0.0f;
    if (!state.flashSequence) {
      // Scaling makes the sequence fill the state exactly: one of 0.5 seconds in a state of 0.25
      // seconds plays at 2.0.
      F32 timeScale = scaled ? si->getDuration(image.animThread) / state.timeoutValue : 1.0f;
      si->setTimeScale(image.animThread, state.direction ? timeScale : -timeScale);
    } else {
      // In a flash state the main thread only shows one random frame, held still. The flash thread
      // is the one that plays, over the visibility sequence.
      si->setPos(image.animThread, Platform::getRandom());
      si->setTimeScale(image.animThread, 0.0f);
      if (image.flashThread && state.sequenceVis != -1) {
        si->setSequence(image.flashThread, state.sequenceVis, 0.0f);
        si->setPos(image.flashThread, 0.0f);
        const F32 timeScale = scaled ? si->getDuration(image.animThread) / state.timeoutValue : 1.0f;
        si->setTimeScale(image.flashThread, timeScale);
      }
    }
  }

  if (isClientObject() && state.emitter)
    startImageEmitter(image, state);

  if (si && image.spinThread) {
    switch (state.spin) {
      case StateData::IgnoreSpin:
        // The spin goes on at whatever speed the previous state left.
        si->setTimeScale(image.spinThread, si->getTimeScale(image.spinThread));
        break;
      case StateData::NoSpin:
        si->setTimeScale(image.spinThread, 0.0f);
        break;
      case StateData::FullSpin:
        si->setTimeScale(image.spinThread, 1.0f);
        break;
      case StateData::SpinUp:
      case StateData::SpinDown: {
        // Turning round mid-spin keeps the part of the ramp already run; a ramp of no length has
        // nothing to keep.
        const StateData::SpinState reverse = state.spin == StateData::SpinUp ? StateData::SpinDown : StateData::SpinUp;
        // Take two ramps of 1 second. Spinning up with 0.25 left means a speed of 0.75; turning
        // down sets the time left to 1 * (1 - 0.25) = 0.75, and updateImageState then also yields
        // 0.75, so the speed does not jump.
        if (lastState && lastState->spin == reverse && state.timeoutValue != 0.0f)
          image.stateTimeLeft *= 1.0f - lastDelay / state.timeoutValue;
        break;
      }
    }
  }

  if (isServerObject() && state.script && state.script[0]) {
    scriptCallback(slot, state.script);
    if (isDeleted() || image.dataBlock != data)
      return -1;
  }

  // A state of no length moves on at once within the same chain instead of waiting for the next
  // update. Without a timeout transition it simply stays.
  if (image.stateTimeLeft == 0.0f && state.transitionOnTimeout != -1)
    return state.transitionOnTimeout;
  return -1;
}

void ShapeBase::updateImageState(U32 slot, F32 dt) {
  if (slot >= MaxMountedImages)
    return;
  ImageSlot& image = mMountedImageList[slot];
  if (!image.dataBlock || !image.state)
    return;
  ShapeBaseImageData& data = *image.dataBlock;
  const StateData& state = *image.state;
  // The timer is not stopped at 0; it keeps falling while the image rests, so the tests below use
  // "at or below zero".
  image.stateTimeLeft -= dt;

  if (data.usesEnergy) {
    F32 energy = getEnergyLevel() - state.energyDrain * dt;
    if (energy < 0.0f)
      energy = 0.0f;
    setEnergyLevel(energy);
    if (isServerObject()) {
      // Energy must exceed minEnergy, not merely equal it: with a minimum of 0, an empty holder
      // has no ammo. Only a change sets the mask bit.
      const bool ammo = energy > data.minEnergy;
      if (ammo != image.ammo) {
        setMaskBits(ImageMaskN << slot);
        image.ammo = ammo;
      }
    }
  }

  // With waitForTimeout the conditions are not looked at until the timer has run out; without it
  // they count on every update. They are tried before the timeout transition and so win over it.
  if (image.stateTimeLeft <= 0.0f || !state.waitForTimeout) {
    const S32 next = conditionTransition(image, state);
    if (next != -1) {
      setImageState(slot, U32(next));
      // The state reference taken above describes the state just left, so nothing more may be done
      // with it.
      return;
    }
    if (image.stateTimeLeft <= 0.0f && state.transitionOnTimeout != -1) {
      setImageState(slot, U32(state.transitionOnTimeout));
      return;
    }
  }

  if (image.spinThread && image.shapeInstance) {
    // A ramp of no length is already over.
    const F32 t = state.timeoutValue != 0.0f ? image.stateTimeLeft / state.timeoutValue : 0.0f;
    // With a timeout of 2 and 0.5 left, t is 0.25: spinning up gives a speed of 0.75, spinning
    // down gives 0.25.
    if (state.spin == StateData::SpinUp)
      image.shapeInstance->setTimeScale(image.spinThread, 1.0f - t);
    else if (state.spin == StateData::SpinDown)
      image.shapeInstance->setTimeScale(image.spinThread, t);
  }
}

void ShapeBase::updateImageAnimation(U32 slot, F32 dt) {
  if (slot >= MaxMountedImages)
    return;
  ImageSlot& image = mMountedImageList[slot];
  if (!image.dataBlock)
    return;
  if (TSShapeInstance* si = image.shapeInstance) {
    // Each thread moves by the same dt. Differences in speed and direction come from the time
    // scales set on state entry and by the spin ramps.
    for (TSThread* thread : {image.ambientThread, image.animThread, image.spinThread, image.flashThread})
      if (thread)
        si->advanceTime(dt, thread);
  }
  if (image.stateSound)
    image.stateSound->setTransform(getRenderTransform());

  for (ImageSlot::StateEmitter& entry : image.emitters) {
    ParticleEmitter* emitter = entry.emitter;
    if (!emitter)
      continue;
    // The emitter follows its node and emits for the whole step, even if the time runs out within
    // it. It is released on the next update.
    if (entry.timeLeft > 0.0f) {
      entry.timeLeft -= dt;
      MatrixF mat;
      getRenderImageTransform(slot, entry.node, &mat);
      emitter->emitParticles(mat.getPosition(), true, mat.getForwardVector(), getVelocity(),
                             U32(std::lround(dt * 1000.0f)));
    } else {
      releaseEmitter(entry);
    }
  }
}

// Chooses an entry for the state's emitter: one already running it on the same node, else a free
// one, else the one with the least time left, whose emitter is let go.
void ShapeBase::startImageEmitter(ImageSlot& image, const StateData& state) {
  ImageSlot::StateEmitter* choice = nullptr;
  for (ImageSlot::StateEmitter& entry : image.emitters) {
    ParticleEmitter* emitter = entry.emitter;
    if (emitter && emitter->getDataBlock() == state.emitter && entry.node == state.emitterNode) {
      // A repeated state lengthens the running stream and never shortens it. With 0.3 left, a new
      // time of 0.5 counts and one of 0.1 does not.
      if (state.emitterTime > entry.timeLeft)
        entry.timeLeft = state.emitterTime;
      return;
    }
    if (!emitter)
      choice = &entry;
    else if (!choice || (choice->emitter && entry.timeLeft < choice->timeLeft))
      choice = &entry;
  }

  choice->timeLeft = state.emitterTime;
  choice->node = state.emitterNode;
  releaseEmitter(*choice);
  auto* emitter = new ParticleEmitter;
  emitter->setDataBlock(state.emitter);
  // The entry was emptied by the release above, so a failed registration leaves it free for the
  // next state.
  if (!emitter->registerObject()) {
    delete emitter;
    return;
  }
  choice->emitter = emitter;
}

void ShapeBase::ejectShellCasing(U32 slot) {
  if (slot >= MaxMountedImages)
    return;
  ImageSlot& image = mMountedImageList[slot];
  ShapeBaseImageData* data = image.dataBlock;
  if (!data || !data->casing)
    return;

  MatrixF ejectTrans;
  getImageTransform(slot, data->ejectNode, &ejectTrans);

  // A zero direction from script falls back to the default, up and to the right.
  Point3F exitDir = data->shellExitDir.lenSquared() > 0.0f ? data->shellExitDir : Point3F(1.0f, 0.0f, 1.0f);
  exitDir.normalize();
  const F32 spread = data->shellExitVariance * M_PI_F / 180.0f;
  // The direction starts along Y and is tilted sideways and vertically by separate random angles
  // within the spread, given in degrees. With a variance of 0 it is exactly (0, 1, 0).
  Point3F dir(std::sin(gRandGen.randF(-spread, spread)), 1.0f, std::sin(gRandGen.randF(-spread, spread)));
  if (dir.len() > 0.0001f)
    dir.normalize();
  // Two rotations follow: the first turns the Y axis onto the exit direction in the holder's
  // space, the second takes that into world space. The position comes separately, from the eject
  // node.
  const MatrixF orient = MathUtils::createOrientFromDir(exitDir);
  orient.mulV(dir);
  getTransform().mulV(dir);

  const Point3F velocity = dir * data->shellVelocity;
  const Point3F position = ejectTrans.getPosition();

  auto* casing = new Debris;
  casing->setDataBlock(data->casing);
  casing->setTransform(getTransform());
  if (!casing->registerObject()) {
    delete casing;
    return;
  }
  // Started only once registered; a casing that could not be registered has been deleted above.
  casing->init(position, velocity);
}

// ---- slot flags and queries ------------------------------------------------------------------------

void ShapeBase::setImageTriggerState(U32 slot, bool down) {
  if (slot >= MaxMountedImages || !isServerObject())
    return;
  ImageSlot& image = mMountedImageList[slot];
  if (!image.dataBlock || image.triggerDown == down)
    return;
  image.triggerDown = down;
  setMaskBits(ImageMaskN << slot);
  // An update of zero length lets the state react to the trigger at once, without using up timer
  // or energy. The flags set through setImageFlag wait for the next update.
  updateImageState(slot, 0.0f);
}

bool ShapeBase::getImageTriggerState(U32 slot) const {
  if (slot >= MaxMountedImages || isClientObject())
    return false;
  const ImageSlot& image = mMountedImageList[slot];
  return image.dataBlock && image.triggerDown;
}

// The one setter behind the ammo, loaded and wet flags, with the member passed as a pointer. An
// empty slot or an unchanged value sets no mask bit.
void ShapeBase::setImageFlag(U32 slot, bool ImageSlot::*flag, bool value) {
  if (slot >= MaxMountedImages)
    return;
  ImageSlot& image = mMountedImageList[slot];
  if (!image.dataBlock || image.*flag == value)
    return;
  setMaskBits(ImageMaskN << slot);
  image.*flag = value;
}

bool ShapeBase::getImageFlag(U32 slot, bool ImageSlot::*flag) const {
  // An empty slot reads as false whatever the flag still holds, which matters for wet, as clearing
  // a slot does not reset it.
  return slot < MaxMountedImages && mMountedImageList[slot].dataBlock && mMountedImageList[slot].*flag;
}

void ShapeBase::setImageAmmoState(U32 slot, bool ammo) {
  // An energy image's ammo follows the energy.
  if (slot < MaxMountedImages && mMountedImageList[slot].dataBlock && mMountedImageList[slot].dataBlock->usesEnergy)
    return;
  setImageFlag(slot, &ImageSlot::ammo, ammo);
}

bool ShapeBase::getImageAmmoState(U32 slot) const { return getImageFlag(slot, &ImageSlot::ammo); }
void ShapeBase::setImageLoadedState(U32 slot, bool loaded) { setImageFlag(slot, &ImageSlot::loaded, loaded); }
bool ShapeBase::getImageLoadedState(U32 slot) const { return getImageFlag(slot, &ImageSlot::loaded); }
void ShapeBase::setImageWetState(U32 slot, bool wet) { setImageFlag(slot, &ImageSlot::wet, wet); }
bool ShapeBase::getImageWetState(U32 slot) const { return getImageFlag(slot, &ImageSlot::wet); }

ShapeBaseImageData* ShapeBase::getMountedImage(U32 slot) const {
  return slot < MaxMountedImages ? mMountedImageList[slot].dataBlock : nullptr;
}

ShapeBaseImageData* ShapeBase::getPendingImage(U32 slot) const {
  return slot < MaxMountedImages ? mMountedImageList[slot].pendingImage : nullptr;
}

bool ShapeBase::isImageFiring(U32 slot) const {
  if (slot >= MaxMountedImages)
    return false;
  const ImageSlot& image = mMountedImageList[slot];
  // This reads the state's own fire mark, which is separate from the firstFireState index that
  // drives the fire count.
  return image.dataBlock && image.state && image.state->fire;
}

bool ShapeBase::isImageMounted(const ShapeBaseImageData* imageData) const { return getMountSlot(imageData) != -1; }

S32 ShapeBase::getMountSlot(const ShapeBaseImageData* imageData) const {
  // Without this test a null image would match the first empty slot. When an image is in several
  // slots, the lowest is returned.
  if (!imageData)
    return -1;
  for (U32 i = 0; i < MaxMountedImages; i++)
    if (mMountedImageList[i].dataBlock == imageData)
      return S32(i);
  return -1;
}

NetStringHandle ShapeBase::getImageSkinTag(U32 slot) const {
  if (slot >= MaxMountedImages || !mMountedImageList[slot].dataBlock)
    return NetStringHandle();
  return mMountedImageList[slot].skinTag;
}

const char* ShapeBase::getImageState(U32 slot) const {
  if (slot >= MaxMountedImages)
    return nullptr;
  const ImageSlot& image = mMountedImageList[slot];
  return (image.dataBlock && image.state) ? image.state->name : nullptr;
}

U32 ShapeBase::imageFireState(U32 slot) const {
  if (slot >= MaxMountedImages || !mMountedImageList[slot].dataBlock)
    return 0;
  const S32 fire = mMountedImageList[slot].dataBlock->firstFireState;
  // An image without a fire state gives 0, the same as an empty slot or one whose fire state is
  // state 0; callers cannot tell these apart.
  return fire < 0 ? 0 : U32(fire);
}

void ShapeBase::scriptCallback(U32 slot, const char* method) {
  if (slot >= MaxMountedImages || !mMountedImageList[slot].dataBlock)
    return;
  char slotText[16];
  dSprintf(slotText, sizeof(slotText), "%d", S32(slot));
  // The method runs on the image's datablock, with the holder's id and the slot number as
  // arguments. It may delete the holder or change the slot, so callers must check both before
  // going on.
  Con::executeMethod2(mMountedImageList[slot].dataBlock, method, getIdString(), slotText);
}

void ShapeBase::updateMass() {
  if (!mDataBlock)
    return;
  // The sum is rebuilt from the datablock each time, so repeated mounting cannot make it drift. A
  // body of 90 with images of 4 and 6 gives 100, and an inverse of 0.01.
  F32 mass = mDataBlock->mass;
  for (const ImageSlot& image : mMountedImageList)
    if (image.dataBlock)
      mass += image.dataBlock->mass;
  mMass = mass;
  // A massless holder takes no push rather than an infinite one.
  mOneOverMass = mass > 0.0f ? 1.0f / mass : 0.0f;
}
