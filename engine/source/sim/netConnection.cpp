/*
 * Carries packets between two paired connections in one process and keeps client ghosts in step
 * with server objects. sendPacket() fills a bit stream through writePacket() and hands it to the
 * other side, whose readPacket() consumes the sections in the same order: datablocks, then ghosts.
 * The sending side keeps one GhostInfo per ghosted object in mGhostRefs, also linked into that
 * object's own list; the receiving side keeps ghosts in mLocalGhosts under the same index.
 * Ghosting needs connectLocal() or setGhostFrom() first, then activateGhosting(). The first error
 * set on either side stops further traffic.
 */
#include "sim/netConnection.h"

#include <algorithm>
#include <string>

#include "console/console.h"
#include "console/sim/sim.h"
#include "console/sim/simDataBlock.h"
#include "core/bitStream.h"
#include "sim/netState.h"

IMPLEMENT_CONOBJECT(NetConnection);

NetConnection::NetConnection() = default;

NetConnection::~NetConnection() {
  // These steps also run in onRemove(). Repeating them covers a connection destroyed without being
  // removed; after a removal they find no partner, ghosts or records left.
  disconnect();
  clearClientGhosts();
  detachGhostRecords();
  // Fresh datablocks are never registered with Sim, so this connection owns them and a plain
  // delete is the matching release.
  for (SimDataBlock* db : mFreshDataBlocks)
    delete db;
  delete mSendStream;
}

void NetConnection::onRemove() {
  disconnect();
  clearClientGhosts();
  detachGhostRecords();
  Parent::onRemove();
}

// ---- the loopback pair ----------------------------------------------------------------------------

bool NetConnection::connectLocal(NetConnection* serverSide, NetConnection* clientSide) {
  // Both mRemote pointers must be null here, so a connection belongs to at most one pair and
  // disconnect() can clear both ends symmetrically.
  if (!serverSide || !clientSide || serverSide == clientSide || serverSide->mRemote || clientSide->mRemote)
    return false;
  serverSide->mRemote = clientSide;
  clientSide->mRemote = serverSide;
  serverSide->mIsConnectionToServer = false;
  clientSide->mIsConnectionToServer = true;
  serverSide->mGhostFrom = true;
  clientSide->mGhostTo = true;
  NetState& state = NetState::get();
  state.localClientConnection = serverSide;
  state.connectionToServer = clientSide;
  return true;
}

NetConnection* NetConnection::getConnectionToServer() { return NetState::get().connectionToServer; }

NetConnection* NetConnection::getLocalClientConnection() { return NetState::get().localClientConnection; }

void NetConnection::disconnect() {
  // Clear the partner's pointer before our own, as it is reached through ours. The partner then
  // fails isConnected() instead of delivering into a dead object.
  if (mRemote) {
    mRemote->mRemote = nullptr;
    mRemote = nullptr;
  }
  NetState& state = NetState::get();
  // Compare before clearing: a newer pair may have taken over these entries, and an old connection
  // going away must not unregister it.
  if (state.connectionToServer == this)
    state.connectionToServer = nullptr;
  if (state.localClientConnection == this)
    state.localClientConnection = nullptr;
}

// ---- errors ---------------------------------------------------------------------------------------

void NetConnection::setLastError(const char* text) {
  // Only the first error is kept, since errors that follow are often consequences of it, such as a
  // reader returning false through several callers.
  if (mHasError)
    return;
  mHasError = true;
  mLastError = text ? text : "";
  Con::errorf(ConsoleLogEntry::Network, "%s %s: connection ended: %s", getClassName(), getIdString(),
              mLastError.c_str());
}

bool NetConnection::isConnected() const { return mRemote && !mHasError && !mRemote->mHasError; }

// False also when an error was set while the stream itself is still valid, for instance by
// unpackNetStringHandleU() inside an unpackUpdate(). Callers can therefore use this one test after
// any unpacking.
bool NetConnection::checkStream(BitStream* stream) {
  if (stream->isValid())
    return !mHasError;
  setLastError("Invalid packet: read past the end.");
  return false;
}

