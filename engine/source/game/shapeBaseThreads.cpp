// Script threads, sound slots and mounting of ShapeBase.

#include "collision/convex.h"
#include "console/console.h"
#include "game/shapeBase.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"
#include "ts/tsShapeInstance.h"

// ---- script threads --------------------------------------------------------------------------

bool ShapeBase::setThreadSequence(U32 slot, S32 seq, bool reset) {
  // The slot is checked before it indexes mScriptThread. The thread methods below start with the
  // same test and report a slot out of range as false.
  if (slot >= MaxScriptThreads)
    return false;
  Thread& st = mScriptThread[slot];
  // Asking again for the sequence already playing succeeds without rewinding the thread or setting
  // a mask bit. The test needs a live thread, so an object without a shape instance takes the full
  // path each time.
  if (st.thread && st.sequence == seq && st.state == Thread::Play)
    return true;
  // Six bits carry the index; with a shape, it must also name one of its sequences.
  if (seq < 0 || seq > MaxSequenceIndex)
    return false;
  if (mShapeInstance && seq >= S32(mShapeInstance->getShape()->sequences.size()))
    return false;
  // Slots have separate mask bits, so slot 2 marks ThreadMaskN << 2 and leaves its neighbours
  // alone. The bit and the fields are set before the shape instance is looked at, so the request
  // is recorded even when there is nothing to animate yet.
  setMaskBits(ThreadMaskN << slot);
  st.sequence = seq;
  if (reset) {
    st.state = Thread::Play;
    st.atEnd = false;
    st.forward = true;
  }
  if (!mShapeInstance)
    return true;
  if (!st.thread)
    st.thread = mShapeInstance->addThread();
  // This puts the thread at position 0. updateThread has to come after it, since the state then
  // decides the time scale and may move the position again.
  mShapeInstance->setSequence(st.thread, seq, 0.0f);
  updateThread(st);
  return true;
}

// Turns the recorded state into a position and a time scale. Callers change the fields first and
// then call this; a slot without a thread keeps its state in the record alone.
void ShapeBase::updateThread(Thread& st) {
  if (!st.thread || !mShapeInstance)
    return;
  switch (st.state) {
    case Thread::Stop:
      mShapeInstance->setTimeScale(st.thread, 1.0f);
      mShapeInstance->setPos(st.thread, 0.0f);
      mShapeInstance->setTimeScale(st.thread, 0.0f);
      break;
    case Thread::Pause:
      mShapeInstance->setTimeScale(st.thread, 0.0f);
      break;
    case Thread::Play:
      // A finished thread is pinned instead of played: at 1.0 if it ran forward, at 0.0 if it ran
      // backward, with a time scale of 0 so that advancing it has no effect.
      if (st.atEnd) {
        mShapeInstance->setTimeScale(st.thread, 1.0f);
        mShapeInstance->setPos(st.thread, st.forward ? 1.0f : 0.0f);
        mShapeInstance->setTimeScale(st.thread, 0.0f);
      } else {
        mShapeInstance->setTimeScale(st.thread, st.forward ? 1.0f : -1.0f);
      }
      break;
    default: break;
  }
}

bool ShapeBase::stopThread(U32 slot) {
  if (slot >= MaxScriptThreads)
    return false;
  Thread& st = mScriptThread[slot];
  // A sequence of -1 marks a slot that was given nothing to play. Stopping rewinds to 0, while
  // pauseThread only freezes the time scale and so keeps the position.
  if (st.sequence == -1 || st.state == Thread::Stop)
    return false;
  setMaskBits(ThreadMaskN << slot);
  st.state = Thread::Stop;
  updateThread(st);
  return true;
}

bool ShapeBase::pauseThread(U32 slot) {
  if (slot >= MaxScriptThreads)
    return false;
  Thread& st = mScriptThread[slot];
  if (st.sequence == -1 || st.state == Thread::Pause)
    return false;
  setMaskBits(ThreadMaskN << slot);
  st.state = Thread::Pause;
  updateThread(st);
  return true;
}

bool ShapeBase::playThread(U32 slot) {
  if (slot >= MaxScriptThreads)
    return false;
  Thread& st = mScriptThread[slot];
  if (st.sequence == -1 || st.state == Thread::Play)
    return false;
  setMaskBits(ThreadMaskN << slot);
  // Only the state changes here. A thread paused at 0.4 before its end goes on from 0.4, in the
  // direction recorded earlier.
  st.state = Thread::Play;
  updateThread(st);
  return true;
}

