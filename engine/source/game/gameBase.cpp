/*
 * Gives game objects their datablock, their place on a process list and their basic network state.
 * A datablock set on an unregistered server object is only stored until onAdd passes it to
 * onNewDataBlock, while a ghost takes it at once from its first update. Changes to scale or
 * datablock set mask bits, which packUpdate turns into flagged fields that unpackUpdate reads in
 * the same order. Tick order hangs on a single link per object, and changing it marks the list
 * dirty.
 */
#include "game/gameBase.h"

#include "console/consoleTypes.h"
#include "core/bitStream.h"
#include "core/stringTable.h"
#include "game/gameConnection.h"
#include "game/processList.h"
#include "math/mMatrix.h"
#include "sim/netConnection.h"

// ---- GameBaseData ----------------------------------------------------------------------------

IMPLEMENT_CO_DATABLOCK_V1(GameBaseData);
IMPLEMENT_CONSOLETYPE(GameBaseData);

GameBaseData::GameBaseData() : category(EmptyString) {}

void GameBaseData::initPersistFields() {
  Parent::initPersistFields();
  addField("category", TypeCaseString, Offset(category, GameBaseData));
}

bool GameBaseData::preload(bool server, char errorBuffer[256]) {
  if (!Parent::preload(server, errorBuffer))
    return false;
  received = false;
  return true;
}

void GameBaseData::packData(BitStream*) {}

// Overrides need to call this, or the datablock never counts as received.
void GameBaseData::unpackData(BitStream*) { received = true; }

// ---- GameBase --------------------------------------------------------------------------------

IMPLEMENT_CONOBJECT(GameBase);

GameBase::GameBase() : mNameTag(EmptyString) { mNetFlags.set(Ghostable); }

GameBase::~GameBase() {
  // An object that failed to register may still sit on a list.
  if (mProcessList)
    mProcessList->removeObject(this);
}

void GameBase::initPersistFields() {
  Parent::initPersistFields();
  addField("nameTag", TypeCaseString, Offset(mNameTag, GameBase));
  addProtectedField("dataBlock", TypeGameBaseDataPtr, Offset(mDataBlock, GameBase), &setDataBlockProperty);
}

bool GameBase::setDataBlockProperty(ConsoleObject* obj, const char* data) {
  GameBase* object = static_cast<GameBase*>(obj);
  if (!object->isProperlyAdded())
    return true;   // stored as given; onAdd takes it
  GameBaseData* dptr = nullptr;
  if (!Sim::findObject(data, dptr)) {
    Con::printf("Object '%s' is not a member of the '%s' data block class", data ? data : "", "GameBaseData");
    return false;
  }
  // Returning false here does not mean failure: setDataBlock has already dealt with the field, so
  // the raw value must not be stored over it.
  object->setDataBlock(dptr);
  return false;
}

GameConnection* GameBase::getControllingClient() const { return mControllingClient.getObject(); }

bool GameBase::onAdd() {
  // Checked before the parent joins anything, so a refusal leaves nothing behind.
  if (!mDataBlock)
    return false;
  // Runs the virtual hook for the datablock that was only stored before registration. A ghost is
  // skipped because setDataBlock already ran it.
  if (isServerObject() && !onNewDataBlock(mDataBlock))
    return false;
  if (!Parent::onAdd())
    return false;
  (isClientObject() ? gClientProcessList : gServerProcessList).addObject(this);
  return true;
}

void GameBase::onRemove() {
  // Leaves the list before the parent takes the object down, so no tick can reach it half removed.
  if (mProcessList)
    mProcessList->removeObject(this);
  Parent::onRemove();
}

bool GameBase::usesDataBlock(const SimDataBlock* block) const {
  return (mDataBlock && mDataBlock == block) || Parent::usesDataBlock(block);
}

bool GameBase::setDataBlock(GameBaseData* dptr) {
  if (isGhost() || isProperlyAdded()) {
    // Setting the same datablock again succeeds without running the hook or marking anything for
    // the ghosts.
    if (mDataBlock != dptr)
      return onNewDataBlock(dptr);
    return true;
  }
  mDataBlock = dptr;
  return true;
}

bool GameBase::onNewDataBlock(GameBaseData* dptr) {
  // Stored before the test, so passing null clears the current datablock and returns false.
  mDataBlock = dptr;
  if (!mDataBlock)
    return false;
  setMaskBits(DataBlockMask);
  return true;
}