// ---- packets --------------------------------------------------------------------------------------

void NetConnection::sendPacket() {
  // mInSend blocks a nested send on this side, from a packUpdate() or from code run while the
  // other side reads. It would reset mSendStream in the middle of its use.
  if (!isConnected() || mInSend)
    return;
  mInSend = true;
  if (!mSendStream)
    mSendStream = new InfiniteBitStream;
  mSendStream->reset();
  writePacket(mSendStream);
  // The reader uses the same stream object, so it has to be rewound to the first bit written.
  mSendStream->setBitPosition(0);
  // The other side may have gone while this side wrote (a packUpdate deleting a connection).
  if (mRemote && isConnected())
    mRemote->processRawPacket(mSendStream);
  mInSend = false;
}

void NetConnection::processRawPacket(BitStream* stream) {
  if (mHasError)
    return;
  readPacket(stream);
  checkStream(stream);
}

void NetConnection::writePacket(BitStream* stream) {
  writeDataBlocks(stream);
  writeGhosts(stream);
}

// Must mirror writePacket(). There are no section lengths to skip by, so after a bad datablock the
// position of the ghost section is unknown and reading stops.
void NetConnection::readPacket(BitStream* stream) {
  readDataBlocks(stream);
  if (!checkStream(stream))
    return;
  readGhosts(stream);
}

// ---- datablocks -----------------------------------------------------------------------------------

void NetConnection::sendDataBlocks() {
  SimGroup* group = Sim::getDataBlockGroup();
  if (!group)
    return;
  // Ids are queued rather than pointers, so a datablock deleted before the next send is simply not
  // found. Calling this twice before a send queues each datablock twice.
  for (SimObject* obj : *group)
    if (dynamic_cast<SimDataBlock*>(obj))
      mDataBlockQueue.push_back(obj->getId());
}

void NetConnection::writeDataBlocks(BitStream* stream) {
  for (SimObjectId id : mDataBlockQueue) {
    SimDataBlock* db = nullptr;
    if (!Sim::findObject(id, db))
      continue;   // deleted since it was queued
    stream->writeFlag(true);
    stream->writeRangedU32(id, DataBlockObjectIdFirst, DataBlockObjectIdLast);
    stream->writeString(db->getClassName());
    db->packData(stream);
  }
  mDataBlockQueue.clear();
  // Written even when nothing was queued: the reader's loop needs a false flag to find the end of
  // the section.
  stream->writeFlag(false);
}

void NetConnection::readDataBlocks(BitStream* stream) {
  while (stream->readFlag()) {
    const U32 id = stream->readRangedU32(DataBlockObjectIdFirst, DataBlockObjectIdLast);
    char className[256];
    stream->readString(className);
    // Test the stream before trusting the id and class name, which mean nothing if the data ran
    // out.
    if (!checkStream(stream))
      return;
    if (!mIsConnectionToServer) {
      setLastError("Invalid packet: datablocks sent to the server side.");
      return;
    }
    AbstractClassRep* rep = AbstractClassRep::findClassRep(className);
    if (!rep || !rep->isDataBlock() || !rep->isClass(SimDataBlock::getStaticClassRep())) {
      setLastError("Invalid packet: unknown datablock class.");
      return;
    }
    SimDataBlock* db = nullptr;
    if (mUnpackIntoFresh) {
      ConsoleObject* created = rep->createInstance();
      db = dynamic_cast<SimDataBlock*>(created);
      if (!db) {
        delete created;
        setLastError("Invalid packet: unknown datablock class.");
        return;
      }
      mFreshDataBlocks.push_back(db);
    } else {
      // One process: the server's datablock is the client's, written back in place.
      db = dynamic_cast<SimDataBlock*>(Sim::findObjectById(id));
      // The class must match exactly, since unpackData() has to read the very layout that
      // packData() wrote for the named class.
      if (!db || db->getClassRep() != rep) {
        setLastError("Invalid packet: unknown datablock.");
        return;
      }
    }
    db->unpackData(stream);
    if (!checkStream(stream))
      return;
    char errorBuffer[256] = "";
    if (!db->preload(false, errorBuffer)) {
      // Force termination, because preload() fills the buffer and the text is appended as a C
      // string below.
      errorBuffer[sizeof(errorBuffer) - 1] = '\0';
      std::string text = "Datablock ";
      text += db->getName() ? db->getName() : className;
      text += " (" + std::to_string(id) + ") failed to preload: ";
      text += errorBuffer;
      setLastError(text.c_str());
      return;
    }
  }
}