bool ShapeBase::setThreadDir(U32 slot, bool forward) {
  if (slot >= MaxScriptThreads)
    return false;
  Thread& st = mScriptThread[slot];
  if (st.sequence == -1)
    return false;
  if (st.forward != forward) {
    setMaskBits(ThreadMaskN << slot);
    st.forward = forward;
    // Turning round makes the old end the new start, so the flag must go: a thread pinned at 1.0
    // can then run back towards 0.0. Asking for the direction already set leaves the flag alone.
    st.atEnd = false;
    updateThread(st);
  }
  return true;
}

void ShapeBase::advanceThreads(F32 dt) {
  if (!mShapeInstance)
    return;
  for (U32 i = 0; i < MaxScriptThreads; i++) {
    Thread& st = mScriptThread[i];
    if (!st.thread)
      continue;
    const TSShape::Sequence& seq = mShapeInstance->getShape()->sequences[st.sequence];
    // The end is the position's alone: a stopped thread turned backward sits on its end at once.
    if (!seq.isCyclic() && !st.atEnd) {
      // The position is tested before time is advanced, so an end reached in one call is noticed
      // in the next.
      const F32 pos = mShapeInstance->getPos(st.thread);
      if (st.forward ? pos >= 1.0f : pos <= 0.0f) {
        // Set before the script runs, this keeps onEndSequence to one call per run. The test above
        // is skipped until setThreadDir or a resetting setThreadSequence clears the flag.
        st.atEnd = true;
        updateThread(st);
        if (isServerObject() && mDataBlock) {
          char slot[8];
          dSprintf(slot, sizeof(slot), "%d", S32(i));
          Con::executeMethod2(mDataBlock, "onEndSequence", getIdString(), slot);
        }
      }
    }
    mShapeInstance->advanceTime(dt, st.thread);
  }
}

// ---- sounds ----------------------------------------------------------------------------------

bool ShapeBase::playAudio(U32 slot, SFXProfile* profile) {
  if (slot >= MaxSoundThreads || !profile)
    return false;
  Sound& s = mSoundThread[slot];
  // The same profile on a slot still marked as playing is not restarted; a different one replaces
  // it.
  if (s.play && s.profile == profile)
    return true;
  setMaskBits(SoundMaskN << slot);
  s.play = true;
  s.profile = profile;
  updateSoundSlot(slot);
  return true;
}

bool ShapeBase::stopAudio(U32 slot) {
  if (slot >= MaxSoundThreads)
    return false;
  Sound& s = mSoundThread[slot];
  if (s.play) {
    s.play = false;
    setMaskBits(SoundMaskN << slot);
    updateSoundSlot(slot);
  }
  return true;
}

void ShapeBase::updateSoundSlot(U32 slot) {
  Sound& s = mSoundThread[slot];
  // The old source goes first in every case, so a slot holds at most one and a stopped or replaced
  // sound falls silent here.
  delete s.source;
  s.source = nullptr;
  if (!s.play || !s.profile) {
    s.play = false;
    return;
  }
  if (isServerObject()) {
    // A one-shot sound keeps its slot for a while; a looping one until it is stopped.
    const bool looping = s.profile->getDescription() && s.profile->getDescription()->mIsLooping;
    // A timeout of 0 means no expiry. If SoundTimeout were 500, a one-shot sound started at 1000
    // would hold its slot until the time is past 1500, when updateAudioState frees it.
    s.timeout = looping ? 0 : Sim::getCurrentTime() + SoundTimeout;
  } else {
    s.source = SFXSystem::getSingleton()->createSource(s.profile, &getTransform());
    if (s.source)
      s.source->play();
  }
}

void ShapeBase::updateAudioState() {
  const SimTime now = Sim::getCurrentTime();
  for (U32 i = 0; i < MaxSoundThreads; i++) {
    Sound& s = mSoundThread[i];
    if (s.play && s.timeout && s.timeout < now) {
      s.play = false;
      // The ghost never hears that a finished one-shot sound stopped.
      clearMaskBits(SoundMaskN << i);
    }
  }
}

