// The network state of ShapeBase: the ghost update and the control object's packet data.

#include "core/bitStream.h"
#include "game/gameConnection.h"
#include "game/shapeBase.h"
#include "sfx/sfxProfile.h"
#include "sceneGraph/sceneGraph.h"
#include "sim/netConnection.h"
#include "ts/tsShapeInstance.h"

namespace {
// Through the connection when there is one, so an unknown tag ends it.
NetStringHandle readNetString(NetConnection* conn, BitStream* stream) {
  if (conn)
    return conn->unpackNetStringHandleU(stream);
  // With no connection to report a bad tag to, the handle is read straight from the stream.
  NetStringHandle handle;
  readNetStringHandle(stream, &handle);
  return handle;
}
}  // namespace

F32 ShapeBase::getUpdatePriority(CameraScopeQuery* focus, U32 updateMask, S32 updateSkips) {
  // What the client looks through, and whatever rides on it, comes first.
  if (focus && focus->camera) {
    if (focus->camera == this)
      return 10.0f;
    // The cast gives null when the camera is not a ShapeBase. The match is for the object the
    // camera shape is mounted on, not for objects mounted on the camera.
    ShapeBase* camera = dynamic_cast<ShapeBase*>(focus->camera);
    if (camera && camera->getObjectMount() == this)
      return 10.0f;
  }
  return Parent::getUpdatePriority(focus, updateMask, updateSkips);
}