// ---- ghost records --------------------------------------------------------------------------------

GhostInfo* NetConnection::findRecord(NetObject* obj) const {
  for (GhostInfo* ref = obj->mFirstObjectRef; ref; ref = ref->nextObjectRef)
    if (ref->connection == this)
      return ref;
  return nullptr;
}

// Pushes the record at the head of the object's doubly linked list, which lets unlinkRecord() take
// it out later without a search. The record must not be in a list already.
void NetConnection::linkRecord(GhostInfo* info, NetObject* obj) {
  info->obj = obj;
  info->connection = this;
  info->prevObjectRef = nullptr;
  info->nextObjectRef = obj->mFirstObjectRef;
  if (obj->mFirstObjectRef)
    obj->mFirstObjectRef->prevObjectRef = info;
  obj->mFirstObjectRef = info;
}

void NetConnection::unlinkRecord(GhostInfo* info) {
  if (!info->obj)
    return;
  // A record without a predecessor is the head, so the object's own pointer has to move on to the
  // next record.
  if (info->prevObjectRef)
    info->prevObjectRef->nextObjectRef = info->nextObjectRef;
  else
    info->obj->mFirstObjectRef = info->nextObjectRef;
  if (info->nextObjectRef)
    info->nextObjectRef->prevObjectRef = info->prevObjectRef;
  info->prevObjectRef = info->nextObjectRef = nullptr;
  info->obj = nullptr;
}

void NetConnection::freeRecord(GhostInfo* info) {
  unlinkRecord(info);
  // The index test keeps a slot that is already free from being counted twice. Lowering the hint
  // keeps its promise: with mLowestFreeRef at 9, freeing index 5 makes the next search start at 5.
  if (info->index >= 0) {
    mLowestFreeRef = std::min(mLowestFreeRef, info->index);
    --mGhostRefsInUse;
  }
  info->index = -1;
  info->flags = 0;
  info->updateMask = 0;
}

void NetConnection::onObjectRemoved(GhostInfo* info) {
  // The client has never heard of this ghost, so no deletion has to be sent and the slot is free
  // at once. Otherwise the record keeps its index, without an object, until writeGhosts() has sent
  // the deletion; reusing the index earlier would clash with the ghost still there. Both paths
  // unlink the record, which the loops in NetObject rely on to end.
  if (info->flags & GhostInfo::NotYetGhosted) {
    freeRecord(info);
    return;
  }
  unlinkRecord(info);
  info->flags |= GhostInfo::KillGhost;
}

void NetConnection::detachGhostRecords() {
  for (S32 i = 0; i < mGhostRefsEnd; ++i)
    unlinkRecord(&mGhostRefs[i]);
  mGhostRefs.clear();
  mGhostRefsInUse = 0;
  mGhostRefsEnd = 0;
  mLowestFreeRef = 0;
}

void NetConnection::onGhostRemoved(NetObject* ghost) {
  const S32 index = ghost->mNetIndex;
  // The slot is checked against the ghost itself, so the count drops only if the ghost really
  // occupies it. Clearing mGhostConnection below keeps the ghost's destructor from calling here
  // again.
  if (index >= 0 && index < S32(mLocalGhosts.size()) && mLocalGhosts[index] == ghost) {
    mLocalGhosts[index] = nullptr;
    --mLocalGhostCount;
  }
  ghost->mGhostConnection = nullptr;
}