// Drops the sources but keeps play and profile, so the slots still record what was playing.
void ShapeBase::stopSoundSources() {
  for (Sound& s : mSoundThread) {
    delete s.source;
    s.source = nullptr;
  }
}

void ShapeBase::updateSoundTransforms() {
  for (Sound& s : mSoundThread)
    if (s.source)
      s.source->setTransform(getTransform());
}

// ---- mounting --------------------------------------------------------------------------------

bool ShapeBase::mountObject(ShapeBase* obj, U32 node) {
  if (!obj)
    return false;
  // Mounting onto itself or onto something already riding it would make a loop: refused, and
  // nothing changes (the object was found, so the result stays true).
  for (ShapeBase* walk = this; walk; walk = walk->mMount.object)
    if (walk == obj)
      return true;
  // An object has a single link field and can be in only one mount's list, so it leaves the old
  // one first. Moving to another node of the same mount takes this path too, and onUnmount runs
  // before onMount.
  if (obj->mMount.object)
    obj->mMount.object->unmountObject(obj);
  // A rider collides as part of its mount: its own convexes leave every working list.
  Convex::deleteAll(obj);
  obj->mMount.node = node < U32(NumMountPoints) ? S32(node) : 0;
  obj->mMount.object = this;
  // The new rider becomes the head of the list, so getMountedObject(0) returns the one mounted
  // last.
  obj->mMount.link = mMount.list;
  mMount.list = obj;
  // A rider is processed after its mount, so it can follow where the mount has moved. The
  // controlling object is left out; setControllingObject restores the order when control ends.
  if (obj != getControllingObject())
    obj->processAfter(this);
  addDeleteNotify(obj);
  obj->setMaskBits(MountedMask);
  obj->onMount(this, S32(node));
  return true;
}

bool ShapeBase::unmountObject(ShapeBase* obj) {
  if (!obj || obj->mMount.object != this)
    return false;
  // Walking the address of each link lets the head and a later rider be removed by the same
  // assignment.
  for (ShapeBase** ptr = &mMount.list; *ptr; ptr = &(*ptr)->mMount.link)
    if (*ptr == obj) {
      *ptr = obj->mMount.link;
      break;
    }
  if (obj != getControllingObject())
    obj->clearProcessAfter();
  removeDeleteNotify(obj);
  obj->mMount.object = nullptr;
  obj->mMount.link = nullptr;
  obj->setMaskBits(MountedMask);
  // The node is not cleared above, so the callback can still report where the rider sat. By now
  // the rider is out of the list and has no mount.
  obj->onUnmount(this, obj->mMount.node);
  return true;
}

void ShapeBase::setControllingObject(ShapeBase* obj) {
  // Read before the base class call, which replaces the controlling object.
  GameBase* old = getControllingObject();
  GameBase::setControllingObject(obj);
  // The old driver riding on this object goes back to waiting for it.
  if (!obj && old) {
    ShapeBase* oldShape = dynamic_cast<ShapeBase*>(old);
    if (oldShape && oldShape->mMount.object == this)
      oldShape->processAfter(this);
  }
}

void ShapeBase::unmount() {
  if (mMount.object)
    mMount.object->unmountObject(this);
}

void ShapeBase::onMount(ShapeBase* obj, S32 node) {
  if (isServerObject() && mDataBlock) {
    char buf[8];
    dSprintf(buf, sizeof(buf), "%d", node);
    Con::executeMethod3(mDataBlock, "onMount", getIdString(), obj->getIdString(), buf);
  }
}

void ShapeBase::onUnmount(ShapeBase* obj, S32 node) {
  if (isServerObject() && mDataBlock) {
    char buf[8];
    dSprintf(buf, sizeof(buf), "%d", node);
    Con::executeMethod3(mDataBlock, "onUnmount", getIdString(), obj->getIdString(), buf);
  }
}

S32 ShapeBase::getMountedObjectCount() const {
  S32 count = 0;
  for (ShapeBase* walk = mMount.list; walk; walk = walk->mMount.link)
    count++;
  return count;
}

ShapeBase* ShapeBase::getMountedObject(S32 idx) const {
  if (idx < 0)
    return nullptr;
  // The index counts down along the links; one past the last rider runs off the list and gives
  // null.
  ShapeBase* walk = mMount.list;
  for (; walk && idx > 0; idx--)
    walk = walk->mMount.link;
  return walk;
}