// Sections go out in the order unpackUpdate reads them, each behind a flag, so a field added or
// moved here must be added or moved there too. The result holds the bits to send again later: the
// parent's, plus MountedMask when packMount could not name the mount.
U32 ShapeBase::packUpdate(NetConnection* conn, U32 mask, BitStream* stream) {
  U32 retMask = Parent::packUpdate(conn, mask, stream);

  // The clearing touches only the local mask, after the parent has packed with the full one.
  if (mask & InitialUpdateMask) {
    // Nothing worth sending for empty slots on a first update.
    for (U32 i = 0; i < MaxSoundThreads; i++)
      if (!mSoundThread[i].play)
        mask &= ~(SoundMaskN << i);
    for (U32 i = 0; i < MaxScriptThreads; i++)
      if (mScriptThread[i].sequence == -1)
        mask &= ~(ThreadMaskN << i);
    for (U32 i = 0; i < MaxMountedImages; i++)
      if (!mMountedImageList[i].dataBlock)
        mask &= ~(ImageMaskN << i);
    // Dynamic skin layers share sound slot 1's bit: it goes out exactly when there are layers.
    if (mDynamicSkinLayers.empty())
      mask &= ~DynamicSkinMask;
    else
      mask |= DynamicSkinMask;
  }

  // On false the reader stops at this point as well, so nothing may follow, not even the mount
  // flag.
  if (!stream->writeFlag(mask & AllShapeBaseMask))
    return retMask;

  if (stream->writeFlag(mask & DamageMask)) {
    // Six bits carry a fraction from 0 to 1, so the value is clamped first: 1.2 goes out as 1. The
    // client multiplies it by maxDamage from its own datablock.
    F32 frac = getDamagePercent();
    frac = frac < 0.0f ? 0.0f : (frac > 1.0f ? 1.0f : frac);
    stream->writeFloat(frac, 6);
    stream->writeInt(mDamageState, 2);
    stream->writeNormalVector(mDamageDir, 8);
  }

  if (stream->writeFlag(mask & ThreadMask)) {
    for (U32 i = 0; i < MaxScriptThreads; i++) {
      const Thread& st = mScriptThread[i];
      // Six bits have no room for -1, so a slot without a sequence is written as a false flag even
      // when its mask bit is set.
      if (stream->writeFlag(st.sequence != -1 && (mask & (ThreadMaskN << i)))) {
        stream->writeInt(st.sequence, 6);
        stream->writeInt(st.state, 2);
        stream->writeFlag(st.forward);
        stream->writeFlag(st.atEnd);
      }
    }
  }

  if (stream->writeFlag(mask & SoundMask)) {
    for (U32 i = 0; i < MaxSoundThreads; i++) {
      const Sound& s = mSoundThread[i];
      // A stopped sound takes two bits, true for the slot and false for play. A profile id follows
      // only for a playing one.
      if (stream->writeFlag(mask & (SoundMaskN << i)))
        if (stream->writeFlag(s.play))
          stream->writeRangedU32(s.profile ? s.profile->getId() : DataBlockObjectIdFirst, DataBlockObjectIdFirst,
                                 DataBlockObjectIdLast);
    }
  }

  if (stream->writeFlag(mask & ImageMask)) {
    for (U32 i = 0; i < MaxMountedImages; i++) {
      const ImageSlot& image = mMountedImageList[i];
      if (!stream->writeFlag(mask & (ImageMaskN << i)))
        continue;
      // The id travels as an offset from DataBlockObjectIdFirst, which the reader adds back. For
      // an empty slot the id is left out, but the skin tag and the state flags below still follow,
      // and the reader takes them either way.
      if (stream->writeFlag(image.dataBlock != nullptr))
        stream->writeInt(S32(image.dataBlock->getId() - DataBlockObjectIdFirst), DataBlockObjectIdBitSize);
      writeNetStringHandle(stream, image.skinTag);
      stream->writeFlag(image.wet);
      stream->writeFlag(image.ammo);
      stream->writeFlag(image.loaded);
      stream->writeFlag(image.target);
      stream->writeFlag(image.triggerDown);
      // Only the low three bits travel, since the client looks for a change and not for a total.
      // After 7 the next shot sends 0, which still differs from the 7 the client holds.
      stream->writeInt(S32(image.fireCount & 7), 3);
      // The reader takes this bit when its object is not yet properly added, which is the case for
      // the first update. If the two conditions ever disagreed, every later read would be one bit
      // off.
      if (mask & InitialUpdateMask)
        stream->writeFlag(isImageFiring(i));
    }
  }

  if (stream->writeFlag(mask & OtherMask)) {
    if (stream->writeFlag(mask & CloakMask)) {
      stream->writeFlag(mCloaked);
      stream->writeFlag(getControllingClient() != nullptr);
      // A fade still waiting out its delay is sent as not fading, with the steady value. That is
      // why the reader can set its own delay to zero and start the fade at once.
      if (stream->writeFlag(mFading && mFadeElapsedTime >= mFadeDelay)) {
        stream->writeFlag(mFadeOut);
        stream->write(mFadeTime);
      } else {
        stream->writeFlag(mFadeVal == 1.0f);
      }
    }
    if (stream->writeFlag(mask & NameMask))
      writeNetStringHandle(stream, mShapeNameHandle);
    if (stream->writeFlag(mask & ShieldMask)) {
      stream->writeNormalVector(Point3F(0.0f, 0.0f, 1.0f), 8);
      stream->writeFloat(getEnergyPercent(), 5);
    }
    if (stream->writeFlag(mask & InvincibleMask)) {
      stream->write(mInvincibleTime);
      stream->write(mInvincibleSpeed);
    }
    if (stream->writeFlag(mask & DynamicSkinMask))
      packDynamicSkins(stream);
    if (stream->writeFlag(mask & SkinMask))
      writeNetStringHandle(stream, mSkinNameHandle);
  }

  if (mask & MountedMask)
    retMask |= packMount(conn, mask, stream);
  else
    stream->writeFlag(false);
  return retMask;
}

// Writes one of three forms: true, true, ghost index and node to mount; true, false to unmount; a
// lone false to leave the client's mount as it is. Returns the mask bits that must be tried again.
U32 ShapeBase::packMount(NetConnection* conn, U32 mask, BitStream* stream) {
  if (mMount.object) {
    const S32 ghostIndex = conn ? conn->getGhostIndex(mMount.object) : -1;
    if (stream->writeFlag(ghostIndex != -1)) {
      stream->writeFlag(true);
      stream->writeInt(ghostIndex, 12);
      stream->writeInt(mMount.node, 5);
      return 0;
    }
    // The mount has no ghost on this connection yet: try again next time.
    return MountedMask;
  }
  // On the first update the new copy has no mount to leave, so one false is enough. Later updates
  // send true, false, which makes unpackMount unmount it.
  if (stream->writeFlag(!(mask & InitialUpdateMask)))
    stream->writeFlag(false);
  return 0;
}