void NetConnection::clearClientGhosts() {
  for (NetObject*& slot : mLocalGhosts) {
    NetObject* ghost = slot;
    if (!ghost)
      continue;
    // Empty the slot and cut the back pointer before deleting, so that the ghost's onRemove() does
    // not call onGhostRemoved() while this loop is running.
    slot = nullptr;
    ghost->mGhostConnection = nullptr;
    ghost->deleteObject();
  }
  mLocalGhosts.clear();
  mLocalGhostCount = 0;
}

// ---- ghosting -------------------------------------------------------------------------------------

void NetConnection::activateGhosting() {
  if (!mGhostFrom)
    return;
  mGhosting = true;
  // Sized once to its full length: objects' lists and the pending updates hold pointers to the
  // elements, which a growing vector would invalidate.
  if (mGhostRefs.empty())
    mGhostRefs.resize(MaxGhostCount);
}

void NetConnection::doScopeQuery(CameraScopeQuery* query) {
  if (NetObject* scope = getScopeObject()) {
    scope->onCameraScopeQuery(this, query);
    return;
  }
  NetState::get().forEachServerObject([this](NetObject* obj) {
    if (obj->isGhostable())
      objectInScope(obj);
  });
}

void NetConnection::getConnectionObjects(std::vector<NetObject*>*) {}

void NetConnection::objectInScope(NetObject* obj) { addToScope(obj, false); }

void NetConnection::addToScope(NetObject* obj, bool anyClass) {
  // Ghosts are refused so a client copy is not ghosted again, and objects not yet added or already
  // deleted so no record is made for something outside the simulation.
  if (!mGhosting || !obj || (!anyClass && !obj->isGhostable()) || obj->isGhost() || !obj->isProperlyAdded() ||
      obj->isDeleted())
    return;
  if (GhostInfo* ref = findRecord(obj)) {
    ref->flags |= GhostInfo::InScope;
    return;
  }
  // Takes the lowest free slot. With 0, 1 and 3 in use and the hint at 2, the first new object
  // gets 2 and the hint becomes 3; the next skips the busy 3, gets 4, and mGhostRefsEnd rises from
  // 4 to 5.
  S32 index = mLowestFreeRef;
  while (index < MaxGhostCount && mGhostRefs[index].index >= 0)
    ++index;
  if (index >= MaxGhostCount) {
    mLowestFreeRef = MaxGhostCount;
    return;   // every ghost id is taken: the object waits for a free one
  }
  mLowestFreeRef = index + 1;
  GhostInfo* ref = &mGhostRefs[index];
  ref->index = index;
  ref->flags = GhostInfo::InScope | GhostInfo::NotYetGhosted;
  ref->updateMask = InitialGhostMask;
  linkRecord(ref, obj);
  ++mGhostRefsInUse;
  mGhostRefsEnd = std::max(mGhostRefsEnd, index + 1);
}

S32 NetConnection::getGhostIndex(NetObject* obj) const {
  if (!obj)
    return -1;
  if (obj->isGhost())
    return obj->mGhostConnection == this ? obj->mNetIndex : -1;
  const GhostInfo* ref = findRecord(obj);
  // -1 while the object's first update is still being packed, as NotYetGhosted is cleared only
  // after packUpdate() returns. A packUpdate() that refers to another object by index thus names
  // only ghosts the client will have by then.
  if (!ref || (ref->flags & (GhostInfo::NotYetGhosted | GhostInfo::KillGhost)))
    return -1;
  return ref->index;
}

NetObject* NetConnection::resolveGhost(S32 index) const {
  if (index < 0 || index >= S32(mLocalGhosts.size()))
    return nullptr;
  return mLocalGhosts[index];
}

NetObject* NetConnection::resolveObjectFromGhostIndex(S32 index) const {
  if (index < 0 || index >= mGhostRefsEnd)
    return nullptr;
  return mGhostRefs[index].obj;
}

// The server count includes records waiting to be sent for the first time and those waiting for
// their deletion to be sent.
U32 NetConnection::getGhostCount() const { return mGhostFrom ? mGhostRefsInUse : mLocalGhostCount; }

