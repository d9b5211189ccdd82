#pragma once
// Shared configuration objects. Ids 3 to 1026 in registration order; registering joins the
// datablock group.

#include "console/sim/simObject.h"

class BitStream;

class SimDataBlock : public SimObject {
  typedef SimObject Parent;

public:
  SimDataBlock() = default;
  DECLARE_CONOBJECT(SimDataBlock);

  bool onAdd() override;
  // Refused while any object uses the datablock: the objects would go on reading it.
  std::string getDeleteRefusal() const override;
  // How many registered objects use the datablock.
  U32 countUsers() const;
  // Resolves what the datablock refers to, on the server (server true) or after arrival on the
  // client. False with a reason in errorBuffer refuses the datablock.
  virtual bool preload(bool server, char errorBuffer[256]);
  // What the server sends of the datablock and the client reads back into the same object. Each
  // class packs its own fields after its parent's.
  virtual void packData(BitStream* stream);
  virtual void unpackData(BitStream* stream);

 protected:
  // A reference to another datablock: a flag, then its id. A reference received and not yet
  // resolved still holds only the id, which is sent in its place (0: none).
  static void writeDataBlockRef(BitStream* stream, const SimDataBlock* block, SimObjectId pendingId);
  // The id read, 0 for none.
  static SimObjectId readDataBlockRef(BitStream* stream);
};
