#pragma once
// A simulation object that exists twice: the server object, and its ghost in the client half,
// kept up to date through the connections that ghost it. Changes are marked with dirty-mask bits
// per connection; each send packs the bits pending for that connection.

#include "console/sim/simObject.h"
#include "math/mPoint3.h"

class BitStream;
class NetConnection;
class NetObject;
struct GhostInfo;

// What a connection's scope query learns about the viewer: the camera object and where it looks.
// Filled by the scope object's onCameraScopeQuery; handed to getUpdatePriority.
struct CameraScopeQuery {
  NetObject* camera = nullptr;
  Point3F pos;
  Point3F orientation;
  F32 fov = 0.0f;   // half angle, radians
  F32 sinFov = 0.0f;
  F32 cosFov = 1.0f;
  F32 visibleDistance = 0.0f;
};

class NetObject : public SimObject {
  typedef SimObject Parent;

public:
  enum NetFlags : U32 {
    IsGhost = BIT(1),        // this is the client copy
    ScopeAlways = BIT(6),    // in scope on every connection, whatever the scope query says
    ScopeLocal = BIT(7),     // ghosted only to the connection in this process
    Ghostable = BIT(8),      // may be ghosted at all
  };

  // The flag word, with the set/clear/test calls subclasses use in their constructors.
  struct NetFlagSet {
    U32 bits = 0;
    void set(U32 m) { bits |= m; }
    void clear(U32 m) { bits &= ~m; }
    bool test(U32 m) const { return (bits & m) != 0; }
  };

  NetObject();
  ~NetObject() override;
  DECLARE_CONOBJECT(NetObject);

  bool onAdd() override;
  // Server objects are taken off every connection (their ghosts are deleted by the next packet).
  void onRemove() override;

  // ---- dirty masks ----------------------------------------------------------------------------
  // Adds bits to the pending mask of every connection that ghosts this object; they accumulate
  // until the next send packs them.
  void setMaskBits(U32 orMask);
  void clearMaskBits(U32 orMask);

  // ---- halves ---------------------------------------------------------------------------------
  bool isGhost() const { return mNetFlags.test(IsGhost); }
  bool isClientObject() const { return mNetFlags.test(IsGhost); }
  bool isServerObject() const { return !mNetFlags.test(IsGhost); }
  bool isGhostable() const { return mNetFlags.test(Ghostable); }
  bool isScopeable() const { return mNetFlags.test(Ghostable) && !mNetFlags.test(ScopeAlways); }
  U32 getNetFlags() const { return mNetFlags.bits; }
  // On a ghost: the server object it copies (same process), null once that is gone.
  NetObject* getServerObject() const { return mServerObject.getObject(); }
  // On a ghost: its index on the connection that made it (-1 on a server object).
  S32 getNetIndex() const { return mNetIndex; }

  // ---- network behaviour ----------------------------------------------------------------------
  // Writes what the bits of mask select; returns the bits that must stay pending (sent later).
  // The first update of a ghost carries every bit, among them the initial-update bit 0x2.
  virtual U32 packUpdate(NetConnection* conn, U32 mask, BitStream* stream);
  // Reads what packUpdate wrote. A ghost's first unpack runs before it is registered.
  virtual void unpackUpdate(NetConnection* conn, BitStream* stream);
  // Larger goes first within a packet; ties go by object id.
  virtual F32 getUpdatePriority(CameraScopeQuery* focus, U32 updateMask, S32 updateSkips);
  // The connection views the world through this object: put into scope what it can see. By
  // default every ghostable object is in scope.
  virtual void onCameraScopeQuery(NetConnection* conn, CameraScopeQuery* query);

protected:
  NetFlagSet mNetFlags;

private:
  friend class NetConnection;

  GhostInfo* mFirstObjectRef = nullptr;   // one record per connection ghosting this object
  SimObjectPtr<NetObject> mServerObject;   // ghosts only
  NetConnection* mGhostConnection = nullptr;   // ghosts only: the connection that made it
  S32 mNetIndex = -1;                      // ghosts only
  friend struct NetState;
  S32 mServerObjectIndex = -1;             // the slot in NetState::serverObjects, -1 when not listed
};