void NetConnection::writeGhosts(BitStream* stream) {
  if (!stream->writeFlag(mGhostFrom && mGhosting))
    return;

  // Scope: the connection's own objects and what is always in scope, then what the viewer sees.
  for (S32 i = 0; i < mGhostRefsEnd; ++i)
    mGhostRefs[i].flags &= ~GhostInfo::InScope;
  mScopeQuery = CameraScopeQuery();
  // Order matters when ids run short: slots go to whoever asks first, so the connection's own
  // objects come before ScopeAlways objects, and those before the scope query's.
  std::vector<NetObject*> own;
  getConnectionObjects(&own);
  for (NetObject* obj : own)
    addToScope(obj, true);
  NetState::get().forEachServerObject([this](NetObject* obj) {
    if (obj->getNetFlags() & NetObject::ScopeAlways)
      objectInScope(obj);
  });
  doScopeQuery(&mScopeQuery);
  for (S32 i = 0; i < mGhostRefsEnd; ++i) {
    GhostInfo& ref = mGhostRefs[i];
    // What no scope step marked has left scope. Records already marked KillGhost are passed over,
    // as their object is unlinked and the deletion loop below picks them up.
    if (ref.index < 0 || (ref.flags & (GhostInfo::InScope | GhostInfo::KillGhost)))
      continue;
    if (ref.flags & GhostInfo::NotYetGhosted)
      freeRecord(&ref);
    else
      onObjectRemoved(&ref);
  }

  // Deletions first, so an id freed here may be taken again by a later packet.
  for (S32 i = 0; i < mGhostRefsEnd; ++i) {
    GhostInfo& ref = mGhostRefs[i];
    if (ref.index < 0 || !(ref.flags & GhostInfo::KillGhost))
      continue;
    stream->writeFlag(true);
    stream->writeInt(i, GhostIdBitSize);
    freeRecord(&ref);
  }
  stream->writeFlag(false);

  // Updates by priority, ties by object id.
  struct Pending {
    GhostInfo* ref;
    F32 priority;
    SimObjectId id;
  };
  std::vector<Pending> pending;
  pending.reserve(mGhostRefsInUse);
  for (S32 i = 0; i < mGhostRefsEnd; ++i) {
    GhostInfo& ref = mGhostRefs[i];
    // A record with no pending bits costs nothing in the packet. A new one has every bit set, so
    // it is included.
    if (ref.index >= 0 && ref.obj && ref.updateMask)
      pending.push_back({&ref, ref.obj->getUpdatePriority(&mScopeQuery, ref.updateMask, 0), ref.obj->getId()});
  }
  // Priorities 0.5 (id 20), 0.5 (id 10) and 0.9 (id 30) go out as 30, 10, 20. The id tie-break
  // makes the order repeatable.
  std::sort(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) {
    if (a.priority != b.priority)
      return a.priority > b.priority;
    return a.id < b.id;
  });

  for (const Pending& entry : pending) {
    GhostInfo* ref = entry.ref;
    if (ref->index < 0 || !ref->obj)
      continue;   // gone during an earlier packUpdate
    NetObject* obj = ref->obj;
    stream->writeFlag(true);
    stream->writeInt(ref->index, GhostIdBitSize);
    if (stream->writeFlag((ref->flags & GhostInfo::NotYetGhosted) != 0))
      stream->writeString(obj->getClassName());
    const U32 mask = ref->updateMask;
    // Clear the mask before packing, so bits set by setMaskBits() during packUpdate() survive for
    // the next send. The returned bits are added back: a mask of 6 with 4 returned leaves 4
    // pending.
    ref->updateMask = 0;
    const U32 keep = obj->packUpdate(this, mask, stream);
    // The client reads in order, so later updates of this packet may already name this ghost.
    ref->flags &= ~GhostInfo::NotYetGhosted;
    ref->updateMask |= keep;
  }
  stream->writeFlag(false);
}