void GameBase::scriptOnAdd() {
  if (!isGhost() && mDataBlock)
    Con::executeMethod1(mDataBlock, "onAdd", getIdString());
}

void GameBase::scriptOnNewDataBlock() {
  if (!isGhost() && mDataBlock)
    Con::executeMethod1(mDataBlock, "onNewDataBlock", getIdString());
}

void GameBase::scriptOnRemove() {
  if (!isGhost() && mDataBlock)
    Con::executeMethod1(mDataBlock, "onRemove", getIdString());
}

void GameBase::setScale(const Point3F& scale) {
  // An unchanged scale costs no network update.
  if (scale == mObjScale)
    return;
  Parent::setScale(scale);
  // A ghost comes through here from unpackUpdate and has nobody to send the change to.
  if (isServerObject())
    setMaskBits(ScaleMask);
}

U32 GameBase::packUpdate(NetConnection* conn, U32 mask, BitStream* stream) {
  U32 retMask = Parent::packUpdate(conn, mask, stream);
  if (stream->writeFlag(mask & ScaleMask)) {
    stream->write(mObjScale.x);
    stream->write(mObjScale.y);
    stream->write(mObjScale.z);
  }
  // The flag also covers a missing datablock: a set mask bit without one writes false, and the
  // reader expects no id.
  if (stream->writeFlag((mask & DataBlockMask) && mDataBlock))
    stream->writeRangedU32(mDataBlock->getId(), DataBlockObjectIdFirst, DataBlockObjectIdLast);
  return retMask;
}

void GameBase::unpackUpdate(NetConnection* conn, BitStream* stream) {
  Parent::unpackUpdate(conn, stream);
  if (stream->readFlag()) {
    Point3F scale;
    stream->read(&scale.x);
    stream->read(&scale.y);
    stream->read(&scale.z);
    setScale(scale);
  }
  if (stream->readFlag()) {
    SimObjectId id = stream->readRangedU32(DataBlockObjectIdFirst, DataBlockObjectIdLast);
    GameBaseData* dptr = nullptr;
    // On the first update the ghost is not registered yet, but setDataBlock still runs
    // onNewDataBlock, so subclasses have their typed pointer before onAdd.
    if (!Sim::findObject(id, dptr) || !setDataBlock(dptr))
      conn->setLastError("Invalid packet GameBase::unpackUpdate()");
  }
}

F32 GameBase::getUpdatePriority(CameraScopeQuery*, U32, S32 updateSkips) {
  // Without a place in the world there is nothing to weigh but how long an update has waited.
  return F32(updateSkips) * 0.5f;
}

void GameBase::writePacketData(GameConnection*, BitStream*) {}

void GameBase::readPacketData(GameConnection*, BitStream*) {}

void GameBase::processTick(const Move*) {}

void GameBase::interpolateTick(F32) {}

void GameBase::advanceTime(F32) {}

// Example: A waits for B and B for C. Calling C.processAfter(A) walks from A to B, finds that B
// leads back to C and clears B's link, leaving C after A after B. Since each call breaks the loop
// it would close, the chain ends in null and the walk terminates.
void GameBase::processAfter(GameBase* obj) {
  if (obj == this)
    obj = nullptr;
  // Walk what obj waits for; if it leads back here the newest link wins and the one that led
  // back is dropped.
  for (GameBase* walk = obj; walk;) {
    GameBase* next = walk->mAfterObject;
    if (next == this) {
      walk->mAfterObject = nullptr;
      break;
    }
    walk = next;
  }
  mAfterObject = obj;
  if (mProcessList)
    mProcessList->markDirty();
}

void GameBase::clearProcessAfter() {
  mAfterObject = nullptr;
  if (mProcessList)
    mProcessList->markDirty();
}

void GameBase::setControllingClient(GameConnection* client) { mControllingClient = client; }

// The two settings go together: a driven object stops ticking by itself and is ordered after its
// driver. Passing null turns its own tick back on and also drops a processAfter link that was set
// for some other reason.
void GameBase::setControllingObject(GameBase* obj) {
  if (obj) {
    setProcessTick(false);
    processAfter(obj);
  } else {
    setProcessTick(true);
    clearProcessAfter();
  }
  mControllingObject = obj;
}

void GameBase::getCameraTransform(F32*, MatrixF* mat) { mat->identity(); }
