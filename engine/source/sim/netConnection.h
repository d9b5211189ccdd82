#pragma once
// A connection between the server half and the client half of the one process. The two sides of
// the loopback pair deliver every packet into each other at send time: sendPacket() writes a real
// BitStream packet and the other side reads it at once. The server side ghosts its objects to the
// client side and sends it every datablock first; subclasses add their own data to each packet
// through writePacket/readPacket.
//
// A packet, after what subclasses write first: the datablock section (a flag before each
// datablock: its id, class name and packData), then the ghost section (a flag; deletions, then
// updates, each behind a flag; an update is the ghost index, a new-ghost flag with the class name,
// then packUpdate's data). Anything a packet gets wrong ends the connection with setLastError.

#include <string>
#include <vector>

#include "console/sim/simSet.h"
#include "sim/netObject.h"
#include "sim/netStringHandle.h"

class BitStream;
class InfiniteBitStream;
class SimDataBlock;

// One object ghosted on one (server side) connection.
struct GhostInfo {
  enum Flags : U32 {
    InScope = BIT(0),         // put in scope by this send's scope query
    NotYetGhosted = BIT(1),   // the client has no ghost yet
    KillGhost = BIT(2),       // the object is gone: the next packet deletes the ghost
  };
  NetObject* obj = nullptr;
  NetConnection* connection = nullptr;
  U32 updateMask = 0;   // bits pending for this connection
  U32 flags = 0;
  S32 index = -1;       // -1: slot free
  GhostInfo* prevObjectRef = nullptr;   // the object's list of records, one per connection
  GhostInfo* nextObjectRef = nullptr;
};

class NetConnection : public SimGroup {
  typedef SimGroup Parent;

public:
  enum : S32 {
    MaxGhostCount = 4096,
    GhostIdBitSize = 12,
  };
  // The pending mask of a new ghost: every bit, the initial-update bit 0x2 among them.
  static constexpr U32 InitialGhostMask = 0xFFFFFFFFu;

  NetConnection();
  ~NetConnection() override;
  DECLARE_CONOBJECT(NetConnection);

  // Leaves the pair, deletes the ghosts this side holds and takes its records off the objects
  // it ghosts.
  void onRemove() override;

  // ---- the loopback pair ----------------------------------------------------------------------
  // Pairs a server-side and a client-side connection: the server side ghosts from, the client
  // side ghosts to, and they become getLocalClientConnection() and getConnectionToServer().
  // False (nothing changes) when either is null, they are the same, or either is paired already.
  static bool connectLocal(NetConnection* serverSide, NetConnection* clientSide);
  NetConnection* getRemoteConnection() const { return mRemote; }
  bool isConnectionToServer() const { return mIsConnectionToServer; }
  static NetConnection* getConnectionToServer();
  static NetConnection* getLocalClientConnection();

  // ---- errors ---------------------------------------------------------------------------------
  // Ends the connection: no more packets leave or reach either side. Prints one error line; a
  // later error keeps the first text and prints nothing.
  void setLastError(const char* text);
  const char* getLastError() const { return mLastError.c_str(); }   // "" while fine
  bool hasError() const { return mHasError; }
  // Paired, and neither side has ended.
  bool isConnected() const;

  // ---- packets --------------------------------------------------------------------------------
  // Writes one packet and delivers it into the other side. Does nothing unless connected.
  void sendPacket();
  // Reads one packet from the other side (what sendPacket delivers; also raw bytes in tests).
  // A read past the end of the data ends the connection.
  void processRawPacket(BitStream* stream);
  // Subclasses write (and read) their own data first, then call the parent's.
  virtual void writePacket(BitStream* stream);
  virtual void readPacket(BitStream* stream);

  // ---- datablocks -----------------------------------------------------------------------------
  // Queues every datablock of the datablock group, in group order, for the next packet; ghosts
  // follow them. The client side unpacks each into the same object (one process) and preloads it
  // with server false; a failing preload ends the connection.
  void sendDataBlocks();
  U32 getDataBlocksQueued() const { return U32(mDataBlockQueue.size()); }
  // Tests: the client side unpacks into fresh objects of the same class (kept, unregistered, by
  // this connection) instead of the existing ones.
  void setUnpackDataBlocksIntoFreshObjects(bool fresh) { mUnpackIntoFresh = fresh; }
  const std::vector<SimDataBlock*>& getFreshDataBlocks() const { return mFreshDataBlocks; }