void NetConnection::readGhosts(BitStream* stream) {
  if (!stream->readFlag())
    return;
  if (!mGhostTo) {
    setLastError("Invalid packet: ghosts sent to a connection that takes none.");
    return;
  }
  // Sized to MaxGhostCount, so any 12-bit index read from the packet, 0 to 4095, is a valid slot.
  if (mLocalGhosts.empty())
    mLocalGhosts.resize(MaxGhostCount, nullptr);

  while (stream->readFlag()) {
    const S32 index = stream->readInt(GhostIdBitSize);
    if (!checkStream(stream))
      return;
    NetObject* ghost = mLocalGhosts[index];
    if (!ghost) {
      setLastError("Invalid packet: unknown ghost id.");
      return;
    }
    // Release the slot first; the ghost's own onRemove() then finds no connection to report to.
    onGhostRemoved(ghost);
    ghost->deleteObject();
  }
  if (!checkStream(stream))
    return;
  while (stream->readFlag())
    if (!readGhostUpdate(stream))
      return;
}

bool NetConnection::readGhostUpdate(BitStream* stream) {
  // Reads the fields in the order writeGhosts() wrote them. A false return ends the reading of the
  // packet, since the position after a failed update cannot be trusted.
  const S32 index = stream->readInt(GhostIdBitSize);
  const bool isNew = stream->readFlag();
  if (!isNew) {
    if (!checkStream(stream))
      return false;
    NetObject* ghost = mLocalGhosts[index];
    if (!ghost) {
      setLastError("Invalid packet: unknown ghost id.");
      return false;
    }
    ghost->unpackUpdate(this, stream);
    return checkStream(stream);
  }

  char className[256];
  stream->readString(className);
  if (!checkStream(stream))
    return false;
  if (mLocalGhosts[index]) {
    setLastError("Invalid packet: ghost id already in use.");
    return false;
  }
  AbstractClassRep* rep = AbstractClassRep::findClassRep(className);
  // Only classes derived from NetObject may be created from a name in a packet, and datablocks
  // travel in their own section.
  if (!rep || rep->isDataBlock() || !rep->isClass(NetObject::getStaticClassRep())) {
    setLastError("Invalid packet: unknown ghost class.");
    return false;
  }
  ConsoleObject* created = rep->createInstance();
  NetObject* ghost = dynamic_cast<NetObject*>(created);
  if (!ghost) {
    delete created;
    setLastError("Invalid packet: unknown ghost class.");
    return false;
  }
  // Set before registerObject(), because onAdd() lists every object without this flag as a server
  // object.
  ghost->mNetFlags.set(NetObject::IsGhost);
  ghost->mNetIndex = index;
  // The index finds the server object because the packet is read while the sender is still inside
  // sendPacket(), with its records unchanged. Without a partner the link stays null.
  if (mRemote)
    ghost->mServerObject = mRemote->resolveObjectFromGhostIndex(index);
  // In its slot from the start, so its own unpack and onAdd find their ghost index; deleting it
  // empties the slot again.
  mLocalGhosts[index] = ghost;
  ghost->mGhostConnection = this;
  ++mLocalGhostCount;
  // The first update fills the ghost before it is added, so onAdd sees its state.
  ghost->unpackUpdate(this, stream);
  if (!checkStream(stream)) {
    // Not registered yet, so it is deleted directly; its destructor goes through onGhostRemoved(),
    // which empties the slot and lowers the count.
    delete ghost;
    return false;
  }
  if (!ghost->registerObject()) {
    delete ghost;
    setLastError("Invalid packet: a new ghost failed to register.");
    return false;
  }
  // registerObject() runs the ghost's onAdd(), which may itself have ended the connection.
  return !mHasError;
}

// ---- strings --------------------------------------------------------------------------------------

void NetConnection::packNetStringHandleU(BitStream* stream, const NetStringHandle& handle) {
  writeNetStringHandle(stream, handle);
}

NetStringHandle NetConnection::unpackNetStringHandleU(BitStream* stream) {
  NetStringHandle handle;
  // The caller still gets a handle and carries on unpacking; the error surfaces at the next
  // checkStream().
  if (!readNetStringHandle(stream, &handle))
    setLastError("Invalid packet: unknown string tag.");
  return handle;
}