void ShapeBase::unpackUpdate(NetConnection* conn, BitStream* stream) {
  Parent::unpackUpdate(conn, stream);
  // An update counts as a sighting: the copy keeps simulating as if it had been drawn.
  if (gClientSceneGraph)
    mLastRenderFrame = gClientSceneGraph->getCurrentFrame();
  // After an error in the parent's part the position in the stream means nothing, so the rest is
  // left unread.
  if (conn && conn->hasError())
    return;

  if (!stream->readFlag())
    return;

  if (stream->readFlag()) {
    const F32 maxDamage = mDataBlock ? mDataBlock->maxDamage : 1.0f;
    F32 damage = stream->readFloat(6) * maxDamage;
    mDamage = damage < 0.0f ? 0.0f : (damage > maxDamage ? maxDamage : damage);
    // The old state is kept so that explode runs once, on the change to Destroyed. An object that
    // is already destroyed when it first arrives does not explode, because it is not properly
    // added yet.
    const DamageState prevState = mDamageState;
    mDamageState = DamageState(stream->readInt(2));
    if (mDamageState >= NumDamageStates)
      mDamageState = Destroyed;
    stream->readNormalVector(&mDamageDir, 8);
    if (isProperlyAdded() && mDamageState == Destroyed && prevState != Destroyed)
      explode();
    updateDamageLevel();
    updateDamageState();
  }

  if (stream->readFlag()) {
    for (U32 i = 0; i < MaxScriptThreads; i++) {
      if (!stream->readFlag())
        continue;
      Thread& st = mScriptThread[i];
      const S32 seq = stream->readInt(6);
      st.state = stream->readInt(2);
      st.forward = stream->readFlag();
      st.atEnd = stream->readFlag();
      // The same sequence with a live thread only needs its new state and direction applied.
      // Anything else goes through setThreadSequence.
      if (st.sequence == seq && st.thread)
        updateThread(st);
      else
        setThreadSequence(i, seq, false);   // checked against the shape's sequences
    }
  }

  if (stream->readFlag()) {
    for (U32 i = 0; i < MaxSoundThreads; i++) {
      if (!stream->readFlag())
        continue;
      Sound& s = mSoundThread[i];
      s.play = stream->readFlag();
      if (s.play) {
        const SimObjectId id = stream->readRangedU32(DataBlockObjectIdFirst, DataBlockObjectIdLast);
        SFXProfile* profile = nullptr;
        Sim::findObject(id, profile);
        s.profile = profile;
        // An id that finds no profile turns the slot off, so updateSoundSlot is not asked to play
        // a null profile.
        if (!profile)
          s.play = false;
      }
      if (isProperlyAdded())
        updateSoundSlot(i);
    }
  }

  if (stream->readFlag()) {
    for (U32 i = 0; i < MaxMountedImages; i++) {
      if (!stream->readFlag())
        continue;
      ImageSlot& image = mMountedImageList[i];
      ShapeBaseImageData* imageData = nullptr;
      if (stream->readFlag()) {
        const SimObjectId id = SimObjectId(stream->readInt(DataBlockObjectIdBitSize)) + DataBlockObjectIdFirst;
        // An unknown datablock ends the whole unpack, with or without a connection. Slots handled
        // before this one keep their new values.
        if (!Sim::findObject(id, imageData)) {
          if (conn)
            conn->setLastError("Invalid packet (mounted images).");
          return;
        }
      }
      const NetStringHandle skinTag = readNetString(conn, stream);
      if (conn && conn->hasError())
        return;
      // The flags are stored before setImage because three of them are passed to it. They are read
      // from the stream even for an empty slot.
      image.wet = stream->readFlag();
      image.ammo = stream->readFlag();
      image.loaded = stream->readFlag();
      image.target = stream->readFlag();
      image.triggerDown = stream->readFlag();
      const U32 fireCount = U32(stream->readInt(3));
      // Only a different image or skin mounts again; a change of ammo or trigger alone must not
      // restart the image.
      if (imageData != image.dataBlock || skinTag != image.skinTag)
        setImage(i, imageData, skinTag, image.loaded, image.ammo, image.triggerDown, false);

      if (isProperlyAdded()) {
        // A changed count is a shot the server fired: this copy fires too.
        if (fireCount != image.fireCount) {
          // The count is stored first, so the next update with the same count fires nothing.
          image.fireCount = fireCount;
          setImageState(i, imageFireState(i), true);
          if (imageData && imageData->lightType == ShapeBaseImageData::WeaponFireLight)
            mFireLightTime = Sim::getCurrentTime();
        }
        updateImageState(i, 0.0f);
      } else {
        // The bit is read before the image is tested, since the writer sends it for empty slots
        // too.
        const bool firing = stream->readFlag();
        if (imageData) {
          image.fireCount = fireCount;
          if (firing)
            setImageState(i, imageFireState(i), true);
        }
      }
    }
  }

  if (stream->readFlag()) {
    if (stream->readFlag()) {
      setCloakedState(stream->readFlag());
      mIsControlled = stream->readFlag();
      // A fade starts from its beginning here: fully visible when fading out, invisible when
      // fading in, with no time elapsed. Otherwise one flag picks fully visible or invisible.
      if ((mFading = stream->readFlag()) == true) {
        mFadeOut = stream->readFlag();
        mFadeVal = mFadeOut ? 1.0f : 0.0f;
        stream->read(&mFadeTime);
        mFadeDelay = 0.0f;
        mFadeElapsedTime = 0.0f;
      } else {
        mFadeVal = stream->readFlag() ? 1.0f : 0.0f;
      }
    }
    if (stream->readFlag())
      mShapeNameHandle = readNetString(conn, stream);
    if (stream->readFlag()) {
      Point3F shieldNormal;
      // Neither shield value is kept, but both must be read so that the flags after them line up.
      stream->readNormalVector(&shieldNormal, 8);
      stream->readFloat(5);   // a client's energy comes with the packet data
    }
    if (stream->readFlag()) {
      F32 time = 0.0f, speed = 0.0f;
      stream->read(&time);
      stream->read(&speed);
      setInvincibleMode(time, speed);
    }
    if (stream->readFlag())
      unpackDynamicSkins(stream);
    if (stream->readFlag()) {
      NetStringHandle skin = readNetString(conn, stream);
      // The skin is applied only on a change. Without a shape instance just the handle is stored,
      // and mSkinHash stays as it was.
      if (skin != mSkinNameHandle) {
        mSkinNameHandle = skin;
        if (mShapeInstance) {
          mShapeInstance->reSkin(mSkinNameHandle.getString());
          mSkinHash = mSkinNameHandle.getIndex();
        }
      }
    }
  }

  unpackMount(conn, stream);
}