  // ---- ghosting -------------------------------------------------------------------------------
  void setGhostFrom(bool ghostFrom) { mGhostFrom = ghostFrom; }
  void setGhostTo(bool ghostTo) { mGhostTo = ghostTo; }
  bool isGhostingFrom() const { return mGhostFrom; }
  bool isGhostingTo() const { return mGhostTo; }
  // From the next packet on, a ghosting-from side scopes and ghosts its objects.
  void activateGhosting();
  bool isGhosting() const { return mGhosting; }

  // The object the client views through; each send asks it what is in scope.
  void setScopeObject(NetObject* obj) { mScopeObject = obj; }
  NetObject* getScopeObject() const { return mScopeObject.getObject(); }
  // Fills the scope for this send: the scope object's onCameraScopeQuery, or without one every
  // ghostable object. Objects with ScopeAlways are in scope besides.
  virtual void doScopeQuery(CameraScopeQuery* query);
  // Called from scope queries: keep (or start) a ghost of obj for this send. Ghosts of objects
  // left out are deleted. Objects whose class is not ghostable are passed over.
  void objectInScope(NetObject* obj);
  // The objects this connection's own client cannot do without: ghosted to it on every send,
  // ghostable class or not. None here.
  virtual void getConnectionObjects(std::vector<NetObject*>* out);

  // Server side: the index of obj's ghost once the client has it; client side: a ghost's index.
  // -1 otherwise.
  S32 getGhostIndex(NetObject* obj) const;
  // Client side: the ghost at index, null when none (or out of range).
  NetObject* resolveGhost(S32 index) const;
  // Server side: the object ghosted at index, null when none.
  NetObject* resolveObjectFromGhostIndex(S32 index) const;
  // Ghosts this side sends (server side, records in use) or holds (client side).
  U32 getGhostCount() const;

  // ---- strings --------------------------------------------------------------------------------
  // A handle in the network string encoding; an unknown tag on reading ends the connection.
  void packNetStringHandleU(BitStream* stream, const NetStringHandle& handle);
  NetStringHandle unpackNetStringHandleU(BitStream* stream);

private:
  friend class NetObject;

  void disconnect();
  void clearClientGhosts();
  void detachGhostRecords();
  // Records: the object's list of per-connection records.
  GhostInfo* findRecord(NetObject* obj) const;
  void linkRecord(GhostInfo* info, NetObject* obj);
  void unlinkRecord(GhostInfo* info);
  void freeRecord(GhostInfo* info);
  void onObjectRemoved(GhostInfo* info);   // the server object goes
  void onGhostRemoved(NetObject* ghost);   // a ghost this side holds goes

  void writeDataBlocks(BitStream* stream);
  void readDataBlocks(BitStream* stream);
  // objectInScope; anyClass also takes an object whose class is not ghostable.
  void addToScope(NetObject* obj, bool anyClass);
  void writeGhosts(BitStream* stream);
  void readGhosts(BitStream* stream);
  bool readGhostUpdate(BitStream* stream);
  // Ends the connection when the stream read past its end; true while it is fine.
  bool checkStream(BitStream* stream);

  NetConnection* mRemote = nullptr;
  bool mIsConnectionToServer = false;
  bool mGhostFrom = false;
  bool mGhostTo = false;
  bool mGhosting = false;
  bool mHasError = false;
  bool mInSend = false;
  bool mUnpackIntoFresh = false;
  std::string mLastError;

  std::vector<SimObjectId> mDataBlockQueue;
  std::vector<SimDataBlock*> mFreshDataBlocks;

  SimObjectPtr<NetObject> mScopeObject;
  CameraScopeQuery mScopeQuery;
  std::vector<GhostInfo> mGhostRefs;     // server side, by index (MaxGhostCount once ghosting)
  U32 mGhostRefsInUse = 0;
  S32 mGhostRefsEnd = 0;     // one past the highest index used so far
  S32 mLowestFreeRef = 0;    // no free index below this
  std::vector<NetObject*> mLocalGhosts;  // client side, by index
  U32 mLocalGhostCount = 0;
  InfiniteBitStream* mSendStream = nullptr;
};
