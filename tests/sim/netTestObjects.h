#pragma once
// Small networked classes for the loopback tests: an object with two dirty bits, a settable
// priority and a link to another object sent by ghost index, and a connection with a chosen scope.

#include <vector>

#include "sim/netConnection.h"
#include "sim/netObject.h"

class NetTestObject : public NetObject {
  typedef NetObject Parent;

public:
  enum MaskBits : U32 {
    InitialMask = BIT(1),
    PositionMask = BIT(4),
    ColorMask = BIT(5),
    LinkMask = BIT(6),
  };

  NetTestObject() { mNetFlags.set(Ghostable); }
  DECLARE_CONOBJECT(NetTestObject);

  bool onAdd() override;
  U32 packUpdate(NetConnection* conn, U32 mask, BitStream* stream) override;
  void unpackUpdate(NetConnection* conn, BitStream* stream) override;
  F32 getUpdatePriority(CameraScopeQuery*, U32, S32) override { return priority; }

  void setFlag(U32 flag) { mNetFlags.set(flag); }
  void clearFlag(U32 flag) { mNetFlags.clear(flag); }

  // State carried: position in 16 bits, color in 8, and the linked object by ghost index.
  S32 position = 0;
  S32 color = 0;
  NetObject* link = nullptr;
  F32 priority = 0.0f;
  U32 keepBits = 0;   // what packUpdate returns

  // Server copy: every mask packUpdate received.
  std::vector<U32> packedMasks;
  // Ghost: what each unpack saw.
  struct Unpack {
    bool initial;
    bool registered;
    bool positionSent;
    bool colorSent;
  };
  std::vector<Unpack> unpacks;
  S32 positionAtAdd = -1;

  // Server object ids of the ghosts in the order their updates were read.
  static std::vector<SimObjectId>& unpackOrder();
};

// Scopes exactly the objects listed (plus what is always in scope).
class ScopedTestConnection : public NetConnection {
  typedef NetConnection Parent;

public:
  DECLARE_CONOBJECT(ScopedTestConnection);
  void doScopeQuery(CameraScopeQuery*) override {
    for (NetObject* obj : visible)
      objectInScope(obj);
  }
  std::vector<NetObject*> visible;
};