// Reads the three forms packMount writes. The lone false returns here and leaves the current mount
// alone.
void ShapeBase::unpackMount(NetConnection* conn, BitStream* stream) {
  if (!stream->readFlag())
    return;
  if (stream->readFlag()) {
    const S32 ghostIndex = stream->readInt(12);
    const S32 node = stream->readInt(5);
    // A null connection, an index with no ghost and a ghost that is not a ShapeBase all end up as
    // null; with a connection this is reported as an error.
    ShapeBase* mount = conn ? dynamic_cast<ShapeBase*>(conn->resolveGhost(ghostIndex)) : nullptr;
    if (!mount) {
      if (conn)
        conn->setLastError("Invalid packet from server.");
      return;
    }
    mount->mountObject(this, U32(node));
  } else if (mMount.object) {
    mMount.object->unmountObject(this);
  }
}

// Energy goes out here as a full float, while packUpdate sends only a five-bit fraction that the
// reader drops. The order must match readPacketData, parent first.
void ShapeBase::writePacketData(GameConnection* conn, BitStream* stream) {
  Parent::writePacketData(conn, stream);
  stream->write(getEnergyLevel());
  stream->write(mRechargeRate);
}

void ShapeBase::readPacketData(GameConnection* conn, BitStream* stream) {
  Parent::readPacketData(conn, stream);
  // Energy passes through a local so that setEnergyLevel handles the change; the recharge rate is
  // read directly into its field.
  F32 energy = 0.0f;
  stream->read(&energy);
  setEnergyLevel(energy);
  stream->read(&mRechargeRate);
}
